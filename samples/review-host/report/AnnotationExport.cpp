// The document's markups as W3C Web Annotations in JSON-LD.
#include "report/AnnotationExport.h"

#include "console/Text.h"
#include "document/RecordProperties.h"

#include <nlohmann/json.hpp>

#include <unordered_set>

namespace demo {

namespace {

using json = nlohmann::ordered_json;

constexpr char kAnnotationContext[] = "http://www.w3.org/ns/anno.jsonld";
// The record fields that the model has no term for live under this prefix.
constexpr char kRecordPrefix[] = "tessel";
constexpr char kRecordNamespace[] = "urn:tessel:record:";
constexpr std::wstring_view kInstanceUrn = L"urn:tessel:instance:";
constexpr std::wstring_view kViewUrn = L"urn:tessel:view:";
constexpr std::wstring_view kExtension = L".jsonld";
// The annotation context names no term for this purpose, and has no default
// vocabulary: only the prefixed form expands to the model's IRI.
constexpr char kAssessing[] = "oa:assessing";

// The text with every byte of its UTF-8 form outside the unreserved
// characters of RFC 3986 percent-encoded, as a URN's specific part.
std::string percentEncoded(std::wstring_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : toUtf8(std::wstring(text))) {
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

json annotation(const StoredInstance& instance, const std::unordered_set<std::wstring>& exported)
{
    const auto value = [&](std::wstring_view name) { return record::valueOf(instance, name); };
    const std::wstring storedParent = value(record::kParentId);
    // A reply targets its parent's annotation; one whose parent is not
    // exported targets its view as any markup does, and keeps the parent's id
    // under a field of our own.
    const bool reply = !storedParent.empty() && exported.contains(storedParent);
    const std::wstring parent = reply ? storedParent : std::wstring();
    json body = json::array(
        {textualBody("describing", value(record::kLabel)), textualBody("commenting", value(record::kHistory)),
         textualBody(kAssessing, value(record::kStatus)), textualBody("tagging", value(record::kMarkupType))});
    json annotation = {
        {"@context", json::array({kAnnotationContext, {{kRecordPrefix, kRecordNamespace}}})},
        {"id", toUtf8(annotationId(instance.instanceId))},
        {"type", "Annotation"},
        {"motivation", parent.empty() ? "commenting" : "replying"},
        {"creator", {{"type", "Person"}, {"name", toUtf8(value(record::kAuthor))}}},
        {"body", std::move(body)},
    };
    putStamp(annotation, "created", value(record::kCreated));
    putStamp(annotation, "modified", value(record::kModified));
    const std::string view = toUtf8(std::wstring(kViewUrn)) + percentEncoded(value(record::kView));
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

bool isAnnotationFile(std::wstring_view path)
{
    return path.size() > kExtension.size() && sameWord(path.substr(path.size() - kExtension.size()), kExtension);
}

std::wstring annotationId(std::wstring_view instanceId)
{
    return std::wstring(kInstanceUrn) + fromUtf8(percentEncoded(instanceId));
}

std::string annotationsJson(const StoredDocument& document)
{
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
