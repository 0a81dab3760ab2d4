// The markup driver: a library that creates one markup through a metadata factory of Tessel.dll,
// as the host does. It binds the toolkit when it is loaded, so a program that must not bind the
// toolkit itself loads it only once Tessel.dll has loaded the toolkit libraries.
#pragma once

#include <unknwn.h>
#include <oleauto.h>

namespace tessel::test {

inline constexpr wchar_t kMarkupDriverFile[] = L"server_markup_driver.dll";
inline constexpr char kCreateSampleMarkupExport[] = "createSampleMarkup";

// Makes a metadata factory through `classObject`, links it to a sample viewer and helper, creates
// the metadata of a markup labelled `label` and reads its label back into `labelRead`. Everything
// made is released again before it returns.
using CreateSampleMarkup = HRESULT (*)(IClassFactory* classObject, const wchar_t* label, BSTR* labelRead);

} // namespace tessel::test
