// Hostile documents: a saved review document made over into thousands of
// damaged ones (cut short, bytes flipped, invalid UTF-8, huge and negative
// numbers, ids at and beyond 2^31, keys given twice, NULs, deep nesting, very
// long texts, every field of the wrong type). Each is opened in a session
// within 2 seconds or refused; a refused one leaves the open document as it
// was, and an opened one saves and opens again to the same document. The
// host's streaming reader gives the same document or the same message as the
// library's tree read in the fields' order, for each of them.
#include "SessionFixture.h"

#include "DemoRun.h"
#include "TreeDocumentReader.h"
#include "console/Failures.h"
#include "document/FileBytes.h"
#include "document/StoredDocument.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace demotest {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Upper limit in seconds for one readDocument call and for one open through the session.
constexpr double kSlowestSeconds = 2.0;
// Stops the test from passing on a handful of documents if the saved review or the generator below
// shrinks.
constexpr std::size_t kFewestDocuments = 2000;

// Empty when the file cannot be read, which the test turns into a failure of its own.
std::string savedDocument()
{
    return readBytes(programFolder() + L"demo-transcripts\\saved-review.json");
}

// A fixed sequence, so that a failing document can be made again.
class Sequence {
public:
    // Returns a number from 0 to below - 1, so below must not be 0. The state wraps modulo 2^64,
    // and the shift drops the low bits, which repeat soonest in a generator of this form.
    std::uint32_t next(std::uint32_t below)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>((state_ >> 33) % below);
    }

private:
    std::uint64_t state_ = 24;
};

// The kind describes the damage and appears in failure messages; the text is the complete damaged
// document.
struct Mutation {
    std::string kind;
    std::string text;
};

// Every place of the text where a string's content starts.
std::vector<std::size_t> stringStarts(const std::string& text)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A quote before ':' or ',' is taken as a closing one. In "a": "b", the quotes at 0 and 5
        // give the starts 1 and 6, while those at 2 and 7 are passed over.
        if (text[at] == '"' && at + 1 < text.size() && text[at + 1] != ':' && text[at + 1] != ',') {
            starts.push_back(at + 1);
        }
    }
    return starts;
}

// Every JSON pointer of the document's values, objects and lists included.
void pointersOf(const json& value, const std::string& pointer, std::vector<std::string>& pointers)
{
    // A parent comes before its members: {"a": [5]} gives "", "/a" and "/a/0". Keys are joined
    // without escaping, so they must not contain '/' or '~'.
    pointers.push_back(pointer);
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            pointersOf(member, pointer + "/" + key, pointers);
        }
    } else if (value.is_array()) {
        for (std::size_t at = 0; at < value.size(); ++at) {
            pointersOf(value[at], pointer + "/" + std::to_string(at), pointers);
        }
    }
}

std::vector<Mutation> mutations(const std::string& saved)
{
    std::vector<Mutation> made;
    Sequence sequence;
    const json whole = json::parse(saved);
    std::vector<std::string> pointers;
    pointersOf(whole, "", pointers);
    const std::vector<std::size_t> strings = stringStarts(saved);

    for (std::size_t length = 0; length < saved.size(); length += 1 + saved.size() / 300) {
        made.push_back({"truncated", saved.substr(0, length)});
    }
    for (int flip = 0; flip < 400; ++flip) {
        std::string text = saved;
        text[sequence.next(static_cast<std::uint32_t>(text.size()))] ^= static_cast<char>(1u << sequence.next(8));
        made.push_back({"flipped byte", text});
    }
    const char* const invalidUtf8[] = {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xFF", "\xE2\x82", "\xF4\x90\x80\x80"};
    for (int insert = 0; insert < 240; ++insert) {
        std::string text = saved;
        text.insert(strings[sequence.next(static_cast<std::uint32_t>(strings.size()))], invalidUtf8[insert % 6]);
        made.push_back({"invalid UTF-8", text});
    }
    const char* const numbers[] = {"1e400",
                                   "-1e400",
                                   "-1",
                                   "0",
                                   "1",
                                   "2147483646",
                                   "2147483647",
                                   "2147483648",
                                   "4294967296",
                                   "-2147483648",
                                   "9223372036854775808",
                                   "18446744073709551616",
                                   "1.5",
                                   "1e9",
                                   "-0",
                                   "99999999999999999999999"};
    const char* const instanceNumbers[] = {"2147483647", "2147483648",  "4294967295", "99999999999", "0",
                                           "-1",         "00000000001", "1",          "+5",          ""};
    for (const std::string& pointer : pointers) {
        const json& value = whole.at(json::json_pointer(pointer));
        if (value.is_number()) {
            for (const char* number : numbers) {
                json changed = whole;
                changed[json::json_pointer(pointer)] = nullptr;
                std::string text = changed.dump(2);
                const std::size_t at = text.find("null");
                text.replace(at, 4, number);
                made.push_back({"number " + std::string(number) + " at " + pointer, text});
            }
        }
        if (value.is_string() && value.get<std::string>().starts_with("__Markup_Instance_Id__")) {
            for (const char* number : instanceNumbers) {
                json changed = whole;
                changed[json::json_pointer(pointer)] = std::string("__Markup_Instance_Id__") + number;
                made.push_back({"instance number " + std::string(number) + " at " + pointer, changed.dump(2)});
            }
        }
        if (pointer.empty()) {
            continue;
        }
        // Three of the wrong kinds at each place, in turn, so that every kind meets every field.
        const json wrongTypes[] = {
            nullptr, true, 7, -7, 2.5, "", "text", json::array(), json::object(), json::array({1, 2}), json{{"a", 1}}};
        for (int kind = 0; kind < 3; ++kind) {
            const json& wrong = wrongTypes[(made.size() + static_cast<std::size_t>(kind) * 5) % std::size(wrongTypes)];
            json changed = whole;
            changed[json::json_pointer(pointer)] = wrong;
            made.push_back({"wrong type " + wrong.dump() + " at " + pointer, changed.dump(2)});
        }
        if (value.is_string()) {
            json changed = whole;
            changed[json::json_pointer(pointer)] = value.get<std::string>() + std::string(1, '\0') + "tail";
            made.push_back({"NUL in " + pointer, changed.dump(2)});
        }
    }
    // A NUL byte as it stands: inside a text, between two fields, and after the document's end.
    for (const std::size_t at : {strings.front(), saved.find(','), saved.size()}) {
        std::string text = saved;
        text.insert(at, 1, '\0');
        made.push_back({"NUL byte at " + std::to_string(at), text});
    }
    // The first id of a markup that a merge renumbered, of every kind.
    for (const json& origin : {json("__Markup_Instance_Id__7"), json(""), json(7), json(nullptr), json::array()}) {
        json changed = whole;
        changed["instances"][0]["renumberedFrom"] = origin;
        made.push_back({"renumberedFrom " + origin.dump(), changed.dump(2)});
    }
    // Keys given twice: each object's first key again, with a value of its own, first or last.
    for (std::size_t at = 0; at < saved.size(); ++at) {
        if (saved[at] == '{') {
            std::string text = saved;
            text.insert(at + 1, "\"instances\": [], \"name\": \"twice\", \"markupId\": 3, \"value\": \"x\",");
            made.push_back({"key given twice", text});
        }
        if (saved[at] == '}') {
            std::string text = saved;
            std::size_t back = at;
            while (back > 0 && (saved[back - 1] == ' ' || saved[back - 1] == '\n')) {
                --back;
            }
            text.insert(back, ", \"name\": \"again\", \"format\": \"tessel-review\"");
            made.push_back({"key given again", text});
        }
    }
    for (std::size_t depth = 1; depth <= 200000; depth *= 3) {
        const std::string open(depth, '['), close(depth, ']');
        made.push_back({"nested lists, depth " + std::to_string(depth), open + close});
        json changed = whole;
        changed["instances"][0]["properties"][0]["value"] = nullptr;
        std::string text = changed.dump();
        text.replace(text.find("null"), 4, open + close);
        made.push_back({"nested value, depth " + std::to_string(depth), text});
    }
    for (std::size_t length = 1 << 10; length <= (4u << 20); length <<= 2) {
        json changed = whole;
        changed["instances"][1]["properties"][0]["value"] = std::string(length, 'x');
        changed["instances"][2]["name"] = "n" + std::string(length, 'a');
        made.push_back({"long texts, " + std::to_string(length), changed.dump()});
    }
    for (const char* text : {"", " ", "\xEF\xBB\xBF", "null", "[]", "{}", "\"text\"", "1e400", "{\"format\":1e400}",
                             "\xEF\xBB\xBF{}", "{\"format\": \"tessel-review\"}"}) {
        made.push_back({"small text", text});
    }
    return made;
}

// Each document tried ends up in either opened or refused, by the result of readDocument;
// throughSession counts separately. The slowest time covers both the plain reads and the session's
// opens.
struct Tally {
    std::size_t tried = 0;
    std::size_t opened = 0;
    std::size_t refused = 0;
    std::size_t throughSession = 0;
    double slowest = 0;
    std::string slowestKind;

    void took(double seconds, const std::string& kind)
    {
        if (seconds > slowest) {
            slowest = seconds;
            slowestKind = kind;
        }
    }
};

// Measured on a steady clock, so a change of the system time cannot distort a result.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every document is read as open reads it; one in kSessionSample is opened in
// the session too, over a document that must stay as it was when it is refused.
constexpr std::size_t kSessionSample = 16;

using DocumentMutations = SessionFixture;

// Each document is read on its own first, and what reads must survive being written and read again
// unchanged. A sample then goes through the session, which has to return to the same starting
// document before the next one.
TEST_F(DocumentMutations, AreOpenedOrRefusedQuicklyAndLeaveNothingHalfDone)
{
    const std::string saved = savedDocument();
    ASSERT_FALSE(saved.empty()) << "no saved document beside the test";
    session().open(programFolder() + L"demo-transcripts\\saved-review.json");
    // Makes the open document differ from the saved file, so that a refused open which still
    // loaded something shows up in the fingerprint.
    session().create(markup(L"extra"));
    // Serves twice: as the state to compare with after a refusal, and as the file content that
    // restores the session after a successful open.
    const std::string before = fingerprint();
    const std::wstring file = scratchFile(L"mutation.json");
    const std::wstring again = scratchFile(L"mutation-again.json");
    const std::vector<Mutation> made = mutations(saved);
    ASSERT_GE(made.size(), kFewestDocuments);

    Tally tally;
    for (std::size_t at = 0; at < made.size(); ++at) {
        const Mutation& mutation = made[at];
        ++tally.tried;
        Clock::time_point start = Clock::now();
        std::optional<demo::StoredDocument> read;
        try {
            // Only DocumentError counts as a refusal; an exception of another type leaves the loop
            // and fails the test.
            read = demo::readDocument(mutation.text);
        } catch (const demo::DocumentError&) {
        }
        tally.took(secondsSince(start), mutation.kind);
        if (read) {
            ++tally.opened;
            const std::string written = demo::writeDocument(*read);
            // Compares the written forms, not the damaged input, whose layout or number spelling
            // may differ from what writeDocument produces.
            EXPECT_EQ(demo::writeDocument(demo::readDocument(written)), written) << mutation.kind;
        } else {
            ++tally.refused;
        }
        // Takes each 16th document, and also the 1st, 17th, 33rd and so on of those that could be
        // read, so that successful opens are sampled even when they are rare. Document 20 is taken
        // if it is the 17th to open, though 20 is no multiple of 16.
        if (at % kSessionSample != 0 && !(read && tally.opened % kSessionSample == 1)) {
            continue;
        }
        ++tally.throughSession;
        writeFile(file, mutation.text);
        start = Clock::now();
        bool opened = true;
        try {
            session().open(file);
        } catch (const demo::CommandError&) {
            opened = false;
        }
        // Taken before any check or save, so only the open itself is measured.
        const double seconds = secondsSince(start);
        tally.took(seconds, mutation.kind);
        EXPECT_LE(seconds, kSlowestSeconds) << mutation.kind;
        if (!opened) {
            EXPECT_EQ(fingerprint(), before) << mutation.kind << ": the refused document changed the open one";
            continue;
        }
        // Saved, opened again and saved once more: the same document both times.
        session().save(file);
        const std::string first = demo::readFileBytes(file);
        session().open(file);
        session().save(again);
        EXPECT_EQ(demo::readFileBytes(again), first) << mutation.kind;
        // Back to the document that the next mutation is opened over.
        writeFile(again, before);
        session().open(again);
        // Fatal, unlike the checks above: if the session is not back at its starting document, the
        // later comparisons mean nothing.
        ASSERT_EQ(fingerprint(), before);
    }
    std::printf("document mutations: %zu tried, %zu opened, %zu refused, %zu of them through the session; "
                "slowest %.3f s (%s)\n",
                tally.tried, tally.opened, tally.refused, tally.throughSession, tally.slowest,
                tally.slowestKind.c_str());
    // Covers the plain reads too, which have no time check of their own inside the loop.
    EXPECT_LE(tally.slowest, kSlowestSeconds);
    // With no document opened or none refused, half of the checks above would never have run.
    EXPECT_GT(tally.opened, 0u);
    EXPECT_GT(tally.refused, 0u);
}

// What a reader makes of a text: the document written out again, or the message that refuses it.
template <class Reader>
std::string outcomeOf(const Reader& read, const std::string& text)
{
    try {
        return "document\n" + demo::writeDocument(read(text));
    } catch (const demo::DocumentError& error) {
        return "refused: " + toUtf8(error.message());
    }
}

TEST(DocumentWriting, EscapesQuotesBackslashesAndControlCharactersAndKeepsTheRest)
{
    demo::StoredDocument document;
    demo::StoredInstance instance;
    instance.instanceId = L"id";
    instance.properties.push_back(demo::StoredProperty{L"Label",
                                                       L"a \"b\" c\\d\te\x01"
                                                       L"f\r\n\u00e9\U0001D11E/",
                                                       L"", L"string", L""});
    document.instances.push_back(instance);
    const std::string written = demo::writeDocument(document);
    EXPECT_NE(written.find("\"value\": \"a \\\"b\\\" c\\\\d\\te\\u0001f\\r\\n\xC3\xA9\xF0\x9D\x84\x9E/\",\n"),
              std::string::npos)
        << written;
    EXPECT_EQ(demo::readDocument(written).instances.at(0).properties.at(0).value, instance.properties[0].value);
}

TEST(DocumentReading, StreamedGivesWhatTheTreeGivesForEveryDamagedDocument)
{
    const std::string saved = savedDocument();
    ASSERT_FALSE(saved.empty()) << "no saved document beside the test";
    std::vector<Mutation> made = mutations(saved);
    // The fields of each object in the library's sorted order, not the saved one, and fields the document does not know.
    json reordered = json::parse(saved);
    made.push_back({"sorted fields", reordered.dump(1)});
    reordered["extra"] = json{{"instances", json::array({1, 2})}, {"format", "other"}};
    reordered["instances"][0]["extra"] = json::array({json{{"name", 3}}});
    reordered["instances"][0]["properties"][0]["extra"] = json::array({4});
    made.push_back({"unknown fields", reordered.dump(1)});
    const auto streamed = [](const std::string& text) { return demo::readDocument(text); };
    const auto tree = [](const std::string& text) { return readDocumentAsTree(text); };
    std::size_t opened = 0;
    for (const Mutation& mutation : made) {
        const std::string expected = outcomeOf(tree, mutation.text);
        EXPECT_EQ(outcomeOf(streamed, mutation.text), expected) << mutation.kind;
        opened += expected.starts_with("document") ? 1 : 0;
    }
    EXPECT_GT(opened, 0u);
    EXPECT_LT(opened, made.size());
}

} // namespace
} // namespace demotest
