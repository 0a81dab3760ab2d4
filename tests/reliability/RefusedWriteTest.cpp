// An undo of a deletion onto an instance whose container stops taking properties part-way, at
// every point of the restore: the undo writes every field or answers the failure, and the
// deletion record stays for another try, which brings back every field once the container takes
// properties again. Never S_OK with a field missing, never a record spent by a failed undo.
#include "ReliabilityHost.h"

#include "contracts/host/Observable.h"
#include "contracts/host/TypedInstance.h"
#include "contracts/kvx/KVXDefinedObjectInstance.h"
#include "contracts/kvx/KVXException.h"
#include "contracts/kvx/KVXProperty.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

// More writes than a restore makes.
constexpr long kMostWrites = 200;

// An instance's container that takes `accepting` more properties (all when negative) and then
// refuses adds by throwing, as the toolkit does for a document that turned read-only: each later
// add when `refusingFromThen`, else only that one.
class RefusingContainer final : public KVXToolkit::KVXDefinedObjectInstance {
public:
    using KVXDefinedObjectInstance::KVXDefinedObjectInstance;

    void addProperty(KVXToolkit::KVXProperty* property, bool own) override
    {
        if (accepting == 0) {
            ++refusals;
            accepting = refusingFromThen ? 0 : -1;
            throw KVXCore::KVXUnexpectedException(L"the document takes no changes", "RefusingContainer::addProperty",
                                                  L"" __FILE__, __LINE__);
        }
        if (accepting > 0) {
            --accepting;
        }
        KVXDefinedObjectInstance::addProperty(property, own);
    }

    long accepting = -1;
    bool refusingFromThen = true;
    long refusals = 0;
};

class RefusingInstance final : public TypedInstance {
public:
    explicit RefusingInstance(const std::wstring& instanceId)
        : container(new RefusingContainer(KVXCore::KVXString(instanceId.c_str()))), adapter_(container.get())
    {
    }
    ObjectFramework::Observable* observable() const override { return &adapter_; }

    std::unique_ptr<RefusingContainer> container;

private:
    mutable ObjectFramework::ObservableLegacyInstance adapter_;
};

// The fields that a reading had, with the texts it read: what a put back must give again.
void expectFieldsOf(const RecordReading& had, const RecordReading& now)
{
    ASSERT_EQ(had.results.size(), now.results.size());
    for (std::size_t i = 0; i < had.results.size(); ++i) {
        if (had.results[i] == S_OK) {
            EXPECT_EQ(S_OK, now.results[i]) << "field " << i;
            EXPECT_EQ(had.texts[i], now.texts[i]) << "field " << i;
        }
    }
}

struct Cut {
    const char* name;
    bool refusingFromThen;
};

void PrintTo(const Cut& cut, std::ostream* out)
{
    *out << cut.name;
}

class RefusedWrites : public testing::TestWithParam<Cut> {};

TEST_P(RefusedWrites, AnUndoOfADeletionWritesEveryFieldOrKeepsTheRecord)
{
    long cut = 0;
    for (; cut < kMostWrites; ++cut) {
        SCOPED_TRACE("the container refuses its add " + std::to_string(cut + 1) + " of the undo");
        ReliabilityHost host;
        ReliabilityHost::Markup markup = host.create(L"Door");
        ASSERT_EQ(S_OK, markup.result);
        ComPtr<IMetaData3> reviewed;
        ASSERT_EQ(S_OK, markup.metaData.As(&reviewed));
        ASSERT_EQ(S_OK, reviewed->put_Status(ScopedBstr(L"Question").get()));
        ASSERT_EQ(S_OK, reviewed->put_notes(ScopedBstr(L"[ada]\r\nwhy this width?").get()));
        ASSERT_EQ(S_OK, reviewed->put_mirrorText(ScopedBstr(L"mirrored").get()));
        reviewed.Reset();
        const RecordReading deleted = readRecord(markup.metaData.Get());
        VARIANT delta;
        ASSERT_EQ(S_OK, host.remove(markup, delta));

        RefusingInstance revived(markup.instanceId);
        revived.container->addProperty(new KVXToolkit::KVXProperty(L"History", L"as saved", L"", L"string", L""), true);
        ComPtr<IMetaData2> restored;
        ASSERT_EQ(S_OK,
                  host.factory->CreateMetaDataFromInstance(handle(&revived), ScopedBstr(L"page 1").get(), &restored));
        const RecordReading fresh = readRecord(restored.Get());
        revived.container->accepting = cut;
        revived.container->refusingFromThen = GetParam().refusingFromThen;

        const HRESULT undone = host.factory->UndoDeleteMetaData(restored.Get(), delta);
        revived.container->accepting = -1;
        if (revived.container->refusals == 0) {
            EXPECT_EQ(S_OK, undone) << "with every write taken";
            EXPECT_EQ(deleted, readRecord(restored.Get()));
            EXPECT_EQ(E_INVALIDARG, host.factory->UndoDeleteMetaData(restored.Get(), delta)) << "used once";
            break;
        }
        EXPECT_EQ(E_FAIL, undone) << "a refused write fails the undo";
        if (!GetParam().refusingFromThen) {
            expectFieldsOf(fresh, readRecord(restored.Get()));
        }
        ASSERT_EQ(S_OK, host.factory->UndoDeleteMetaData(restored.Get(), delta)) << "the record stays for another try";
        EXPECT_EQ(deleted, readRecord(restored.Get())) << "and the try brings back every field";
        EXPECT_EQ(E_INVALIDARG, host.factory->UndoDeleteMetaData(restored.Get(), delta)) << "used once";
        if (testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_GT(cut, 10) << "the restore writes every field";
    EXPECT_LT(cut, kMostWrites);
    std::printf("[ figures  ] %s: each of the undo's %ld writes refused in turn\n", GetParam().name, cut);
}

INSTANTIATE_TEST_SUITE_P(Cuts, RefusedWrites,
                         testing::Values(Cut{"writes refused from one on", true}, Cut{"one write refused", false}),
                         [](const testing::TestParamInfo<Cut>& info) {
                             return std::string(info.param.refusingFromThen ? "FromOneOn" : "OneOnly");
                         });

} // namespace
} // namespace tessel::test
