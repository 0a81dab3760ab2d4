// The document's markups as W3C Web Annotations in JSON-LD.
#include "report/AnnotationExport.h"

#include "console/Text.h"
#include "document/RecordProperties.h"

#include <nlohmann/json.hpp>

#include <unordered_set>

namespace demo {

namespace {

using json = nlohmann::ordered_json;

constexpr std::wstring_view kExtension = L".jsonld";

// The text with every byte of its UTF-8 form outside the unreserved
// characters of RFC 3986 percent-encoded, as a URN's specific part.
std::string percentEncoded(std::wstring_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : toUtf8(std::wstring(text))) {
        // The cast matters where char is signed: a byte from 0x80 up would be negative there, and
        // its shift by four would index before kHex. The two bytes of é, C3 A9, come out as
        // "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    return encoded;
}

// A stored stamp is UTC without a zone: the model's date-time gets the Z. A
// text of another form is no date-time, and goes under a field of our own.
void putStamp(json& annotation, const char* name, const std::wstring& stamp)
{
    if (record::isStoredStamp(stamp)) {
        annotation[name] = toUtf8(stamp) + "Z";
    } else {
        annotation[std::string(kRecordPrefix) + ":" + name] = toUtf8(stamp);
    }
}

json textualBody(const char* purpose, const std::wstring& value)
{
    return {{"type", "TextualBody"}, {"purpose", purpose}, {"format", "text/plain"}, {"value", toUtf8(value)}};
}

std::string field(const char* name)
{
    return std::string(kRecordPrefix) + ":" + name;
}

// The caller passes only instances with a markup id, as it is dereferenced below. The set holds
// the instance ids of all such instances, so it tells whether a parent has an annotation to point
// to.
json annotation(const StoredInstance& instance, const std::unordered_set<std::wstring>& exported)
{
    const auto value = [&](std::wstring_view name) { return record::valueOf(instance, name); };
    const std::wstring storedParent = value(record::kParentId);
    // A reply targets its parent's annotation; one whose parent is not
    // exported targets its view as any markup does, and keeps the parent's id
    // under a field of our own.
    const bool reply = !storedParent.empty() && exported.contains(storedParent);
    // From here on an empty parent means "not a reply": it decides the motivation, the form of the
    // target and where the view goes.
    const std::wstring parent = reply ? storedParent : std::wstring();
    json body = json::array(
        {textualBody(kDescribing, value(record::kLabel)), textualBody(kCommenting, value(record::kHistory)),
         textualBody(kAssessing, value(record::kStatus)), textualBody(kTagging, value(record::kMarkupType))});
    json annotation = {
        {"@context", json::array({kAnnotationContext, {{kRecordPrefix, kRecordNamespace}}})},
        {"id", toUtf8(annotationId(instance.instanceId))},
        {"type", "Annotation"},
        {"motivation", parent.empty() ? kCommenting : kReplying},
        {"creator", {{"type", "Person"}, {"name", toUtf8(value(record::kAuthor))}}},
        {"body", std::move(body)},
    };
    putStamp(annotation, "created", value(record::kCreated));
    putStamp(annotation, "modified", value(record::kModified));
    const std::string view = toUtf8(std::wstring(kViewUrn)) + percentEncoded(value(record::kView));
    // A reply's target is a bare string, its parent's annotation id, which leaves no room for the
    // view; that moves to "tessel:view". The import tells the two apart the same way: a string
    // target is a reply, an object with a source is a view.
    if (parent.empty()) {
        annotation["target"] = {{"type", "SpecificResource"}, {"source", view}};
    } else {
        annotation["target"] = toUtf8(annotationId(parent));
        annotation[field("view")] = view;
    }
    if (!storedParent.empty() && !reply) {
        annotation[field("parentId")] = toUtf8(annotationId(storedParent));
    }
    annotation[field("markupId")] = *instance.markupId;
    annotation[field("name")] = toUtf8(value(record::kName));
    annotation[field("version")] = toUtf8(value(record::kVersion));
    annotation[field("displayType")] = toUtf8(value(record::kDisplayType));
    annotation[field("mirrorText")] = toUtf8(value(record::kMirrorText));
    return annotation;
}

} // namespace

// Undoes percentEncoded, and takes lowercase hex digits as well. Bytes are gathered first and read
// as UTF-8 only at the end, because one character can span several escapes: "%C3%A9" is a single
// é.
std::optional<std::wstring> percentDecoded(std::string_view text)
{
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            bytes += text[at];
            continue;
        }
        // The digit's value, or -1 past the end or for another character, so a text cut short such
        // as "%4" ends in nullopt.
        const auto hex = [&](std::size_t where) -> int {
            if (where >= text.size()) {
                return -1;
            }
            const char c = text[where];
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                          : -1;
        };
        const int high = hex(at + 1);
        const int low = hex(at + 2);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
        // Steps over the two digits; the loop's own increment steps over the percent sign.
        at += 2;
    }
    return fromUtf8(bytes);
}

bool isAnnotationFile(std::wstring_view path)
{
    // The strict comparison keeps substr in range and turns down a path that is nothing but the
    // extension.
    return path.size() > kExtension.size() && sameWord(path.substr(path.size() - kExtension.size()), kExtension);
}

std::wstring annotationId(std::wstring_view instanceId)
{
    return std::wstring(kInstanceUrn) + fromUtf8(percentEncoded(instanceId));
}

std::string annotationsJson(const StoredDocument& document)
{
    // The ids are collected in a pass of their own, since a reply can stand before its parent in
    // the document. Without it such a reply would be written as if its parent were not exported.
    std::unordered_set<std::wstring> exported;
    for (const StoredInstance& instance : document.instances) {
        if (instance.markupId) {
            exported.insert(instance.instanceId);
        }
    }
    json annotations = json::array();
    for (const StoredInstance& instance : document.instances) {
        if (instance.markupId) {
            annotations.push_back(annotation(instance, exported));
        }
    }
    return annotations.dump(2) + "\n";
}

} // namespace demo
