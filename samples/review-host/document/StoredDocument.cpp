// The saved review document as JSON, written and read back.
#include "document/StoredDocument.h"

#include "console/Failures.h"
#include "console/Text.h"

#include "Tessel.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

namespace demo {

namespace {

using nlohmann::json;

constexpr std::wstring_view kInstanceIdPrefix = TESSEL_INSTANCE_ID_PREFIX;
// Both limits are held in 64 bits, as the checks below add one to them. Instance numbers count
// down, so the first one is the largest.
constexpr std::int64_t kLargestMarkupId = kLastMarkupId;
constexpr std::int64_t kLargestInstanceNumber = kFirstInstanceNumber;
// A review document nests five deep (the document, its instances, an instance,
// its properties, a property); anything deeper is no review document.
constexpr int kDeepestNesting = 5;

[[noreturn]] void fail(const std::wstring& path, const std::wstring& message)
{
    throw DocumentError(path + L": " + message);
}

// A field's value as the reader keeps it until the object that holds it is complete:
// a text or a number as it stands, a list or an object by its kind alone.
struct Field {
    enum class Kind { Missing, Text, Integer, Unsigned, Float, Boolean, Null, List, Object };

    Kind kind = Kind::Missing;
    std::string text;
    std::int64_t integer = 0;
    std::uint64_t whole = 0;

    bool present() const { return kind != Kind::Missing; }
};

std::wstring typeName(Field::Kind kind)
{
    switch (kind) {
    case Field::Kind::Text:
        return L"a text";
    case Field::Kind::Integer:
    case Field::Kind::Unsigned:
    case Field::Kind::Float:
        return L"a number";
    case Field::Kind::Boolean:
        return L"true or false";
    case Field::Kind::List:
        return L"a list";
    case Field::Kind::Object:
        return L"an object";
    default:
        return L"null";
    }
}

// The checks of one field, each failure naming the field's path. The object's
// path is made only for a message: a document has millions of fields.
template <class PathOf>
void require(const Field& field, const PathOf& pathOf, const char* key)
{
    if (!field.present()) {
        fail(pathOf(), L"expected the field \"" + fromUtf8(key) + L"\"");
    }
}

template <class PathOf>
std::wstring textOf(const Field& field, const PathOf& pathOf, const char* key, bool required)
{
    if (!field.present()) {
        if (required) {
            require(field, pathOf, key);
        }
        return std::wstring();
    }
    if (field.kind != Field::Kind::Text) {
        fail(pathOf() + L"." + fromUtf8(key), L"expected a text, found " + typeName(field.kind));
    }
    return fromUtf8(field.text);
}

std::int64_t integerOf(const Field& field, const std::wstring& path, std::int64_t lowest, std::int64_t highest)
{
    if (field.kind != Field::Kind::Integer && field.kind != Field::Kind::Unsigned) {
        fail(path, L"expected a whole number, found " + typeName(field.kind));
    }
    const std::wstring range =
        L"expected a number from " + std::to_wstring(lowest) + L" to " + std::to_wstring(highest);
    if (field.kind == Field::Kind::Unsigned && field.whole > static_cast<std::uint64_t>(highest)) {
        fail(path, range);
    }
    const std::int64_t number =
        field.kind == Field::Kind::Unsigned ? static_cast<std::int64_t>(field.whole) : field.integer;
    if (number < lowest || number > highest) {
        fail(path, range + L", not " + std::to_wstring(number));
    }
    return number;
}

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
    std::int64_t largestMarkupId = 0;
    std::int64_t smallestNumber = kLargestInstanceNumber + 1;
    for (std::size_t at = 0; at < document.instances.size(); ++at) {
        const StoredInstance& instance = document.instances[at];
        if (!instanceIds.insert(instance.instanceId).second) {
            fail(instancePath(at) + L".instanceId",
                 L"the instance id " + instance.instanceId + L" is held by an earlier instance too");
        }
        if (instance.markupId) {
            if (!markupIds.insert(*instance.markupId).second) {
                fail(instancePath(at) + L".markupId",
                     L"markup id " + std::to_wstring(*instance.markupId) + L" is held by an earlier instance too");
            }
            largestMarkupId = std::max<std::int64_t>(largestMarkupId, *instance.markupId);
        }
        if (const std::optional<long> number = instanceNumberOf(instance.instanceId)) {
            smallestNumber = std::min<std::int64_t>(smallestNumber, *number);
        }
    }
    if (document.nextMarkupId <= largestMarkupId) {
        fail(L"nextMarkupId", L"expected a number above the largest markup id " + std::to_wstring(largestMarkupId) +
                                  L", not " + std::to_wstring(document.nextMarkupId));
    }
    if (document.nextInstanceNumber >= smallestNumber) {
        fail(L"nextInstanceNumber", L"expected a number below the smallest instance number " +
                                        std::to_wstring(smallestNumber) + L", not " +
                                        std::to_wstring(document.nextInstanceNumber));
    }
}

// Where the parser is, as a field path ("instances[2].properties[0].name"), and
// the checks that the fields' own checks cannot make: a key given twice in one
// object, a NUL inside a text or a key (the toolkit's texts end there), nesting
// deeper than a review document has. Each fails at once, where the text has it.
class Nesting {
public:
    std::size_t depth() const { return depth_; }
    bool inList() const { return depth_ != 0 && !frames_[depth_ - 1].object; }
    // The index of the element being read in the list that is open at that level (0 for the outermost).
    std::size_t indexAt(std::size_t level) const { return frames_[level].index; }
    const std::string& key() const { return frames_[depth_ - 1].key; }

    void open(bool object)
    {
        if (depth_ >= kDeepestNesting) {
            fail(path(), L"expected at most " + std::to_wstring(kDeepestNesting) +
                             L" levels of nesting, as a review document has");
        }
        // The frames stay allocated: a document opens and closes millions of objects.
        if (depth_ == frames_.size()) {
            frames_.emplace_back();
        }
        frames_[depth_].reset(object);
        ++depth_;
    }

    void close()
    {
        --depth_;
        elementDone();
    }

    void key(const std::string& key)
    {
        Frame& frame = frames_[depth_ - 1];
        frame.key = key;
        if (key.find('\0') != std::string::npos) {
            fail(path(), L"expected a field name without a NUL character");
        }
        if (!frame.addKey(key)) {
            fail(path(), L"the field is given twice in one object; expected it once");
        }
    }

    void value() { elementDone(); }

    void text(const std::string& text) const
    {
        if (text.find('\0') != std::string::npos) {
            fail(path(), L"expected a text without a NUL character (\\u0000)");
        }
    }

private:
    struct Frame {
        bool object = false;
        // The keys of the object so far: a few looked through, many hashed.
        std::vector<std::string> fewKeys;
        std::size_t fewKeyCount = 0;
        std::unordered_set<std::string> manyKeys;
        std::string key;
        std::size_t index = 0;

        void reset(bool isObject)
        {
            object = isObject;
            fewKeyCount = 0;
            manyKeys.clear();
            key.clear();
            index = 0;
        }

        bool addKey(const std::string& added)
        {
            constexpr std::size_t kFewKeys = 16;
            if (manyKeys.empty()) {
                const auto few = fewKeys.begin() + static_cast<std::ptrdiff_t>(fewKeyCount);
                if (std::find(fewKeys.begin(), few, added) != few) {
                    return false;
                }
                if (fewKeyCount < kFewKeys) {
                    if (fewKeyCount == fewKeys.size()) {
                        fewKeys.push_back(added);
                    } else {
                        fewKeys[fewKeyCount] = added;
                    }
                    ++fewKeyCount;
                    return true;
                }
                manyKeys.insert(fewKeys.begin(), few);
            }
            return manyKeys.insert(added).second;
        }
        bool anyKey() const { return fewKeyCount != 0 || !manyKeys.empty(); }
    };

    void elementDone()
    {
        if (inList()) {
            ++frames_[depth_ - 1].index;
        }
    }

    std::wstring path() const
    {
        std::wstring where;
        for (std::size_t at = 0; at < depth_; ++at) {
            const Frame& frame = frames_[at];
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

    std::vector<Frame> frames_;
    std::size_t depth_ = 0;
};

// The document read as the parser goes, without a tree of the whole text: a
// document of a hundred thousand markups is millions of values. The checks of
// the fields run in a fixed order, whatever order the file gives them in: the
// document's own fields, then each instance in turn (its own fields, then its
// properties). A field's failure waits for the end of the text, so that a text
// that is no JSON is told as such first.
class DocumentReading {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    bool null() { return scalar(Field::Kind::Null); }
    // Numbers arrive from the parser in one of three forms; the checks take the first two as whole numbers.
    bool boolean(bool) { return scalar(Field::Kind::Boolean); }
    bool number_float(number_float_t, const string_t&) { return scalar(Field::Kind::Float); }
    bool number_integer(number_integer_t value)
    {
        if (Field* field = target(Field::Kind::Integer)) {
            field->kind = Field::Kind::Integer;
            field->integer = value;
        }
        nesting_.value();
        return true;
    }
    bool number_unsigned(number_unsigned_t value)
    {
        if (Field* field = target(Field::Kind::Unsigned)) {
            field->kind = Field::Kind::Unsigned;
            field->whole = value;
        }
        nesting_.value();
        return true;
    }
    bool string(string_t& value)
    {
        nesting_.text(value);
        if (Field* field = target(Field::Kind::Text)) {
            field->kind = Field::Kind::Text;
            field->text = value;
        }
        nesting_.value();
        return true;
    }
    // A review document holds no binary values; JSON text has none.
    bool binary(binary_t&) { return scalar(Field::Kind::Null); }

    bool start_object(std::size_t) { return start(true); }
    bool start_array(std::size_t) { return start(false); }
    bool end_object() { return end(); }
    bool end_array() { return end(); }

    bool key(string_t& key)
    {
        nesting_.key(key);
        return true;
    }

    // The library's own exception, as its parser without a handler throws it.
    template <class Exception>
    [[noreturn]] bool parse_error(std::size_t, const std::string&, const Exception& error)
    {
        throw error;
    }

    // The document, once the whole text has been read; throws DocumentError for a field that fails its check.
    StoredDocument finish()
    {
        if (rootKind_ != Field::Kind::Object) {
            throw DocumentError(L"expected a review document (an object with \"format\": \"tessel-review\"), found " +
                                typeName(rootKind_));
        }
        if (format_.kind != Field::Kind::Text || format_.text != kDocumentFormat) {
            throw DocumentError(L"format: expected \"tessel-review\"; the file is not a review document of this host");
        }
        const auto documentPath = [] { return std::wstring(L"the document"); };
        require(version_, documentPath, "version");
        const std::int64_t version = integerOf(version_, L"version", 1, std::numeric_limits<std::int32_t>::max());
        if (version > kDocumentVersion) {
            throw DocumentError(L"version: the file has format version " + std::to_wstring(version) +
                                L", written by a newer review host; this one reads version " +
                                std::to_wstring(kDocumentVersion) + L" and older");
        }
        // One beyond the last markup id, and 0 for the instance numbers: every id is used.
        require(nextMarkupId_, documentPath, "nextMarkupId");
        document_.nextMarkupId = integerOf(nextMarkupId_, L"nextMarkupId", 1, kLargestMarkupId + 1);
        require(nextInstanceNumber_, documentPath, "nextInstanceNumber");
        document_.nextInstanceNumber = integerOf(nextInstanceNumber_, L"nextInstanceNumber", 0, kLargestInstanceNumber);
        require(instances_, documentPath, "instances");
        if (instances_.kind != Field::Kind::List) {
            fail(L"instances", L"expected a list, found " + typeName(instances_.kind));
        }
        if (instanceFailure_) {
            throw DocumentError(*instanceFailure_);
        }
        checkLinks(document_);
        return std::move(document_);
    }

private:
    // What the value being read is to the document.
    enum class Place { Root, DocumentField, Instance, InstanceField, Properties, Property, PropertyField, Other };

    // The instance being read, its fields kept until it is complete. The fields'
    // texts keep their buffers from one instance to the next.
    struct InstanceFields {
        Field instanceId;
        Field markupId;
        Field name;
        Field parent;
        Field renumberedFrom;
        Field properties;
        std::vector<StoredProperty> read;
        // The first property that fails its check, as its message.
        std::optional<std::wstring> propertyFailure;

        void reset()
        {
            for (Field* field : {&instanceId, &markupId, &name, &parent, &renumberedFrom, &properties}) {
                field->kind = Field::Kind::Missing;
            }
            read.clear();
            propertyFailure.reset();
        }
    };

    struct PropertyFields {
        Field name;
        Field value;
        Field category;
        Field type;
        Field units;

        void reset()
        {
            for (Field* field : {&name, &value, &category, &type, &units}) {
                field->kind = Field::Kind::Missing;
            }
        }
    };

    // Where the next value goes, from the containers open around it.
    Place place()
    {
        switch (nesting_.depth()) {
        case 0:
            return Place::Root;
        case 1:
            return inDocument_ && documentField(nesting_.key()) ? Place::DocumentField : Place::Other;
        case 2:
            return inInstances_ ? Place::Instance : Place::Other;
        case 3:
            return inInstance_ ? (nesting_.key() == "properties" ? Place::Properties : Place::InstanceField)
                               : Place::Other;
        case 4:
            return inProperties_ ? Place::Property : Place::Other;
        case 5:
            return inProperty_ ? Place::PropertyField : Place::Other;
        default:
            return Place::Other;
        }
    }

    Field* documentField(const std::string& key)
    {
        if (key == "format") {
            return &format_;
        }
        if (key == "version") {
            return &version_;
        }
        if (key == "nextMarkupId") {
            return &nextMarkupId_;
        }
        if (key == "nextInstanceNumber") {
            return &nextInstanceNumber_;
        }
        if (key == "instances") {
            return &instances_;
        }
        return nullptr;
    }

    Field* instanceField(const std::string& key)
    {
        if (key == "instanceId") {
            return &instance_.instanceId;
        }
        if (key == "markupId") {
            return &instance_.markupId;
        }
        if (key == "name") {
            return &instance_.name;
        }
        if (key == "parent") {
            return &instance_.parent;
        }
        if (key == "renumberedFrom") {
            return &instance_.renumberedFrom;
        }
        if (key == "properties") {
            return &instance_.properties;
        }
        return nullptr;
    }

    Field* propertyField(const std::string& key)
    {
        if (key == "name") {
            return &property_.name;
        }
        if (key == "value") {
            return &property_.value;
        }
        if (key == "category") {
            return &property_.category;
        }
        if (key == "type") {
            return &property_.type;
        }
        if (key == "units") {
            return &property_.units;
        }
        return nullptr;
    }

    // The field that a value of that kind at this place fills, or null for a value the document does not read.
    Field* target(Field::Kind kind)
    {
        switch (place()) {
        case Place::Root:
            rootKind_ = kind;
            return nullptr;
        case Place::DocumentField:
            return documentField(nesting_.key());
        case Place::InstanceField:
        case Place::Properties:
            return instanceField(nesting_.key());
        case Place::PropertyField:
            return propertyField(nesting_.key());
        case Place::Instance:
            instanceNotAnObject(kind);
            return nullptr;
        case Place::Property:
            propertyNotAnObject(kind);
            return nullptr;
        default:
            return nullptr;
        }
    }

    bool scalar(Field::Kind kind)
    {
        if (Field* field = target(kind)) {
            field->kind = kind;
        }
        nesting_.value();
        return true;
    }

    bool start(bool object)
    {
        const Place at = place();
        const Field::Kind kind = object ? Field::Kind::Object : Field::Kind::List;
        if (at == Place::Root) {
            rootKind_ = kind;
            inDocument_ = object;
        } else if (at == Place::Instance && object) {
            instance_.reset();
            inInstance_ = true;
        } else if (at == Place::Property && object) {
            property_.reset();
            inProperty_ = true;
        } else if (Field* field = target(kind)) {
            field->kind = kind;
        }
        // A list in the document's "instances" and in an instance's "properties" is read element by element.
        const bool instances = at == Place::DocumentField && inDocument_ && !object && nesting_.key() == "instances";
        const bool properties = at == Place::Properties && !object;
        nesting_.open(object);
        inInstances_ = inInstances_ || instances;
        inProperties_ = inProperties_ || properties;
        return true;
    }

    bool end()
    {
        switch (nesting_.depth()) {
        case 2:
            inInstances_ = false;
            break;
        case 3:
            if (inInstance_) {
                instanceDone();
                inInstance_ = false;
            }
            break;
        case 4:
            inProperties_ = false;
            break;
        case 5:
            if (inProperty_) {
                propertyDone();
                inProperty_ = false;
            }
            break;
        default:
            break;
        }
        nesting_.close();
        return true;
    }

    // The levels of the lists of instances and of properties, whose indexes name the element being read.
    static constexpr std::size_t kInstancesLevel = 1;
    static constexpr std::size_t kPropertiesLevel = 3;

    std::size_t instanceIndex() const { return nesting_.indexAt(kInstancesLevel); }

    // An element of "instances" that is no object: it fails in its turn, as the instance it stands for.
    void instanceNotAnObject(Field::Kind kind)
    {
        if (!instanceFailure_) {
            instanceFailure_ = instancePath(instanceIndex()) + L": expected an object, found " + typeName(kind);
        }
    }

    void propertyNotAnObject(Field::Kind kind)
    {
        if (!instance_.propertyFailure) {
            instance_.propertyFailure = instancePath(instanceIndex()) + L".properties[" +
                                        std::to_wstring(nesting_.indexAt(kPropertiesLevel)) +
                                        L"]: expected an object, found " + typeName(kind);
        }
    }

    void propertyDone()
    {
        // After a failure the document is refused: what follows is only read to the end of the text.
        if (instance_.propertyFailure || instanceFailure_) {
            return;
        }
        const std::size_t at = nesting_.indexAt(kPropertiesLevel);
        const auto pathOf = [&] {
            return instancePath(instanceIndex()) + L".properties[" + std::to_wstring(at) + L"]";
        };
        try {
            StoredProperty property;
            property.name = textOf(property_.name, pathOf, "name", true);
            property.value = textOf(property_.value, pathOf, "value", true);
            property.category = textOf(property_.category, pathOf, "category", true);
            property.type = textOf(property_.type, pathOf, "type", true);
            property.units = textOf(property_.units, pathOf, "units", false);
            instance_.read.push_back(std::move(property));
        } catch (const DocumentError& error) {
            instance_.propertyFailure = error.message();
        }
    }

    void instanceDone()
    {
        if (instanceFailure_) {
            return;
        }
        const std::wstring path = instancePath(instanceIndex());
        const auto pathOf = [&path]() -> const std::wstring& { return path; };
        StoredInstance instance;
        try {
            instance.instanceId = textOf(instance_.instanceId, pathOf, "instanceId", true);
            if (instance.instanceId.empty()) {
                fail(path + L".instanceId", L"expected an instance id, not an empty text");
            }
            if (instance_.markupId.present()) {
                instance.markupId =
                    static_cast<MarkupId>(integerOf(instance_.markupId, path + L".markupId", 1, kLargestMarkupId));
            }
            instance.name = textOf(instance_.name, pathOf, "name", false);
            instance.parent = textOf(instance_.parent, pathOf, "parent", false);
            instance.renumberedFrom = textOf(instance_.renumberedFrom, pathOf, "renumberedFrom", false);
            require(instance_.properties, pathOf, "properties");
            if (instance_.properties.kind != Field::Kind::List) {
                fail(path + L".properties", L"expected a list, found " + typeName(instance_.properties.kind));
            }
            if (instance_.propertyFailure) {
                throw DocumentError(*instance_.propertyFailure);
            }
        } catch (const DocumentError& error) {
            instanceFailure_ = error.message();
            return;
        }
        // A list of its own length: the reader's list keeps its room for the next instance, and the
        // document's lists are all of their exact sizes, whatever the growth steps of a list are.
        instance.properties.reserve(instance_.read.size());
        std::move(instance_.read.begin(), instance_.read.end(), std::back_inserter(instance.properties));
        document_.instances.push_back(std::move(instance));
    }

    Nesting nesting_;
    Field::Kind rootKind_ = Field::Kind::Missing;
    bool inDocument_ = false;
    bool inInstances_ = false;
    bool inInstance_ = false;
    bool inProperties_ = false;
    bool inProperty_ = false;
    Field format_;
    Field version_;
    Field nextMarkupId_;
    Field nextInstanceNumber_;
    Field instances_;
    InstanceFields instance_;
    PropertyFields property_;
    StoredDocument document_;
    // The first instance that fails its check, as its message.
    std::optional<std::wstring> instanceFailure_;
};

// "line 3, column 7" of the byte at offset (0-based) in the text.
std::wstring placeOf(std::string_view text, std::size_t offset)
{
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
    // The lead is cut in two steps, and each leaves a message of another shape alone. readDocument
    // gives the place of a parse error itself through placeOf, so the library's would be a second
    // one.
    std::string message = error.what();
    if (message.starts_with("[json.exception.")) {
        const std::size_t lead = message.find("] ");
        message.erase(0, lead == std::string::npos ? 0 : lead + 2);
    }
    const std::size_t colon = message.find(": ");
    if (message.starts_with("parse error") && colon != std::string::npos) {
        message.erase(0, colon + 2);
    }
    // The library quotes the bytes it read, which need not be UTF-8.
    return fromUtf8(message);
}

} // namespace

std::optional<long> instanceNumberOf(std::wstring_view instanceId)
{
    // At most ten digits may follow the prefix, enough for 2147483647 and too few to overflow the
    // 64-bit sum below.
    if (!instanceId.starts_with(kInstanceIdPrefix) || instanceId.size() == kInstanceIdPrefix.size() ||
        instanceId.size() > kInstanceIdPrefix.size() + 10) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    for (const wchar_t digit : instanceId.substr(kInstanceIdPrefix.size())) {
        if (digit < L'0' || digit > L'9') {
            return std::nullopt;
        }
        number = number * 10 + (digit - L'0');
    }
    // Zero as a next number means that every id is used, so no id carries it; 2147483648 has ten
    // digits but lies above the range. Leading zeros pass: 0007 gives 7.
    if (number == 0 || number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<long>(number);
}

// Puts no bound on the number; instanceNumberOf reads back only 1 to 2147483647.
std::wstring instanceIdText(std::int64_t number)
{
    return std::wstring(kInstanceIdPrefix) + std::to_wstring(number);
}

namespace {

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped, the rest as it is.
// Characters that need no escape are copied in runs, not one by one.
void appendString(std::string& out, const std::wstring& text)
{
    out += '"';
    const std::string bytes = toUtf8(text);
    std::size_t run = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) {
            continue;
        }
        out.append(bytes, run, at - run);
        run = at + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        }
        }
    }
    out.append(bytes, run, std::string::npos);
    out += '"';
}

// The key goes out unescaped, so it has to be plain text, as the callers' literals are. last
// leaves out the comma, which JSON does not allow after the final field of an object.
void appendField(std::string& out, const char* indent, const char* key, const std::wstring& text, bool last = false)
{
    out += indent;
    out += '"';
    out += key;
    out += "\": ";
    appendString(out, text);
    out += last ? "\n" : ",\n";
}

} // namespace

// Written as it goes rather than through the library's tree: a document of a
// hundred thousand markups is written in one pass over its texts.
std::string writeDocument(const StoredDocument& document)
{
    std::string out = "{\n  \"format\": \"";
    out += kDocumentFormat;
    out += "\",\n  \"version\": " + std::to_string(kDocumentVersion) +
           ",\n  \"nextMarkupId\": " + std::to_string(document.nextMarkupId) +
           ",\n  \"nextInstanceNumber\": " + std::to_string(document.nextInstanceNumber) + ",\n  \"instances\": [";
    for (std::size_t at = 0; at < document.instances.size(); ++at) {
        const StoredInstance& stored = document.instances[at];
        out += at == 0 ? "\n    {\n" : ",\n    {\n";
        appendField(out, "      ", "instanceId", stored.instanceId);
        if (stored.markupId) {
            out += "      \"markupId\": " + std::to_string(*stored.markupId) + ",\n";
        }
        if (!stored.name.empty()) {
            appendField(out, "      ", "name", stored.name);
        }
        if (!stored.parent.empty()) {
            appendField(out, "      ", "parent", stored.parent);
        }
        if (!stored.renumberedFrom.empty()) {
            appendField(out, "      ", "renumberedFrom", stored.renumberedFrom);
        }
        out += "      \"properties\": [";
        for (std::size_t property = 0; property < stored.properties.size(); ++property) {
            const StoredProperty& held = stored.properties[property];
            out += property == 0 ? "\n        {\n" : ",\n        {\n";
            appendField(out, "          ", "name", held.name);
            appendField(out, "          ", "value", held.value);
            appendField(out, "          ", "category", held.category);
            appendField(out, "          ", "type", held.type);
            appendField(out, "          ", "units", held.units, true);
            out += "        }";
        }
        out += stored.properties.empty() ? "]\n    }" : "\n      ]\n    }";
    }
    out += document.instances.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

StoredDocument readDocument(std::string_view text)
{
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        throw DocumentError(L"the file is empty; expected a review document");
    }
    // The parser takes a NUL byte for the end of its input, so a document
    // followed by a NUL and anything at all would read as the document alone.
    // JSON has no place for a raw NUL: inside a text it is written \u0000.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw DocumentError(L"the file holds a NUL byte at " + placeOf(text, nul) +
                            L"; expected JSON text, which has none (after the document's end neither)");
    }
    DocumentReading reading;
    try {
        json::sax_parse(text, &reading);
    } catch (const json::parse_error& error) {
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
    return reading.finish();
}

} // namespace demo
