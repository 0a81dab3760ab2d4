// Tessel.dll where the toolkit cannot be reached at all, and where libraries of the toolkit's
// names are planted in the current folder and on PATH: the bad calls of the factory and the id
// map are answered, a review round over metadata objects of the host's own making (map, report,
// lookups, unmap) works without the toolkit, and no library of a toolkit name is ever mapped.
// Every call answers an HRESULT and the probe ends with 0.
#include "LayoutProbe.h"

#include "FakeMarkups.h"
#include "com/Scoped.h"
#include "hostcom/ProcAddress.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

// The same three names are checked in two ways: loadedLibrary looks for them once the module has
// been freed, and LoadRecorder::loadsOf is asked for them at the end of each test.
const std::vector<const wchar_t*> kToolkitFiles = {L"kvxcore_wt.1.6.0.dll", L"kvxtk_wt.7.6.0.dll",
                                                   L"kvxapp_wt.1.6.0.dll"};

// One call of a table. The call sits in a function, so building the table runs nothing, and
// expectRows makes the calls in table order. Later rows may therefore depend on what earlier ones
// did to the factory or the map.
struct Row {
    std::string call;
    std::function<HRESULT()> run;
    HRESULT expected;
};

// Results are compared as text so that a failure prints the familiar form: E_FAIL shows as
// 0x80004005 and not as a negative decimal. The text takes ten characters and a terminator, which
// the buffer of 16 holds.
std::string hex(HRESULT result)
{
    char text[16] = {};
    std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

// Runs the rows; answers how many calls were made.
std::size_t expectRows(const std::vector<Row>& rows)
{
    // A wrong answer is recorded and the walk goes on, so one failing row hides none of the later
    // ones and the count is the size of the table either way. The rows hold references to their
    // caller's locals, which must live until this returns.
    for (const Row& row : rows) {
        EXPECT_EQ(hex(row.expected), hex(row.run())) << row.call;
    }
    return rows.size();
}

// Wraps a raw address in a VARIANT as VT_BYREF with no element type. The VARIANT doesn't own the
// address, so the pointed-to object must outlive the call that receives it.
VARIANT handle(void* pointer)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BYREF;
    value.byref = pointer;
    return value;
}

// Builds a filled metadata object whose instance id and times derive from the number. Number 0
// gives an id ending in 2147483000 and a creation time of 10:00:10; number 1 gives 2147483001 and
// 10:00:11. The sum is an int, so the number can't go above 647 without overflowing.
ComPtr<FakeMetaData> hostMadeMetaData(int number, const wchar_t* label)
{
    ComPtr<FakeMetaData> made = FakeMetaData::make();
    const std::wstring second = std::to_wstring(10 + number);
    // The adjacent literals are joined before the + applies, so this is one wide literal plus a
    // std::wstring.
    made->setInstanceId(TESSEL_INSTANCE_ID_PREFIX L"" + std::to_wstring(2147483000 + number));
    made->set(MarkupProperty::Label, label);
    made->set(MarkupProperty::Name, L"M-" + std::to_wstring(number));
    made->set(MarkupProperty::Author, L"ann");
    made->set(MarkupProperty::Status, L"For Review");
    made->set(MarkupProperty::Created, L"2026-12-25T10:00:" + second + L".000");
    made->set(MarkupProperty::Modified, L"2026-12-25T11:00:" + second + L".000");
    made->set(MarkupProperty::DisplayType, L"Rectangle Cloud");
    made->set(MarkupProperty::History, L"[ann]\r\nStatus changed to: For Review\r\n----");
    return made;
}

// Either pointer may be null when makeClasses failed, so the caller checks both before use.
struct Classes {
    ComPtr<IMetaDataFactory4> factory;
    ComPtr<IIdMap3> map;
};

// Goes through the module's own class objects and not through COM's registration, so nothing has
// to be registered. Failures are recorded without stopping, and the instances are made only when
// both class objects came. The class objects are released on return, before DllCanUnloadNow is
// asked.
Classes makeClasses(const TesselModule& tessel)
{
    Classes made;
    ComPtr<IClassFactory> factoryClass;
    ComPtr<IClassFactory> mapClass;
    EXPECT_EQ(S_OK, tessel.getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&factoryClass)));
    EXPECT_EQ(S_OK, tessel.getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&mapClass)));
    if (factoryClass && mapClass) {
        EXPECT_EQ(S_OK, factoryClass->CreateInstance(nullptr, IID_PPV_ARGS(&made.factory)));
        EXPECT_EQ(S_OK, mapClass->CreateInstance(nullptr, IID_PPV_ARGS(&made.map)));
    }
    return made;
}

// The factory's bad calls and its calls that would reach the toolkit.
std::size_t factoryCalls(IMetaDataFactory4* factory)
{
    // These locals are captured by reference in the rows below, so they have to be declared first
    // and stay alive until expectRows is done.
    ScopedBstr id(TESSEL_INSTANCE_ID_PREFIX L"100");
    ScopedBstr empty(L"");
    ScopedBstr page(L"page 1");
    ScopedBstr name;
    VARIANT delta;
    VariantInit(&delta);
    // Taking the address of a ComPtr releases what it holds, so each row that passes this starts
    // with a null pointer.
    ComPtr<IMetaData2> out;
    ComPtr<FakeMetaData> foreign = hostMadeMetaData(90, L"Foreign");
    int instance = 0;
    // Handed to giveNoInstancesHelper and expected to be still 0 once every row has run.
    int instanceCalls = 0;
    const auto create = [&](BSTR instanceId, VARIANT* commandDelta, IMetaData2** made) {
        return factory->CreateMetaData(instanceId, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, VARIANT_FALSE, commandDelta, made);
    };
    // The order matters. The same CreateMetaData arguments answer E_FAIL before the helper row and
    // kLibraryMissing after it, although the helper's put itself is expected to answer E_FAIL. The
    // bad-argument rows come after the helper too, so their codes are about the arguments and not
    // the absent helper. The codes differ by method: a null delta is E_POINTER for CreateMetaData
    // but E_INVALIDARG for DeleteMetaData.
    std::vector<Row> rows = {
        {"GetUsername", [&] { return factory->GetUsername(name.receive()); }, S_OK},
        {"GetUsername null", [&] { return factory->GetUsername(nullptr); }, E_POINTER},
        {"CreateMetaData without a helper", [&] { return create(id.get(), &delta, &out); }, E_FAIL},
        {"_TypedInstanceHelper", [&] { return giveNoInstancesHelper(factory, instanceCalls); }, E_FAIL},
        {"CreateMetaData null object", [&] { return create(id.get(), &delta, nullptr); }, E_POINTER},
        {"CreateMetaData null delta", [&] { return create(id.get(), nullptr, &out); }, E_POINTER},
        {"CreateMetaData null id", [&] { return create(nullptr, &delta, &out); }, E_INVALIDARG},
        {"CreateMetaData empty id", [&] { return create(empty.get(), &delta, &out); }, E_INVALIDARG},
        {"CreateMetaData", [&] { return create(id.get(), &delta, &out); }, kLibraryMissing},
        {"CreateMetaData undoable", [&] { return createPlainMetaData(factory); }, kLibraryMissing},
        {"CreateMetaDataFromInstance null page",
         [&] { return factory->CreateMetaDataFromInstance(handle(&instance), nullptr, &out); }, E_INVALIDARG},
        {"CreateMetaDataFromInstance null object",
         [&] { return factory->CreateMetaDataFromInstance(handle(&instance), page.get(), nullptr); }, E_POINTER},
        {"CreateMetaDataFromInstance",
         [&] { return factory->CreateMetaDataFromInstance(handle(&instance), page.get(), &out); }, kLibraryMissing},
        {"DeleteMetaData null object", [&] { return factory->DeleteMetaData(nullptr, &delta); }, E_INVALIDARG},
        {"DeleteMetaData null delta",
         [&] { return factory->DeleteMetaData(static_cast<IMetaData2*>(foreign.Get()), nullptr); }, E_INVALIDARG},
        {"DeleteMetaData host-made metadata without instance",
         [&] { return factory->DeleteMetaData(static_cast<IMetaData2*>(foreign.Get()), &delta); }, E_FAIL},
        {"UndoDeleteMetaData null object", [&] { return factory->UndoDeleteMetaData(nullptr, handle(&delta)); },
         E_INVALIDARG},
        {"UndoDeleteMetaData host-made metadata",
         [&] { return factory->UndoDeleteMetaData(static_cast<IMetaData2*>(foreign.Get()), handle(&delta)); },
         E_INVALIDARG},
        {"UndoCreateMetaData of a record that the helper refuses",
         [&] { return factory->UndoCreateMetaData(handle(&delta)); }, E_FAIL},
        {"UndoCreateMetaData VT_EMPTY", [&] { return factory->UndoCreateMetaData(VARIANT{}); }, E_FAIL},
        {"_TypedInstanceHelper VT_EMPTY", [&] { return factory->put__TypedInstanceHelper(VARIANT{}); }, E_INVALIDARG},
    };
    const std::size_t calls = expectRows(rows);
    // Shows what the last call given this pointer left in it, which is the
    // CreateMetaDataFromInstance that ends with kLibraryMissing.
    EXPECT_EQ(nullptr, out.Get());
    EXPECT_EQ(0, instanceCalls) << "the helper was asked for an instance";
    return calls;
}

// The id map's bad calls.
std::size_t idMapBadCalls(IIdMap3* map)
{
    ComPtr<FakeDrawObject> drawing = FakeDrawObject::make();
    ComPtr<FakeMetaData> foreign = hostMadeMetaData(91, L"Foreign");
    ComPtr<FakeMetaData> noItem = hostMadeMetaData(92, L"No item");
    // Has to be set before the table runs: the row that maps this object expects E_OUTOFMEMORY,
    // where the foreign object is mapped with S_OK.
    noItem->refuseIdMapItem = true;
    ScopedBstr empty(L"");
    ScopedBstr id(TESSEL_INSTANCE_ID_PREFIX L"5");
    ComPtr<IIdMapItem> drawingOut;
    ComPtr<IMetaData2> metaDataOut;
    MarkupId markupId = 0;
    // The rows build on each other. The report is asked for first, while nothing is mapped.
    // INT_MAX is then mapped to both objects and unmapped once with S_OK, so the second unmap and
    // the lookups after it meet an id that is no longer known. The table leaves no mapping behind,
    // which reviewRound relies on when it expects an empty map at its end.
    std::vector<Row> rows = {
        {"getMetaDataMapText of an empty map",
         [&] {
             ScopedBstr text;
             return map->getMetaDataMapText(text.receive());
         },
         E_FAIL},
        {"addDrawObjectMapping null", [&] { return map->addDrawObjectMapping(9, nullptr); }, E_POINTER},
        {"addMetaDataMapping null", [&] { return map->addMetaDataMapping(9, nullptr); }, E_POINTER},
        {"addMetaDataMapping without IIdMapItem", [&] { return map->addMetaDataMapping(9, noItem.Get()); },
         E_OUTOFMEMORY},
        {"addDrawObjectMapping INT_MAX", [&] { return map->addDrawObjectMapping(INT_MAX, drawing.Get()); }, S_OK},
        {"addMetaDataMapping INT_MAX", [&] { return map->addMetaDataMapping(INT_MAX, foreign.Get()); }, S_OK},
        {"unmap INT_MAX", [&] { return map->unmap(INT_MAX); }, S_OK},
        {"unmap INT_MAX again", [&] { return map->unmap(INT_MAX); }, E_INVALIDARG},
        {"getDrawObjectFromId unmapped", [&] { return map->getDrawObjectFromId(INT_MAX, &drawingOut); }, E_INVALIDARG},
        {"getMetaDataFromId unmapped", [&] { return map->getMetaDataFromId(INT_MAX, &metaDataOut); }, E_INVALIDARG},
        {"getDrawObjectFromId null", [&] { return map->getDrawObjectFromId(1, nullptr); }, E_POINTER},
        {"getMetaDataFromId null", [&] { return map->getMetaDataFromId(1, nullptr); }, E_POINTER},
        {"getDrawObjectFromMetaData null", [&] { return map->getDrawObjectFromMetaData(nullptr, &drawingOut); },
         E_POINTER},
        {"getDrawObjectFromMetaData unmapped",
         [&] { return map->getDrawObjectFromMetaData(foreign.Get(), &drawingOut); }, E_INVALIDARG},
        {"getMetaDataFromDrawObject null", [&] { return map->getMetaDataFromDrawObject(nullptr, &metaDataOut); },
         E_POINTER},
        {"getIdFromDrawObject null object", [&] { return map->getIdFromDrawObject(nullptr, &markupId); }, E_INVALIDARG},
        {"getIdFromMetaData null object", [&] { return map->getIdFromMetaData(nullptr, &markupId); }, E_INVALIDARG},
        {"getNextMarkupId null", [&] { return map->getNextMarkupId(nullptr); }, E_INVALIDARG},
        {"getNextMarkupIdAsVariant null", [&] { return map->getNextMarkupIdAsVariant(nullptr); }, E_INVALIDARG},
        {"getNextInstanceId null", [&] { return map->getNextInstanceId(nullptr); }, E_POINTER},
        {"getMetaDataMapText null", [&] { return map->getMetaDataMapText(nullptr); }, E_POINTER},
        {"getMarkupIdFromInstanceId null out", [&] { return map->getMarkupIdFromInstanceId(id.get(), nullptr); },
         E_POINTER},
        {"getMarkupIdFromInstanceId null text", [&] { return map->getMarkupIdFromInstanceId(nullptr, &markupId); },
         E_INVALIDARG},
        {"getMarkupIdFromInstanceId empty", [&] { return map->getMarkupIdFromInstanceId(empty.get(), &markupId); },
         E_INVALIDARG},
        {"initializeInstanceIdSeq", [&] { return map->initializeInstanceIdSeq(); }, S_OK},
    };
    // The lower bound of a markup id: 0 and negative values are refused by both add methods and by
    // unmap, while the table above has INT_MAX accepted. Valid ids thus start at 1.
    for (MarkupId bad : {0, -1, INT_MIN}) {
        const std::string value = std::to_string(bad);
        // The value is captured by copy because the loop variable is gone by the time expectRows
        // calls the function; a reference would dangle.
        rows.push_back({"addDrawObjectMapping " + value,
                        [&, bad] { return map->addDrawObjectMapping(bad, drawing.Get()); }, E_INVALIDARG});
        rows.push_back({"addMetaDataMapping " + value, [&, bad] { return map->addMetaDataMapping(bad, foreign.Get()); },
                        E_INVALIDARG});
        rows.push_back({"unmap " + value, [&, bad] { return map->unmap(bad); }, E_INVALIDARG});
    }
    // The 25 rows of the table and three for each of the three bad ids make 34 calls.
    return expectRows(rows);
}

// A review round over metadata objects of the host's own making: ids handed out, both objects of
// each markup mapped, the report, every lookup, then each markup unmapped.
std::size_t reviewRound(IIdMap3* map)
{
    // Ends at 38: each of the three markups takes four calls to set up, seven to look up and one
    // to unmap, which makes 36, and the report is asked for twice.
    std::size_t calls = 0;
    const auto expectOk = [&](HRESULT result, const char* call) {
        ++calls;
        EXPECT_EQ(hex(S_OK), hex(result)) << call;
    };
    // Holds its own references to both objects, so they outlive their mapping and the metadata can
    // still be asked for its deletion events after unmap.
    struct Markup {
        MarkupId id = 0;
        ComPtr<FakeMetaData> metaData;
        ComPtr<FakeDrawObject> drawing;
    };
    std::vector<Markup> markups;
    for (const wchar_t* label : {L"Door swing", L"Duct route", L"Beam"}) {
        Markup markup;
        // The size before the push is the markup's number, so the three get 0, 1 and 2 and
        // creation times one second apart, from 10:00:10 to 10:00:12.
        markup.metaData = hostMadeMetaData(static_cast<int>(markups.size()), label);
        markup.drawing = FakeDrawObject::make();
        expectOk(map->getNextMarkupId(&markup.id), "getNextMarkupId");
        // Only the call's answer is checked. The metadata keeps the instance id that
        // hostMadeMetaData gave it.
        ScopedBstr instanceId;
        expectOk(map->getNextInstanceId(instanceId.receive()), "getNextInstanceId");
        expectOk(map->addDrawObjectMapping(markup.id, markup.drawing.Get()), "addDrawObjectMapping");
        expectOk(map->addMetaDataMapping(markup.id, markup.metaData.Get()), "addMetaDataMapping");
        markups.push_back(markup);
    }
    ScopedBstr report;
    expectOk(map->getMetaDataMapText(report.receive()), "getMetaDataMapText");
    // Takes the length from the BSTR, so the text isn't cut at an embedded null character.
    const std::wstring text(report.c_str(), report.length());
    // The quotes are part of what is searched for: the report must show each label between them.
    for (const wchar_t* label : {L"\"Door swing\"", L"\"Duct route\"", L"\"Beam\""}) {
        EXPECT_NE(std::wstring::npos, text.find(label)) << testing::PrintToString(text);
    }
    // Door swing was created at 10:00:10 and Duct route at 10:00:11. A missing Door swing would
    // fail here too, since npos is the largest position.
    EXPECT_LT(text.find(L"Door swing"), text.find(L"Duct route")) << "the report follows the creation times";
    // All lookups run while the three markups are mapped together, so an answer that belongs to a
    // neighbour would show in the id comparisons.
    for (const Markup& markup : markups) {
        ComPtr<IMetaData2> metaData;
        ComPtr<IIdMapItem> drawing;
        MarkupId id = 0;
        expectOk(map->getMetaDataFromId(markup.id, &metaData), "getMetaDataFromId");
        expectOk(map->getDrawObjectFromId(markup.id, &drawing), "getDrawObjectFromId");
        expectOk(map->getDrawObjectFromMetaData(markup.metaData.Get(), &drawing), "getDrawObjectFromMetaData");
        expectOk(map->getMetaDataFromDrawObject(markup.drawing.Get(), &metaData), "getMetaDataFromDrawObject");
        expectOk(map->getIdFromMetaData(markup.metaData.Get(), &id), "getIdFromMetaData");
        EXPECT_EQ(markup.id, id);
        ScopedBstr instanceId;
        expectOk(markup.metaData->get_instanceId(instanceId.receive()), "instanceId");
        // Goes back from the metadata's instance id to the markup id. For the first markup that
        // text ends in 2147483000, yet the id expected is the one getNextMarkupId handed out.
        expectOk(map->getMarkupIdFromInstanceId(instanceId.get(), &id), "getMarkupIdFromInstanceId");
        EXPECT_EQ(markup.id, id);
    }
    for (const Markup& markup : markups) {
        expectOk(map->unmap(markup.id), "unmap");
        // Exactly one event is expected, so a deletion announced twice fails as well as one not
        // announced.
        EXPECT_EQ(1, markup.metaData->deletionEvents()) << "unmap announces the deletion through the metadata";
    }
    ScopedBstr empty;
    // Counted by hand because expectOk accepts S_OK alone. With every markup unmapped the report
    // fails as it did for the new map, and the out pointer stays null.
    ++calls;
    EXPECT_EQ(hex(E_FAIL), hex(map->getMetaDataMapText(empty.receive())));
    EXPECT_EQ(nullptr, empty.get());
    return calls;
}

// Everything above through the module of the probe's folder, which is freed again; answers how
// many calls were made.
std::size_t expectAnswersWithoutToolkit()
{
    // Becomes 93 when everything runs: 21 factory calls, 34 bad calls of the id map and 38 of the
    // review round. An early return gives 0, which the tests refuse.
    std::size_t calls = 0;
    {
        TesselModule tessel;
        EXPECT_NE(nullptr, tessel.handle()) << "Tessel.dll loads (error " << GetLastError() << ")";
        if (!tessel.handle()) {
            return 0;
        }
        {
            // This inner scope releases the factory and the map before DllCanUnloadNow is asked; a
            // living object would normally make it answer S_FALSE.
            const Classes classes = makeClasses(tessel);
            if (!classes.factory || !classes.map) {
                return 0;
            }
            calls += factoryCalls(classes.factory.Get());
            // Both functions use the same map, so the review round also shows that ids are still
            // handed out after INT_MAX was mapped and unmapped.
            calls += idMapBadCalls(classes.map.Get());
            calls += reviewRound(classes.map.Get());
        }
        using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
        const auto canUnloadNow = hostcom::procAddress<CanUnloadNow>(tessel.handle(), "DllCanUnloadNow");
        // A module without the export counts as E_FAIL, so the check fails instead of calling
        // through a null pointer.
        EXPECT_EQ(S_OK, canUnloadNow ? canUnloadNow() : E_FAIL);
    }
    // Runs after the module has been freed, so it sees only what is still mapped then. The
    // recorder in each test covers loads in between.
    for (const wchar_t* file : kToolkitFiles) {
        EXPECT_FALSE(loadedLibrary(file)) << testing::PrintToString(file) << " is never mapped";
    }
    return calls;
}

// A machine without the host and without the toolkit.
TEST(NoToolkitAnywhere, AnswersEveryCallAndReportsHostMadeMetaDataWithoutTheToolkit)
{
    // Must exist before the module is loaded, or loads made during its start would be missed.
    LoadRecorder recorder;
    // An inactive recorder would report no loads whatever happened, so the test stops here.
    ASSERT_TRUE(recorder.active());
    const std::size_t calls = expectAnswersWithoutToolkit();
    EXPECT_GT(calls, 0u);
    EXPECT_TRUE(recorder.loadsOf(kToolkitFiles).empty()) << testing::PrintToString(recorder.loadsOf(kToolkitFiles));
    std::printf("[ figures  ] %zu calls answered without the toolkit\n", calls);
}

// The same machine with libraries of the toolkit's names in the current folder and in a folder
// on PATH, which the system's standard search would offer.
TEST(PlantedWithoutToolkit, NeverMapsThePlantedLibraries)
{
    wchar_t current[MAX_PATH] = {};
    ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, current));
    const std::wstring onPath = layoutPath(L"..\\path");
    wchar_t path[4096] = {};
    GetEnvironmentVariableW(L"PATH", path, ARRAYSIZE(path));
    // The folder goes in front of the existing PATH, so it is the first PATH entry searched. The
    // change applies to this process alone and must be made before Tessel.dll is loaded.
    ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", (onPath + L";" + path).c_str()));
    // Every toolkit name is planted at least once: kvxapp in the current folder, kvxtk on PATH and
    // kvxcore in both.
    const std::vector<std::wstring> planted = {std::wstring(current) + L"\\kvxcore_wt.1.6.0.dll",
                                               std::wstring(current) + L"\\kvxapp_wt.1.6.0.dll",
                                               onPath + L"\\kvxtk_wt.7.6.0.dll", onPath + L"\\kvxcore_wt.1.6.0.dll"};
    // Without the files in place, an empty list of loads would prove nothing, so a missing one
    // ends the test.
    for (const std::wstring& file : planted) {
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()))
            << "the layout plants " << testing::PrintToString(file);
    }
    LoadRecorder recorder;
    ASSERT_TRUE(recorder.active());
    const std::size_t calls = expectAnswersWithoutToolkit();
    EXPECT_GT(calls, 0u);
    EXPECT_TRUE(recorder.loadsOf(kToolkitFiles).empty()) << testing::PrintToString(recorder.loadsOf(kToolkitFiles));
    std::printf("[ figures  ] %zu calls answered beside the planted libraries\n", calls);
}

} // namespace
} // namespace tessel::test
