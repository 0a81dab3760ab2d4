// Status changes and notes folded into the pending history entry above the kept history.
// The locale library is chosen by TESSEL_TEST_LOCALE (default en-US).
#include "MetaDataFixture.h"

#include "TesselLibrary.h"
#include "locale/ResourceStrings.h"

#include "contracts/host/Observable.h"
#include "contracts/host/TypedInstance.h"
#include "contracts/kvx/KVXDefinedObjectInstance.h"
#include "contracts/kvx/KVXException.h"

#include <cstdlib>
#include <regex>

namespace tessel::test {
namespace {

using samplehost::ObservableKind;

// Ends with the separator line, as each finished entry does, so that a new entry can be put
// directly in front of it.
constexpr wchar_t kOriginal[] = L"[Eve  1/1/2020  9:00 AM  (9:00:00 GMT)]\r\nolder entry\r\n----\r\n";
// The first closing bracket is not followed by a line end and so does not end the header; only
// "]\r\n" does. The text also ends with a line end of its own, which leaves a blank line before
// the separator.
constexpr wchar_t kNotes[] = L"[Ada Reviewer] comment header]\r\nplease check the dimension\r\n";

// Puts a backslash before each character that has a meaning in a regular expression, so "[Eve"
// becomes "\[Eve" and matches only itself.
std::wstring escaped(const std::wstring& text)
{
    static const std::wregex special(L"[.^$|()\\[\\]{}*+?\\\\]");
    return std::regex_replace(text, special, L"\\$&");
}

// A markup instance whose container throws the toolkit's exception at every read while `throws`
// is set; writes reach it all the same.
class UnreadableInstance final : public TypedInstance {
public:
    class Container final : public KVXToolkit::KVXDefinedObjectInstance {
    public:
        Container() : KVXDefinedObjectInstance(KVXCore::KVXString(TESSEL_INSTANCE_ID_PREFIX L"77")) {}
        // Overridden along with findProperty, so that a read fails whichever of the two the module
        // goes through.
        KVXCore::KVXChainedSkipList::Iterator* getProperties(const KVXCore::KVXString& category) const override
        {
            if (throws) {
                throw KVXCore::KVXUnexpectedException(L"unreadable", __func__, L"MetaDataHistoryTest.cpp", __LINE__);
            }
            return KVXDefinedObjectInstance::getProperties(category);
        }
        const KVXToolkit::KVXProperty* findProperty(const KVXCore::KVXString& name,
                                                    const KVXCore::KVXString& category) const override
        {
            if (throws) {
                throw KVXCore::KVXUnexpectedException(L"unreadable", __func__, L"MetaDataHistoryTest.cpp", __LINE__);
            }
            return KVXDefinedObjectInstance::findProperty(name, category);
        }
        // Starts as false, because binding the instance and storing its first history and status
        // must succeed before a test turns reading off.
        bool throws = false;
    };

    // The adapter keeps the container's address. The container is declared first, so it is
    // constructed before the adapter and destroyed after it.
    UnreadableInstance() : adapter_(&container) {}
    ObjectFramework::Observable* observable() const override
    {
        return const_cast<ObjectFramework::ObservableLegacyInstance*>(&adapter_);
    }

    Container container;

private:
    ObjectFramework::ObservableLegacyInstance adapter_;
};

class MetaDataHistory : public MetaDataFixture {
protected:
    void SetUp() override
    {
        MetaDataFixture::SetUp();
        const char* chosen = std::getenv("TESSEL_TEST_LOCALE");
        const std::string locale = chosen ? chosen : "en-US";
        // The locale name is widened character by character, which is right only for ASCII names
        // such as en-US.
        const std::wstring path =
            programFolder() + std::wstring(locale.begin(), locale.end()) + L"\\QuiltworkViewerRes.dll";
        resources.reset(LoadLibraryW(path.c_str()));
        ASSERT_TRUE(resources.get()) << "locale library " << locale;
        theModule().setResourceHandle(resources.get());
        // The expected texts are built from these same strings. If one were missing, both sides of
        // a comparison could be equally empty and the tests would prove nothing.
        for (UINT id : {934u, 935u, 936u, 937u, 939u}) {
            ASSERT_FALSE(loadResourceString(id).empty()) << "string " << id;
        }

        instance = &bind(ObservableKind::LegacyInstance);
        ASSERT_EQ(S_OK, record().initHistory(ScopedBstr(kOriginal).get()));
        // This first status is the one that later changes are measured against: a status line
        // appears only while the current status differs from it.
        ASSERT_EQ(S_OK, record().writeStatus(ScopedBstr(L"<None>").get(), RecordWrite::Store));
        // Starts the announcement counts at zero after the set-up. The recorder is assigned to and
        // not replaced, so its address stays the same.
        listener = samplehost::RecordingListener();
    }

    void TearDown() override
    {
        // The module must let go of the library before the resources member is destroyed with the
        // fixture.
        theModule().setResourceHandle(nullptr);
        MetaDataFixture::TearDown();
    }

    static std::wstring statusLine(UINT nameId)
    {
        return loadResourceString(939) + loadResourceString(nameId) + L"\r\n";
    }

    std::wstring history() { return read(&IMetaData3::get_history); }

    HRESULT putNotes(const wchar_t* notes) { return metaData->put_notes(ScopedBstr(notes).get()); }
    HRESULT putStatus(const wchar_t* status) { return metaData->put_Status(ScopedBstr(status).get()); }

    ScopedHModule resources;
    samplehost::SampleInstance* instance = nullptr;
};

TEST_F(MetaDataHistory, AfterCreationTheHistoryIsTheGivenOneAndThereAreNoNotes)
{
    EXPECT_EQ(kOriginal, history());
    // Filled beforehand, so that the test can tell an output that was left alone from one that was
    // set to null or to an empty string.
    ScopedBstr notes(L"untouched");
    EXPECT_EQ(S_FALSE, metaData->get_notes(notes.address()));
    EXPECT_STREQ(L"untouched", notes.get());
    ScopedBstr original;
    EXPECT_EQ(S_OK, metaData->get_originalHistory(original.receive()));
    EXPECT_STREQ(kOriginal, original.get());
    EXPECT_EQ(E_POINTER, metaData->get_notes(nullptr));
}

TEST_F(MetaDataHistory, NotesWithoutStatusChangeGoAboveTheKeptHistory)
{
    ASSERT_EQ(S_OK, putNotes(kNotes));
    // The separator brings its own leading line end, and since these notes already end with one, a
    // blank line comes before the dashes.
    EXPECT_EQ(std::wstring(kNotes) + L"\r\n----\r\n" + kOriginal, history());
    ScopedBstr notes;
    EXPECT_EQ(S_OK, metaData->get_notes(notes.receive()));
    EXPECT_STREQ(kNotes, notes.get());
    EXPECT_EQ(1u, announced(kModifiedType));

    // Notes put again take the place of the pending entry; the kept history below neither grows
    // nor changes.
    ASSERT_EQ(S_OK, putNotes(L"[x]\r\nsecond"));
    EXPECT_EQ(std::wstring(L"[x]\r\nsecond\r\n----\r\n") + kOriginal, history()) << "the entry is replaced";
}

TEST_F(MetaDataHistory, StatusLineGoesBelowTheNotesHeaderLine)
{
    ASSERT_EQ(S_OK, putStatus(L"Done"));
    ASSERT_EQ(S_OK, putNotes(kNotes));
    const std::wstring notes = kNotes;
    // Three characters, "]\r\n", are skipped, so that headerEnd is the start of the line below the
    // header, where the status line belongs.
    const std::size_t headerEnd = notes.find(L"]\r\n") + 3;
    EXPECT_EQ(notes.substr(0, headerEnd) + statusLine(937) + notes.substr(headerEnd) + L"\r\n----\r\n" + kOriginal,
              history());
}

TEST_F(MetaDataHistory, AStatusChangeAloneGetsTheStatusHeader)
{
    ASSERT_EQ(S_OK, putStatus(L"For Review"));
    // The date and time parts depend on the moment and the user's formats, so the pattern only
    // asks for some text between the fixed spaces and brackets. The rest, down to the kept
    // history, must match to the letter.
    const std::wregex form(L"\\[Ada Reviewer  [^\\r\\n]+  [^\\r\\n]+  \\([^\\r\\n]+ GMT\\)\\]\\r\\n\\r\\n" +
                           escaped(statusLine(936)) + L"----\\r\\n" + escaped(kOriginal));
    const std::wstring text = history();
    EXPECT_TRUE(std::regex_match(text, form)) << std::string(text.begin(), text.end());
    // "Status" and then "History" are written with a stamp and an announcement each.
    EXPECT_EQ(2u, announced(kModifiedType));
    // The status is stored as it was given; the display name from the resources appears only in
    // the history text.
    EXPECT_EQ(L"For Review", read(&IMetaData3::get_Status));
}

TEST_F(MetaDataHistory, DisplayNamesAreChosenByExactStatus)
{
    struct Row {
        const wchar_t* status;
        UINT nameId;
    };
    // The comparison respects case: "done" is not "Done" and gets string 934, the name for every
    // status outside the three known ones, just as "Other" does.
    const Row rows[] = {{L"Question", 935}, {L"For Review", 936}, {L"Done", 937}, {L"done", 934}, {L"Other", 934}};
    ASSERT_EQ(S_OK, putNotes(L"[h]\r\nbody"));
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "status " << std::string(row.status, row.status + wcslen(row.status)));
        ASSERT_EQ(S_OK, putStatus(row.status));
        // Each put composes the entry anew from the same notes, so no line of the previous row's
        // status may remain.
        EXPECT_EQ(L"[h]\r\n" + statusLine(row.nameId) + L"body\r\n----\r\n" + kOriginal, history());
    }
}

TEST_F(MetaDataHistory, SettingTheFirstStatusAgainRemovesTheStatusLine)
{
    ASSERT_EQ(S_OK, putStatus(L"Question"));
    ASSERT_EQ(S_OK, putStatus(L"<None>"));
    // With neither a changed status nor notes there is nothing pending, so the whole entry goes,
    // header and separator included.
    EXPECT_EQ(kOriginal, history());
    ASSERT_EQ(S_OK, putNotes(L"[h]\r\nbody"));
    EXPECT_EQ(std::wstring(L"[h]\r\nbody\r\n----\r\n") + kOriginal, history());
}

TEST_F(MetaDataHistory, NotesWithoutHeaderEndAndAChangedStatusFail)
{
    ASSERT_EQ(S_OK, putStatus(L"Done"));
    const std::wstring before = history();
    // The status line needs a header end to go below, and these notes have none. The put fails,
    // and the history still holds the entry made for the status alone.
    EXPECT_EQ(E_FAIL, putNotes(L"no closing bracket here"));
    EXPECT_EQ(before, history());
}

TEST_F(MetaDataHistory, NotesEndingInABracketUseTheSeparatorsLineEnd)
{
    ASSERT_EQ(S_OK, putStatus(L"Done"));
    ASSERT_EQ(S_OK, putNotes(L"remark [Ada]"));
    // The notes have no line end, but the separator starts with one, and together they form the
    // "]\r\n" that is searched for. The status line goes in right there, so the dashes follow it
    // without a blank line.
    EXPECT_EQ(L"remark [Ada]\r\n" + statusLine(937) + L"----\r\n" + kOriginal, history());
}

TEST_F(MetaDataHistory, AStatusPutGoesOnWhenTheOldStatusCannotBeRead)
{
    UnreadableInstance unreadable;
    metaData = newMetaData();
    CMetaDataFactory* creator = static_cast<CMetaDataFactory*>(factory.Get());
    // Repeats the fixture's set-up for the new object, since record() now refers to this one and
    // not to the one that SetUp bound.
    record().attachFactory(creator, creator);
    ASSERT_EQ(S_OK, record().bindInstance(handle(&unreadable)));
    ASSERT_EQ(S_OK, record().initHistory(ScopedBstr(kOriginal).get()));
    ASSERT_EQ(S_OK, record().writeStatus(ScopedBstr(L"<None>").get(), RecordWrite::Store));

    unreadable.container.throws = true;
    // The put reports a failure although the status itself has been written; the checks below pin
    // down how far it got.
    EXPECT_EQ(E_FAIL, putStatus(L"Done")) << "composing the history reads the status again";
    unreadable.container.throws = false;
    EXPECT_EQ(L"Done", read(&IMetaData3::get_Status));
    EXPECT_EQ(23u, read(&IMetaData3::get_modified).size()) << "stamped";
    // One announcement for the status and none for the history, where a complete status change
    // makes two.
    EXPECT_EQ(1u, announced(kModifiedType));
    EXPECT_EQ(kOriginal, history()) << "the history keeps its text";

    // The initial status stayed unread, so any status now counts as a change.
    ASSERT_EQ(S_OK, putStatus(L"<None>"));
    EXPECT_EQ(0u, history().find(L"[" + std::wstring(kReviewer)));
    // The status equals the first one written and would normally add no line; it does here because
    // there is no initial status to compare it with.
    EXPECT_NE(std::wstring::npos, history().find(statusLine(934)));
}

TEST_F(MetaDataHistory, AWrappedRecordKeepsThePendingEntryAsHistory)
{
    ASSERT_EQ(S_OK, putStatus(L"Done"));
    const std::wstring written = history();
    Microsoft::WRL::ComPtr<IMetaData3> again = newMetaData();
    ASSERT_EQ(S_OK, object(again.Get()).bindInstance(handle(instance)));
    ScopedBstr stored;
    ASSERT_EQ(S_OK, again->get_history(stored.receive()));
    // Handing the stored text to a new object makes all of it kept history. What was a replaceable
    // entry for the first object can no longer be replaced through the second.
    ASSERT_EQ(S_OK, object(again.Get()).initHistory(stored.get()));
    ScopedBstr original;
    ASSERT_EQ(S_OK, again->get_originalHistory(original.receive()));
    EXPECT_EQ(written, text(original.get()));
}

} // namespace
} // namespace tessel::test
