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

namespace tessel::test {

inline constexpr char kReviewRoundExport[] = "reviewRound";

// A whole review round as the host plays it, through a metadata factory and an id map made by
// `factoryClass` and `mapClass`: two markups created undoably and mapped, a status set, the
// properties listed, the report read, one markup unmapped, the other deleted and the deletion
// undone, the creation of a third undone. `steps` counts the calls that succeeded; the result is
// the first failure, or S_OK.
using ReviewRound = HRESULT (*)(IClassFactory* factoryClass, IClassFactory* mapClass, int* steps);

} // namespace tessel::test

namespace tessel::test {

inline constexpr char kDeleteSampleMarkupExport[] = "deleteSampleMarkup";
inline constexpr char kUndoSampleDeletionExport[] = "undoSampleDeletion";

// Creates the metadata of a markup with this instance id in a document that the driver keeps,
// through a factory of `factoryClass`, and deletes it; `deletion` receives the deletion's command
// delta. Everything made but the document and the record is released again.
using DeleteSampleMarkup = HRESULT (*)(IClassFactory* factoryClass, const wchar_t* instanceId, VARIANT* deletion);
// Through a new factory of `factoryClass`, remakes the instance in the kept document, wraps it and
// undoes the deletion onto it; `labelRead` receives the label restored.
using UndoSampleDeletion = HRESULT (*)(IClassFactory* factoryClass, const wchar_t* instanceId, VARIANT deletion,
                                       BSTR* labelRead);

} // namespace tessel::test
