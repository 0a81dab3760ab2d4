// The review document read as the host read it before it streamed: the library
// builds the whole tree (with a callback for the checks that the tree cannot
// show), then the fields are read from it in their order. Kept as the model
// that the streaming reader is held against: the same document or the same
// message for every text.
#include "TreeDocumentReader.h"

#include "console/Failures.h"
#include "console/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_set>
#include <vector>

namespace demotest {

using demo::DocumentError;
using demo::fromUtf8;
using demo::instanceNumberOf;
using demo::kDocumentFormat;
using demo::kDocumentVersion;
using demo::kFirstInstanceNumber;
using demo::kLastMarkupId;
using demo::StoredDocument;
using demo::StoredInstance;
using demo::StoredProperty;

namespace {

using nlohmann::json;

// Kept in 64 bits, so that the upper bound for nextMarkupId, kLargestMarkupId + 1, is computed in
// 64 bits.
constexpr std::int64_t kLargestMarkupId = kLastMarkupId;
// The first instance number is also the largest: the numbers run downwards, so checkLinks wants
// the next one below the smallest in use.
constexpr std::int64_t kLargestInstanceNumber = kFirstInstanceNumber;
// A review document nests five deep (the document, its instances, an instance,
// its properties, a property); anything deeper is no review document.
constexpr int kDeepestNesting = 5;

// The words for a value's kind in the "found ..." part of a message. All three number kinds read
// as "a number", so 1.5 where a whole number is needed gives "expected a whole number, found a
// number".
std::wstring typeName(const json& value)
{
    switch (value.type()) {
    case json::value_t::string:
        return L"a text";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        return L"a number";
    case json::value_t::boolean:
        return L"true or false";
    case json::value_t::array:
        return L"a list";
    case json::value_t::object:
        return L"an object";
    // Only null gets here in practice: JSON text gives no binary value, and a value is discarded
    // only when the callback returns false, which StrictReading does not do.
    default:
        return L"null";
    }
}

// Reads the fields of the document, each error naming the field's path.
class FieldReader {
public:
    // As this does not return, code after a failed check needs no branch of its own, and the
    // result of member() for a required field can be dereferenced at once.
    [[noreturn]] static void fail(const std::wstring& path, const std::wstring& message)
    {
        throw DocumentError(path + L": " + message);
    }

    // Returns a pointer into the tree, valid as long as the tree is, or nullptr for an optional
    // field that is missing. A field given as null is not missing: the caller gets a JSON null,
    // which then fails its type check.
    static const json* member(const json& object, const std::wstring& path, const char* key, bool required)
    {
        const auto found = object.find(key);
        if (found == object.end()) {
            if (required) {
                fail(path, L"expected the field \"" + fromUtf8(key) + L"\"");
            }
            return nullptr;
        }
        return &*found;
    }

    static std::wstring text(const json& value, const std::wstring& path)
    {
        if (!value.is_string()) {
            fail(path, L"expected a text, found " + typeName(value));
        }
        return fromUtf8(value.get_ref<const std::string&>());
    }

    // The bounds are inclusive, and highest must not be negative, because it is cast to unsigned
    // below.
    static std::int64_t integer(const json& value, const std::wstring& path, std::int64_t lowest, std::int64_t highest)
    {
        // True for signed and unsigned whole numbers, false for anything written with a fraction
        // or an exponent: 1.0 is refused.
        if (!value.is_number_integer()) {
            fail(path, L"expected a whole number, found " + typeName(value));
        }
        const std::wstring range =
            L"expected a number from " + std::to_wstring(lowest) + L" to " + std::to_wstring(highest);
        // Must come before the signed read: 18446744073709551615 would turn into -1 there, and the
        // message would name a number that the file does not hold. The message here gives the
        // range alone.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(highest)) {
            fail(path, range);
        }
        const std::int64_t number = value.get<std::int64_t>();
        // The parser stores numbers without a minus sign as unsigned, so one that is too high has
        // failed already; what this catches in a parsed file is a number that is too low, such as
        // version 0.
        if (number < lowest || number > highest) {
            fail(path, range + L", not " + std::to_wstring(number));
        }
        return number;
    }

    // The object's path is made only for a message: a document has millions of fields.
    template <class PathOf>
    static std::wstring textField(const json& object, const PathOf& pathOf, const char* key, bool required)
    {
        // A missing field is reported at the object (instances[0].properties[2]: expected the
        // field "name"), a field of the wrong type at the field itself
        // (instances[0].properties[2].name: expected a text). An optional field that is missing
        // comes back as an empty text, the same as one given as "".
        const auto found = object.find(key);
        if (found == object.end()) {
            if (required) {
                fail(pathOf(), L"expected the field \"" + fromUtf8(key) + L"\"");
            }
            return std::wstring();
        }
        if (!found->is_string()) {
            fail(pathOf() + L"." + fromUtf8(key), L"expected a text, found " + typeName(*found));
        }
        return fromUtf8(found->get_ref<const std::string&>());
    }

    // For callers that hold the path ready made. The lambda refers to path and is used only during
    // this call.
    static std::wstring textField(const json& object, const std::wstring& path, const char* key, bool required)
    {
        return textField(
            object, [&path] { return path; }, key, required);
    }
};

// The parameter instance is the path of the owning instance, not its id. The fields are read in a
// fixed order, so of several bad ones the first in this order is reported, wherever it stands in
// the file.
StoredProperty readProperty(const json& value, const std::wstring& instance, std::size_t at)
{
    const auto pathOf = [&] { return instance + L".properties[" + std::to_wstring(at) + L"]"; };
    if (!value.is_object()) {
        FieldReader::fail(pathOf(), L"expected an object, found " + typeName(value));
    }
    StoredProperty property;
    property.name = FieldReader::textField(value, pathOf, "name", true);
    property.value = FieldReader::textField(value, pathOf, "value", true);
    property.category = FieldReader::textField(value, pathOf, "category", true);
    property.type = FieldReader::textField(value, pathOf, "type", true);
    property.units = FieldReader::textField(value, pathOf, "units", false);
    return property;
}

// The order of the reads decides which message a text with several faults gets, so moving a read
// changes the result that the other reader is compared with. Fields not asked for here are passed
// over without a message.
StoredInstance readInstance(const json& value, const std::wstring& path)
{
    if (!value.is_object()) {
        FieldReader::fail(path, L"expected an object, found " + typeName(value));
    }
    StoredInstance instance;
    instance.instanceId = FieldReader::textField(value, path, "instanceId", true);
    // A missing id has thrown already, so an empty text here was given as "" in the file.
    if (instance.instanceId.empty()) {
        FieldReader::fail(path + L".instanceId", L"expected an instance id, not an empty text");
    }
    // Without the field, markupId stays unset, and checkLinks leaves the instance out of its
    // markup id checks.
    if (const json* id = FieldReader::member(value, path, "markupId", false)) {
        // The range is checked in 64 bits before the cast narrows the number to a MarkupId.
        instance.markupId = static_cast<MarkupId>(FieldReader::integer(*id, path + L".markupId", 1, kLargestMarkupId));
    }
    instance.name = FieldReader::textField(value, path, "name", false);
    instance.parent = FieldReader::textField(value, path, "parent", false);
    instance.renumberedFrom = FieldReader::textField(value, path, "renumberedFrom", false);
    // The list is required even when there are no properties; an empty list is accepted.
    const json& properties = *FieldReader::member(value, path, "properties", true);
    if (!properties.is_array()) {
        FieldReader::fail(path + L".properties", L"expected a list, found " + typeName(properties));
    }
    instance.properties.reserve(properties.size());
    for (std::size_t at = 0; at < properties.size(); ++at) {
        instance.properties.push_back(readProperty(properties[at], path, at));
    }
    return instance;
}

// Shared by the reading loop and checkLinks, so both name an instance alike; at counts from 0.
std::wstring instancePath(std::size_t at)
{
    return L"instances[" + std::to_wstring(at) + L"]";
}

// Ids are unique and the next ids collide with no stored one. A parent need not
// be in the file: a reply whose markup was deleted keeps its link.
void checkLinks(const StoredDocument& document)
{
    std::unordered_set<std::wstring> instanceIds;
    std::unordered_set<MarkupId> markupIds;
    instanceIds.reserve(document.instances.size());
    markupIds.reserve(document.instances.size());
    // With no markup ids in the document this stays 0, and any nextMarkupId from 1 up passes.
    std::int64_t largestMarkupId = 0;
    // One above the largest number, so that a document without numbered instances may still have
    // kLargestInstanceNumber as its next.
    std::int64_t smallestNumber = kLargestInstanceNumber + 1;
    for (std::size_t at = 0; at < document.instances.size(); ++at) {
        const StoredInstance& instance = document.instances[at];
        if (!instanceIds.insert(instance.instanceId).second) {
            FieldReader::fail(instancePath(at) + L".instanceId",
                              L"the instance id " + instance.instanceId + L" is held by an earlier instance too");
        }
        if (instance.markupId) {
            if (!markupIds.insert(*instance.markupId).second) {
                FieldReader::fail(instancePath(at) + L".markupId", L"markup id " + std::to_wstring(*instance.markupId) +
                                                                       L" is held by an earlier instance too");
            }
            largestMarkupId = std::max<std::int64_t>(largestMarkupId, *instance.markupId);
        }
        // Ids for which instanceNumberOf gives no number put no limit on nextInstanceNumber.
        if (const std::optional<long> number = instanceNumberOf(instance.instanceId)) {
            smallestNumber = std::min<std::int64_t>(smallestNumber, *number);
        }
    }
    // With the markup ids 3 and 7 stored, 8 passes and 7 is refused.
    if (document.nextMarkupId <= largestMarkupId) {
        FieldReader::fail(L"nextMarkupId", L"expected a number above the largest markup id " +
                                               std::to_wstring(largestMarkupId) + L", not " +
                                               std::to_wstring(document.nextMarkupId));
    }
    // The mirror of the check above, as these numbers fall: with 90 and 88 stored, 87 passes and
    // 88 is refused.
    if (document.nextInstanceNumber >= smallestNumber) {
        FieldReader::fail(L"nextInstanceNumber", L"expected a number below the smallest instance number " +
                                                     std::to_wstring(smallestNumber) + L", not " +
                                                     std::to_wstring(document.nextInstanceNumber));
    }
}

// Where the parser is, as a field path ("instances[2].properties[0].name"), and
// the checks that the parser's own tree cannot make afterwards: a key given twice
// in one object, a NUL inside a text or a key (the toolkit's texts end there),
// nesting deeper than a review document has.
class StrictReading {
public:
    // Called by the parser at each event, in the order of the text. It refuses by throwing;
    // returning true keeps the value in the tree.
    bool operator()(int depth, json::parse_event_t event, json& parsed)
    {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            // The outermost container has depth 0, so depths 0 to 4 are the five levels allowed
            // and a container at depth 5 is refused. The check comes before the push, so the path
            // names the place where that container stands.
            if (depth >= kDeepestNesting) {
                FieldReader::fail(path(), L"expected at most " + std::to_wstring(kDeepestNesting) +
                                              L" levels of nesting, as a review document has");
            }
            frames_.push_back(Frame{event == json::parse_event_t::object_start, {}, {}, {}, 0});
            break;
        case json::parse_event_t::key: {
            const std::string& key = parsed.get_ref<const std::string&>();
            Frame& frame = frames_.back();
            // Set before the duplicate check, so that its message names the repeated field.
            frame.key = key;
            if (key.find('\0') != std::string::npos) {
                FieldReader::fail(path(), L"expected a field name without a NUL character");
            }
            if (!frame.addKey(key)) {
                FieldReader::fail(path(), L"the field is given twice in one object; expected it once");
            }
            break;
        }
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            // The closed container is itself an element of the one around it, so its frame must go
            // first; then elementDone moves the index of the enclosing list.
            frames_.pop_back();
            elementDone();
            break;
        case json::parse_event_t::value:
            // A raw NUL byte was refused before parsing, so only one written as an escape can turn
            // up here.
            if (parsed.is_string() && parsed.get_ref<const std::string&>().find('\0') != std::string::npos) {
                FieldReader::fail(path(), L"expected a text without a NUL character (\\u0000)");
            }
            // Counted after the check, so that a message still carries this element's index and
            // not the next one's.
            elementDone();
            break;
        }
        return true;
    }

private:
    // One open object or list. Objects use the keys, lists use index, which is the 0-based place
    // of the element being read.
    struct Frame {
        bool object;
        // The keys of the object so far: a few looked through, many hashed.
        std::vector<std::string> fewKeys;
        std::unordered_set<std::string> manyKeys;
        std::string key;
        std::size_t index;

        // Returns false when the object has the key already. Up to 16 keys are searched one by
        // one; the 17th different key copies them all to the hash set, which alone is consulted
        // from then on.
        bool addKey(const std::string& added)
        {
            constexpr std::size_t kFewKeys = 16;
            // An empty set means that the object has not outgrown the short list.
            if (manyKeys.empty()) {
                if (std::find(fewKeys.begin(), fewKeys.end(), added) != fewKeys.end()) {
                    return false;
                }
                if (fewKeys.size() < kFewKeys) {
                    fewKeys.push_back(added);
                    return true;
                }
                manyKeys.insert(fewKeys.begin(), fewKeys.end());
            }
            return manyKeys.insert(added).second;
        }
        // Tells an object whose first key is still to come from one whose key is the empty text,
        // which key alone cannot show.
        bool anyKey() const { return !fewKeys.empty() || !manyKeys.empty(); }
    };

    // Does nothing in an object, where the key names the place, nor after the outermost value,
    // when no frame is left.
    void elementDone()
    {
        if (!frames_.empty() && !frames_.back().object) {
            ++frames_.back().index;
        }
    }

    // Joins the frames from the outside in: key instances, index 2, key properties, index 0 and
    // key name give "instances[2].properties[0].name". An object that has no key yet adds nothing.
    std::wstring path() const
    {
        std::wstring where;
        for (const Frame& frame : frames_) {
            if (frame.object) {
                if (frame.anyKey()) {
                    where += (where.empty() ? L"" : L".") + fromUtf8(frame.key);
                }
            } else {
                where += L"[" + std::to_wstring(frame.index) + L"]";
            }
        }
        return where.empty() ? std::wstring(L"the document") : where;
    }

    // The containers open now, outermost first; the nesting check keeps them to kDeepestNesting at
    // most.
    std::vector<Frame> frames_;
};

// "line 3, column 7" of the byte at offset (0-based) in the text.
std::wstring placeOf(std::string_view text, std::size_t offset)
{
    // An offset past the end counts as the end, which the message for a truncated file relies on.
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    const std::size_t lineStart = before.find_last_of('\n');
    const std::size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
    return L"line " + std::to_wstring(line) + L", column " + std::to_wstring(column);
}

// The library's message without its "[json.exception.parse_error.101] parse error at line 1, column 2: " lead.
std::wstring detailOf(const json::exception& error)
{
    std::string message = error.what();
    if (message.starts_with("[json.exception.")) {
        const std::size_t lead = message.find("] ");
        message.erase(0, lead == std::string::npos ? 0 : lead + 2);
    }
    // Searched only after the bracketed lead is gone. The cut below is limited to parse errors, so
    // that other messages keep a colon of their own and the words before it.
    const std::size_t colon = message.find(": ");
    if (message.starts_with("parse error") && colon != std::string::npos) {
        message.erase(0, colon + 2);
    }
    // The library quotes the bytes it read, which need not be UTF-8.
    return fromUtf8(message);
}

} // namespace

// Works in stages, and the first to fail gives the message: the raw bytes, the whole parse with
// StrictReading, format and version, the fields, and last the links between instances. A repeated
// key near the end of the file is therefore reported before a wrong format at its start.
demo::StoredDocument readDocumentAsTree(std::string_view text)
{
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        throw DocumentError(L"the file is empty; expected a review document");
    }
    // The parser takes a NUL byte for the end of its input, so a document
    // followed by a NUL and anything at all would read as the document alone.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw DocumentError(L"the file holds a NUL byte at " + placeOf(text, nul) +
                            L"; expected JSON text, which has none (after the document's end neither)");
    }
    json whole;
    try {
        // The parser holds its callback as a std::function; std::ref makes it call this object and
        // not a copy, so strict must live until the parse is over.
        StrictReading strict;
        whole = json::parse(text, std::ref(strict));
    } catch (const json::parse_error& error) {
        // The byte in the error counts from 1, and reading past the end counts too: for the 6
        // bytes {"a":1 it is 7, which marks a file that stops early. This handler has to stand
        // before the one for json::exception, the base class of parse_error.
        if (error.byte > text.size()) {
            throw DocumentError(L"the file ends early, at " + placeOf(text, text.size()) + L" (truncated?): " +
                                detailOf(error));
        }
        throw DocumentError(L"the file is not valid JSON at " + placeOf(text, error.byte == 0 ? 0 : error.byte - 1) +
                            L": " + detailOf(error));
    } catch (const json::exception& error) {
        // A number beyond what a double holds, and whatever else the library may refuse.
        throw DocumentError(L"the file cannot be read as JSON: " + detailOf(error));
    }
    if (!whole.is_object()) {
        throw DocumentError(L"expected a review document (an object with \"format\": \"tessel-review\"), found " +
                            typeName(whole));
    }
    // Asked for as optional, so that a missing format and a wrong one get the same message.
    const json* format = FieldReader::member(whole, L"the document", "format", false);
    if (!format || !format->is_string() || format->get_ref<const std::string&>() != kDocumentFormat) {
        throw DocumentError(L"format: expected \"tessel-review\"; the file is not a review document of this host");
    }
    const std::int64_t version = FieldReader::integer(*FieldReader::member(whole, L"the document", "version", true),
                                                      L"version", 1, std::numeric_limits<std::int32_t>::max());
    // Tested before the other fields are read, so that a newer file is refused for its version and
    // not for a field it may lay out differently.
    if (version > kDocumentVersion) {
        throw DocumentError(L"version: the file has format version " + std::to_wstring(version) +
                            L", written by a newer review host; this one reads version " +
                            std::to_wstring(kDocumentVersion) + L" and older");
    }
    StoredDocument document;
    // One beyond the last markup id, and 0 for the instance numbers: every id is used.
    document.nextMarkupId = FieldReader::integer(*FieldReader::member(whole, L"the document", "nextMarkupId", true),
                                                 L"nextMarkupId", 1, kLargestMarkupId + 1);
    document.nextInstanceNumber =
        FieldReader::integer(*FieldReader::member(whole, L"the document", "nextInstanceNumber", true),
                             L"nextInstanceNumber", 0, kLargestInstanceNumber);
    const json& instances = *FieldReader::member(whole, L"the document", "instances", true);
    if (!instances.is_array()) {
        FieldReader::fail(L"instances", L"expected a list, found " + typeName(instances));
    }
    document.instances.reserve(instances.size());
    for (std::size_t at = 0; at < instances.size(); ++at) {
        document.instances.push_back(readInstance(instances[at], instancePath(at)));
    }
    // Needs all instances and both next numbers, so a bad field in a late instance is reported
    // before a duplicate id in an early one.
    checkLinks(document);
    return document;
}

} // namespace demotest
