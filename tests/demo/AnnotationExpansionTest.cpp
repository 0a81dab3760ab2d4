// The web annotations expand under the W3C annotation context: every key and
// every value of a term typed as a vocabulary or an id maps to an absolute
// IRI, and created/modified are date-times that the calendar has. The
// expansion is a small one of this test's own, over an offline copy of the
// terms of the context (http://www.w3.org/ns/anno.jsonld) that an export can
// use, with the export's own context ("tessel": "urn:tessel:record:") added.
// The document is hand-written with stamps of every kind a document can hold,
// and a reply whose parent is gone.
#include "DemoRun.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <windows.h>

#include <map>
#include <regex>
#include <set>
#include <string>

namespace demotest {
namespace {

using nlohmann::json;

// The prefixes of the W3C context, and its terms with what they stand for.
const std::map<std::string, std::string> kPrefixes = {
    {"oa", "http://www.w3.org/ns/oa#"},
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"dcterms", "http://purl.org/dc/terms/"},
    {"dctypes", "http://purl.org/dc/dcmitype/"},
    {"foaf", "http://xmlns.com/foaf/0.1/"},
    {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
    {"rdfs", "http://www.w3.org/2000/01/rdf-schema#"},
    {"xsd", "http://www.w3.org/2001/XMLSchema#"},
    {"as", "http://www.w3.org/ns/activitystreams#"},
    {"schema", "http://schema.org/"},
};

enum class Kind { Plain, Id, Vocab, DateTime, Keyword };

struct Term {
    std::string iri;
    Kind kind;
};

const std::map<std::string, Term> kTerms = {
    {"id", {"@id", Kind::Keyword}},
    {"type", {"@type", Kind::Keyword}},
    {"Annotation", {"oa:Annotation", Kind::Plain}},
    {"TextualBody", {"oa:TextualBody", Kind::Plain}},
    {"SpecificResource", {"oa:SpecificResource", Kind::Plain}},
    {"Person", {"foaf:Person", Kind::Plain}},
    {"body", {"oa:hasBody", Kind::Id}},
    {"target", {"oa:hasTarget", Kind::Id}},
    {"source", {"oa:hasSource", Kind::Id}},
    {"creator", {"dcterms:creator", Kind::Id}},
    {"motivation", {"oa:motivatedBy", Kind::Vocab}},
    {"purpose", {"oa:hasPurpose", Kind::Vocab}},
    {"value", {"rdf:value", Kind::Plain}},
    {"format", {"dc:format", Kind::Plain}},
    {"name", {"foaf:name", Kind::Plain}},
    {"created", {"dcterms:created", Kind::DateTime}},
    {"modified", {"dcterms:modified", Kind::DateTime}},
    // The motivations; the context has no term "assessing".
    {"bookmarking", {"oa:bookmarking", Kind::Plain}},
    {"classifying", {"oa:classifying", Kind::Plain}},
    {"commenting", {"oa:commenting", Kind::Plain}},
    {"describing", {"oa:describing", Kind::Plain}},
    {"editing", {"oa:editing", Kind::Plain}},
    {"highlighting", {"oa:highlighting", Kind::Plain}},
    {"identifying", {"oa:identifying", Kind::Plain}},
    {"linking", {"oa:linking", Kind::Plain}},
    {"moderating", {"oa:moderating", Kind::Plain}},
    {"questioning", {"oa:questioning", Kind::Plain}},
    {"replying", {"oa:replying", Kind::Plain}},
    {"tagging", {"oa:tagging", Kind::Plain}},
};

// The absolute IRI that a key or a vocabulary value expands to; empty when it
// expands to none (a relative IRI, which RDF drops).
std::string expanded(const std::string& text, const std::map<std::string, std::string>& prefixes)
{
    if (const auto term = kTerms.find(text); term != kTerms.end()) {
        return term->second.iri.starts_with("@") ? term->second.iri : expanded(term->second.iri, prefixes);
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return {};
    }
    if (const auto prefix = prefixes.find(text.substr(0, colon)); prefix != prefixes.end()) {
        return prefix->second + text.substr(colon + 1);
    }
    // An IRI of a scheme of its own, as the export writes its ids.
    const std::string scheme = text.substr(0, colon);
    return scheme == "urn" || scheme == "http" || scheme == "https" ? text : std::string();
}

// A date-time as the model wants it: four-digit year, a zone, a time the calendar has.
bool isDateTime(const std::string& text)
{
    static const std::regex form(R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.\d+)?(Z|[+-]\d{2}:\d{2}))");
    std::smatch parts;
    if (!std::regex_match(text, parts, form)) {
        return false;
    }
    const int year = std::stoi(parts[1]);
    const int month = std::stoi(parts[2]);
    const int day = std::stoi(parts[3]);
    const int monthDays[] = {
        31, (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= monthDays[month - 1] &&
           std::stoi(parts[4]) < 24 && std::stoi(parts[5]) < 60 && std::stoi(parts[6]) < 60;
}

// Every key and value of the node, expanded; what fails to expand is added to failures.
void expandNode(const json& node, const std::map<std::string, std::string>& prefixes, const std::string& path,
                std::vector<std::string>& failures)
{
    for (const auto& [key, value] : node.items()) {
        if (key == "@context") {
            continue;
        }
        const std::string where = path + "." + key;
        const std::string iri = expanded(key, prefixes);
        if (iri.empty()) {
            failures.push_back(where + ": the key expands to no IRI");
            continue;
        }
        const auto term = kTerms.find(key);
        const Kind kind = term == kTerms.end() ? Kind::Plain : term->second.kind;
        const json values = value.is_array() ? value : json::array({value});
        for (const json& item : values) {
            if (item.is_object()) {
                expandNode(item, prefixes, where, failures);
                continue;
            }
            if (!item.is_string()) {
                continue;
            }
            const std::string text = item.get<std::string>();
            const bool vocabulary = kind == Kind::Vocab || iri == "@type";
            if ((vocabulary || kind == Kind::Id || iri == "@id") && expanded(text, prefixes).empty()) {
                failures.push_back(where + ": \"" + text + "\" expands to no IRI");
            }
            if (kind == Kind::DateTime && !isDateTime(text)) {
                failures.push_back(where + ": \"" + text + "\" is no date-time");
            }
        }
    }
}

constexpr char kDocument[] = R"({"format": "tessel-review", "version": 1, "nextMarkupId": 20, "nextInstanceNumber": 80,
  "instances": [
    %MARKUPS%
  ]})";

std::string markup(int number, const std::string& created, const std::string& modified, const std::string& parent = "")
{
    const std::string id = "__Markup_Instance_Id__" + std::to_string(100 + number);
    std::string text = R"({"instanceId": ")" + id + R"(", "markupId": )" + std::to_string(number) +
                       (parent.empty() ? "" : R"(, "parent": ")" + parent + "\"") + R"(, "properties": [
      {"name": "History", "value": "", "category": "", "type": "string"},
      {"name": "Label", "value": "Markup )" +
                       std::to_string(number) + R"(", "category": "", "type": "string"},
      {"name": "Status", "value": "Done", "category": "", "type": "string"},
      {"name": "Created", "value": ")" +
                       created + R"(", "category": "", "type": "string"},
      {"name": "Modified", "value": ")" +
                       modified + R"(", "category": "", "type": "string"})";
    if (!parent.empty()) {
        text += R"(,
      {"name": "ParentId", "value": ")" +
                parent + R"(", "category": "", "type": "string"})";
    }
    return text + "]}";
}

TEST(DemoAnnotationExpansion, EveryTermAndValueMapsToAnIriAndEveryStampIsADateTime)
{
    const struct {
        const char* created;
        const char* modified;
        // Where the stamps go: the model's fields, or ours.
        bool dateTimes;
    } stamps[] = {
        {"2026-12-24T10:00:00.000", "2024-02-29T23:59:59.000", true},
        {"yesterday", "", false},
        {"12/24/2026  4:56 PM", "2026-12-24T10:00:00", false},
        {"2026-02-30T10:00:00.000", "2026-13-01T00:00:00.000", false},
        {"12026-01-01T00:00:00.00", "2025-02-29T00:00:00.000", false},
        {"2026-12-24T24:00:00.000", "2026-12-24T10:00:00.000Z", false},
    };
    std::string markups;
    for (std::size_t at = 0; at < std::size(stamps); ++at) {
        markups +=
            (at == 0 ? "" : ",\n    ") + markup(static_cast<int>(at + 1), stamps[at].created, stamps[at].modified);
    }
    // A reply whose parent is gone from the document, and one whose parent is there.
    markups += ",\n    " + markup(10, stamps[0].created, stamps[0].created, "__Markup_Instance_Id__150");
    markups += ",\n    " + markup(11, stamps[0].created, stamps[0].created, "__Markup_Instance_Id__101");
    std::string text = kDocument;
    text.replace(text.find("%MARKUPS%"), 9, markups);
    const TemporaryFile document(text);
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring exported = std::wstring(folder) + L"tessel-expansion.jsonld";

    const DemoRun run = runDemo({L"--open", document.path(), L"-"}, "export " + toUtf8(exported) + "\n");
    const std::string bytes = readBytes(exported);
    DeleteFileW(exported.c_str());

    ASSERT_EQ(run.exitCode, 0u) << toUtf8(run.output);
    const json annotations = json::parse(bytes);
    ASSERT_EQ(annotations.size(), std::size(stamps) + 2);
    std::set<std::string> ids;
    for (const json& annotation : annotations) {
        ids.insert(annotation.value("id", ""));
    }
    for (std::size_t at = 0; at < annotations.size(); ++at) {
        const json& annotation = annotations[at];
        SCOPED_TRACE("annotation " + std::to_string(at));
        std::map<std::string, std::string> prefixes = kPrefixes;
        ASSERT_TRUE(annotation["@context"].is_array());
        EXPECT_EQ(annotation["@context"][0], "http://www.w3.org/ns/anno.jsonld");
        for (const auto& [prefix, iri] : annotation["@context"][1].items()) {
            prefixes[prefix] = iri.get<std::string>();
        }
        std::vector<std::string> failures;
        expandNode(annotation, prefixes, "", failures);
        EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures) << "\n" << annotation.dump(2);
        // Every body expands with its purpose: the Status's to the model's assessing.
        std::set<std::string> purposes;
        for (const json& body : annotation["body"]) {
            purposes.insert(expanded(body.value("purpose", ""), prefixes));
        }
        EXPECT_EQ(purposes,
                  (std::set<std::string>{"http://www.w3.org/ns/oa#describing", "http://www.w3.org/ns/oa#commenting",
                                         "http://www.w3.org/ns/oa#assessing", "http://www.w3.org/ns/oa#tagging"}));
        // A target that names an annotation names one that is there.
        if (annotation["target"].is_string()) {
            EXPECT_TRUE(ids.contains(annotation["target"].get<std::string>())) << annotation["target"];
        }
        if (at < std::size(stamps)) {
            EXPECT_EQ(annotation.contains("created"), stamps[at].dateTimes) << stamps[at].created;
            EXPECT_EQ(annotation.value("tessel:created", std::string("(none)")),
                      stamps[at].dateTimes ? "(none)" : stamps[at].created);
            EXPECT_EQ(annotation.value("tessel:modified", std::string("(none)")),
                      stamps[at].dateTimes ? "(none)" : stamps[at].modified);
        }
    }
    // The reply whose parent is gone targets its view, and keeps its parent under a field of ours.
    const json& orphan = annotations[std::size(stamps)];
    EXPECT_EQ(orphan.value("motivation", ""), "commenting");
    EXPECT_TRUE(orphan["target"].is_object()) << orphan["target"];
    EXPECT_EQ(orphan.value("tessel:parentId", ""), "urn:tessel:instance:__Markup_Instance_Id__150");
    const json& reply = annotations[std::size(stamps) + 1];
    EXPECT_EQ(reply.value("motivation", ""), "replying");
    EXPECT_EQ(reply["target"], "urn:tessel:instance:__Markup_Instance_Id__101");
}

} // namespace
} // namespace demotest
