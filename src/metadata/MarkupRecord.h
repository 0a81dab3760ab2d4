// The markup property record: which properties of a markup's instance hold
// its metadata, with their categories and types.
#pragma once

#include "contracts/kvx/KVXString.h"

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

inline constexpr Property kAuthor{L"Author", Category::Plain, ValueType::String};
inline constexpr Property kLabel{L"Label", Category::Plain, ValueType::String};
inline constexpr Property kStatus{L"Status", Category::Plain, ValueType::String};
inline constexpr Property kHistory{L"History", Category::Plain, ValueType::String};
inline constexpr Property kCreated{L"Created", Category::Plain, ValueType::TimeInstant};
inline constexpr Property kModified{L"Modified", Category::Plain, ValueType::TimeInstant};
inline constexpr Property kName{L"Name", Category::Plain, ValueType::String};
inline constexpr Property kView{L"_view", Category::Hidden, ValueType::String};
inline constexpr Property kVersion{L"_Version", Category::Hidden, ValueType::String};
inline constexpr Property kMarkupType{L"_MarkupType", Category::Hidden, ValueType::String};
inline constexpr Property kDisplayType{L"_DisplayType", Category::Hidden, ValueType::String};
inline constexpr Property kMirrorText{L"_MirrorText", Category::Hidden, ValueType::String};
inline constexpr Property kInstanceId{L"InstanceId", Category::Plain, ValueType::String};
inline constexpr Property kParentId{L"ParentId", Category::Plain, ValueType::String};

// An instance id is this prefix followed by the instance number.
inline constexpr wchar_t kInstanceIdPrefix[] = L"__Markup_Instance_Id__";
inline constexpr unsigned kInstanceIdPrefixLength = sizeof(kInstanceIdPrefix) / sizeof(wchar_t) - 1;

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
// the category "Markup", the plain record names in the empty category, and
// "_Version" and "_view" in "hidden".
bool isRecordProperty(const KVXCore::KVXString& name, const KVXCore::KVXString& category);

} // namespace tessel::record
