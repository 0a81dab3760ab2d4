// Fixed texts of the object property framework.
#pragma once

namespace ObjectFramework {

// The pointer container's refusal of a null property.
inline constexpr wchar_t kNullPropertyMessage[] = L"Property was null";
inline constexpr char kPtrContainerAddPropertyFunction[] = "ObjectFramework::KVXPropertyPtrContainer::addProperty";

} // namespace ObjectFramework
