// What the session prints about one markup: its metadata, history and listed properties.
#include "session/MarkupViews.h"

#include "console/Failures.h"
#include "console/HResultNames.h"
#include "console/Text.h"
#include "viewer/DrawingObject.h"

#include "hostcom/Scoped.h"

#include <optional>

namespace demo {

namespace {

using Getter = HRESULT (STDMETHODCALLTYPE IMetaData3::*)(BSTR* value);

// One printed row of showMarkup: the title and the getter that is called for it through a member
// pointer. A new field needs only a new entry in the table.
struct Field {
    std::wstring_view title;
    Getter get;
    // A field that may be missing from a record is left out when it cannot be read.
    bool optional;
};

// The order here is the order of the printed lines. Only the mirror text is marked as optional; a
// failure of any other getter is shown in place of its value.
constexpr Field kFields[] = {
    {L"display type", &IMetaData3::get_displayType, false},
    {L"markup type", &IMetaData3::get_markupType, false},
    {L"label", &IMetaData3::get_Label, false},
    {L"name", &IMetaData3::get_Name, false},
    {L"author", &IMetaData3::get_author, false},
    {L"view", &IMetaData3::get_view, false},
    {L"status", &IMetaData3::get_Status, false},
    {L"version", &IMetaData3::get_version, false},
    {L"created", &IMetaData3::get_created, false},
    {L"modified", &IMetaData3::get_modified, false},
    {L"mirror text", &IMetaData3::get_mirrorText, true},
};

constexpr std::wstring_view kFieldIndent = L"    ";
constexpr std::size_t kTitleWidth = 14;

// Pads the title so that the values line up: "label" has 5 characters and gets 9 blanks, which
// puts the value 18 characters into the line, after the indent of 4.
std::wstring fieldLine(std::wstring_view title, std::wstring_view value)
{
    std::wstring line(kFieldIndent);
    line += title;
    // The length is compared first because the difference is unsigned and would wrap for a title
    // longer than 14. A title of 14 characters or more still gets one blank before its value.
    line.append(title.size() < kTitleWidth ? kTitleWidth - title.size() : 1, L' ');
    line += value;
    return line;
}

std::wstring failure(HRESULT result)
{
    return L"(" + describeHresult(result) + L")";
}

// A text that may span lines, each line marked, or a word when there is none.
void showBlock(Output& out, const std::wstring& heading, HRESULT result, const hostcom::ScopedBstr& text)
{
    // The result is judged before the text, so the text of a failed getter is not looked at.
    if (FAILED(result)) {
        out.line(heading + L": " + failure(result));
        return;
    }
    // S_FALSE is a success code and passes the FAILED test above, so it has to be named here to be
    // shown as none.
    if (result == S_FALSE || text.empty()) {
        out.line(heading + L": none");
        return;
    }
    out.line(heading + L":");
    for (const std::wstring& line : splitLines(bstrText(text.get()))) {
        out.line(std::wstring(kFieldIndent) + L"| " + line);
    }
}

// Gives the name with the id in brackets when the markup is known by name, and the bracketed id
// alone otherwise, so a parent without a name is still shown.
std::wstring markupOfInstanceId(const MarkupNames& names, const std::wstring& instanceId)
{
    const std::optional<NamedMarkup> named = names.byInstanceId(instanceId);
    return named ? named->name + L" [" + instanceId + L"]" : L"[" + instanceId + L"]";
}

std::wstring nodeText(IMetaData3& metaData)
{
    hostcom::ScopedVariant nodes;
    const HRESULT result = metaData.get_nodes(nodes.receive());
    if (FAILED(result)) {
        return failure(result);
    }
    // V_ARRAY reads a union member that is meaningful only for an array. The exact comparison also
    // turns away arrays of other element types, whose elements could not be received as a BSTR.
    if (nodes.type() != (VT_ARRAY | VT_BSTR)) {
        return failure(DISP_E_TYPEMISMATCH);
    }
    hostcom::ScopedBstr node;
    LONG first = 0;
    // Reads the element at index 0. If the array has none there, the call fails and the failure
    // becomes the printed text. For strings, SafeArrayGetElement hands out a copy, which node
    // receives.
    const HRESULT read = SafeArrayGetElement(V_ARRAY(&nodes.get()), &first, node.receive());
    return FAILED(read) ? failure(read) : bstrText(node.get());
}

// The parent's instance id, which the record keeps among its other properties.
std::optional<std::wstring> parentOf(IMetaData3& metaData)
{
    try {
        return valueOf(propertyRows(metaData, PropertySelection::Other), L"ParentId");
    } catch (const ComFailure&) {
        // Nothing outside the record part is listed: there is no parent either.
        return std::nullopt;
    }
}

} // namespace

void showMarkup(Output& out, const std::wstring& label, IMetaData3& metaData, IIdMapItem& drawing,
                const MarkupNames& names)
{
    MarkupId drawingId = 0;
    drawing.get_Id(&drawingId);
    // The id map holds only the demo's own drawing objects.
    const auto& shown = static_cast<DrawingObject&>(drawing);
    out.line(L"  " + label + L": markup " + std::to_wstring(drawingId) + L", drawn as " + inQuotes(shown.shape()));

    hostcom::ScopedBstr instanceId;
    const HRESULT instanceRead = metaData.get_instanceId(instanceId.receive());
    out.line(fieldLine(L"instance id", FAILED(instanceRead) ? failure(instanceRead) : bstrText(instanceId.get())));
    out.line(fieldLine(L"node", nodeText(metaData)));
    // The line is left out when the record lists no parent. The stored value is an instance id, so
    // names is needed to show the name a person would type.
    if (const std::optional<std::wstring> parent = parentOf(metaData)) {
        out.line(fieldLine(L"parent", markupOfInstanceId(names, *parent)));
    }
    for (const Field& field : kFields) {
        // Made anew for each field, so no getter receives into a string that still holds the
        // previous value.
        hostcom::ScopedBstr value;
        const HRESULT result = (metaData.*field.get)(value.receive());
        // An unreadable optional field leaves no line at all; the other fields keep their line and
        // show the failure there.
        if (FAILED(result) && field.optional) {
            continue;
        }
        out.line(fieldLine(field.title, FAILED(result) ? failure(result) : inQuotes(bstrText(value.get()))));
    }
}

// Each text is read and shown with its own result, so a failure in one does not keep the other two
// from being printed.
void showHistory(Output& out, const std::wstring& label, IMetaData2& metaData)
{
    hostcom::ScopedBstr history;
    const HRESULT historyRead = metaData.get_history(history.receive());
    showBlock(out, L"  " + label + L": history", historyRead, history);
    hostcom::ScopedBstr original;
    const HRESULT originalRead = metaData.get_originalHistory(original.receive());
    showBlock(out, L"  " + label + L": original history", originalRead, original);
    hostcom::ScopedBstr notes;
    const HRESULT notesRead = metaData.get_notes(notes.receive());
    showBlock(out, L"  " + label + L": pending notes", notesRead, notes);
}

void showProperties(Output& out, const std::wstring& label, IMetaData2& metaData, PropertySelection selection)
{
    // The rows are fetched before anything is printed. If this throws, no heading with a count is
    // left standing without its list.
    const std::vector<PropertyRow> rows = propertyRows(metaData, selection);
    const wchar_t* kind = selection == PropertySelection::Record  ? L"record properties"
                          : selection == PropertySelection::Other ? L"other properties"
                                                                  : L"properties";
    out.line(L"  " + label + L": " + std::to_wstring(rows.size()) + L" " + kind);
    for (const PropertyRow& row : rows) {
        // Builds name = value and then a bracket that holds the type in every case, with the
        // category before it and the units after it only when they are not empty.
        std::wstring line = std::wstring(kFieldIndent) + row.name + L" = " + inQuotes(row.value) + L" (";
        if (!row.category.empty()) {
            line += L"category " + row.category + L", ";
        }
        line += L"type " + row.type;
        if (!row.units.empty()) {
            line += L", units " + row.units;
        }
        out.line(line + L")");
    }
}

} // namespace demo
