// The markup property record: which properties of a markup's instance hold
// its metadata, with their categories and types, and the record's schema, the
// one table of its fields that the deletion's snapshot and restore, the
// listing's filter and the map report walk.
#pragma once

#include "contracts/kvx/KVXString.h"

#include "Tessel.h"

#include <cstddef>
#include <iterator>

namespace tessel::record {

// The category a record property lives in: names that begin with an underscore in "hidden",
// the others in the empty category.
enum class Category { Plain, Hidden };
// The type text of a record property's value: "timeInstant" for time stamps, "string" for
// everything else.
enum class ValueType { String, TimeInstant };

struct Property {
    const wchar_t* name;
    Category category;
    ValueType type;
};

inline constexpr Property kAuthor{TESSEL_PROPERTY_AUTHOR, Category::Plain, ValueType::String};
inline constexpr Property kLabel{TESSEL_PROPERTY_LABEL, Category::Plain, ValueType::String};
inline constexpr Property kStatus{TESSEL_PROPERTY_STATUS, Category::Plain, ValueType::String};
inline constexpr Property kHistory{TESSEL_PROPERTY_HISTORY, Category::Plain, ValueType::String};
inline constexpr Property kCreated{TESSEL_PROPERTY_CREATED, Category::Plain, ValueType::TimeInstant};
inline constexpr Property kModified{TESSEL_PROPERTY_MODIFIED, Category::Plain, ValueType::TimeInstant};
inline constexpr Property kName{TESSEL_PROPERTY_NAME, Category::Plain, ValueType::String};
inline constexpr Property kView{TESSEL_PROPERTY_VIEW, Category::Hidden, ValueType::String};
inline constexpr Property kVersion{TESSEL_PROPERTY_VERSION, Category::Hidden, ValueType::String};
inline constexpr Property kMarkupType{TESSEL_PROPERTY_MARKUP_TYPE, Category::Hidden, ValueType::String};
inline constexpr Property kDisplayType{TESSEL_PROPERTY_DISPLAY_TYPE, Category::Hidden, ValueType::String};
inline constexpr Property kMirrorText{TESSEL_PROPERTY_MIRROR_TEXT, Category::Hidden, ValueType::String};
inline constexpr Property kInstanceId{TESSEL_PROPERTY_INSTANCE_ID, Category::Plain, ValueType::String};
inline constexpr Property kParentId{TESSEL_PROPERTY_PARENT_ID, Category::Plain, ValueType::String};

// How the undo of a deletion writes a field back into the record of the re-created markup.
enum class Restore {
    // Not kept by the deletion.
    No,
    // Written as it stood, without stamp or message.
    Store,
    // Written as "Modified", without message.
    Modified,
    // The pending notes, composed into the history as a host's put would.
    Notes,
    // The status, composed into the history as a host's put would.
    Status,
    // The history the object holds as its original one; not a property of the instance.
    OriginalHistory,
};

using TextGetter = HRESULT (STDMETHODCALLTYPE IMetaData3::*)(BSTR*);
using TextPutter = HRESULT (STDMETHODCALLTYPE IMetaData3::*)(BSTR);

// One field of the record. A field that the object keeps itself has no property.
struct Field {
    const Property* property;
    // The getter and putter that hosts call; null where the interface has none.
    TextGetter get;
    TextPutter put;
    Restore restore;
    // Whether the property counts as part of the record when the record is listed.
    bool listed;
    // Whether the map report shows it.
    bool reported;
};

// The schema, in the order of the restore: "Author" comes first and decides its result, and
// "History" comes after the notes, the status and the original history, so that it ends with
// the saved text whatever their writes composed.
inline constexpr Field kFields[] = {
    {&kAuthor, &IMetaData3::get_author, &IMetaData3::put_author, Restore::Store, true, true},
    {&kCreated, &IMetaData3::get_created, &IMetaData3::put_created, Restore::Store, true, true},
    {&kLabel, &IMetaData3::get_Label, &IMetaData3::put_Label, Restore::Store, true, true},
    {&kMarkupType, &IMetaData3::get_markupType, &IMetaData3::put_markupType, Restore::Store, false, false},
    {&kDisplayType, &IMetaData3::get_displayType, &IMetaData3::put_displayType, Restore::Store, false, true},
    {&kModified, &IMetaData3::get_modified, &IMetaData3::put_modified, Restore::Modified, true, true},
    {&kName, &IMetaData3::get_Name, &IMetaData3::put_Name, Restore::Store, true, true},
    {nullptr, &IMetaData3::get_notes, &IMetaData3::put_notes, Restore::Notes, false, false},
    {&kStatus, &IMetaData3::get_Status, &IMetaData3::put_Status, Restore::Status, true, true},
    {&kVersion, &IMetaData3::get_version, &IMetaData3::put_version, Restore::Store, true, true},
    {&kView, &IMetaData3::get_view, &IMetaData3::put_view, Restore::Store, true, false},
    {nullptr, &IMetaData3::get_originalHistory, nullptr, Restore::OriginalHistory, false, false},
    {&kHistory, &IMetaData3::get_history, nullptr, Restore::Store, true, true},
    {&kMirrorText, &IMetaData3::get_mirrorText, &IMetaData3::put_mirrorText, Restore::Store, false, false},
    {&kInstanceId, nullptr, nullptr, Restore::No, false, false},
    {&kParentId, nullptr, nullptr, Restore::No, false, false},
};
inline constexpr std::size_t kFieldCount = std::size(kFields);

inline constexpr wchar_t kHiddenCategory[] = L"hidden";
// Properties of this category count as part of the record when it is listed.
inline constexpr wchar_t kMarkupCategory[] = L"Markup";
inline constexpr wchar_t kStringType[] = L"string";
inline constexpr wchar_t kTimeInstantType[] = L"timeInstant";

// Status of a new markup, and the statuses that have display names of their own.
inline constexpr wchar_t kNoStatus[] = L"<None>";
inline constexpr wchar_t kQuestionStatus[] = L"Question";
inline constexpr wchar_t kForReviewStatus[] = L"For Review";
inline constexpr wchar_t kDoneStatus[] = L"Done";

// Record versions: the one this module writes, and the older form.
inline constexpr wchar_t kCurrentVersion[] = L"2.1";
inline constexpr wchar_t kOlderVersion[] = L"1.0";
// Markup type given to records of the older form that have none.
inline constexpr wchar_t kOlderDefaultMarkupType[] = L"Cloud";

// The toolkit texts of the categories and types, made once on first use (not
// while the DLL initializes: the toolkit is bound lazily and loaded only at the
// module's first use).
const KVXCore::KVXString& categoryText(Category category);
const KVXCore::KVXString& typeText(ValueType type);
// Frees them; the detach sequence does so before it unloads the toolkit.
void releaseTexts();
// The category under which a record property of this name is looked up.
const KVXCore::KVXString& categoryOfName(const wchar_t* name);

// Whether a property counts as part of the record when the record is listed:
// the category "Markup", and the listed fields of the schema in their own categories.
bool isRecordProperty(const KVXCore::KVXString& name, const KVXCore::KVXString& category);

} // namespace tessel::record
