// The metadata properties a session may put by name, each with its put on IMetaData3.
#include "session/MarkupProperties.h"

#include "console/Failures.h"
#include "console/Text.h"

#include <string>

namespace demo {

namespace {

// Translates the property names of the put command into setters of IMetaData3. ReviewSession::put
// calls the chosen setter through its member pointer and uses the third text to name the call if
// it fails.
constexpr MarkupProperty kProperties[] = {
    {L"author", &IMetaData3::put_author, L"put_author"},
    {L"Label", &IMetaData3::put_Label, L"put_Label"},
    {L"Name", &IMetaData3::put_Name, L"put_Name"},
    {L"view", &IMetaData3::put_view, L"put_view"},
    {L"version", &IMetaData3::put_version, L"put_version"},
    {L"markupType", &IMetaData3::put_markupType, L"put_markupType"},
    {L"created", &IMetaData3::put_created, L"put_created"},
    {L"modified", &IMetaData3::put_modified, L"put_modified"},
    {L"displayType", &IMetaData3::put_displayType, L"put_displayType"},
    {L"mirrorText", &IMetaData3::put_mirrorText, L"put_mirrorText"},
};

} // namespace

// The reference leads into the constant table, so it outlives the call.
const MarkupProperty& markupProperty(std::wstring_view name)
{
    std::wstring names;
    for (const MarkupProperty& property : kProperties) {
        if (sameWord(property.name, name)) {
            return property;
        }
        // The names are collected during the search, so the list is complete exactly when no entry
        // matched and the message needs it.
        names += (names.empty() ? L"" : L", ") + std::wstring(property.name);
    }
    throw CommandError(L"unknown property \"" + std::wstring(name) + L"\"; expected one of " + names);
}

} // namespace demo
