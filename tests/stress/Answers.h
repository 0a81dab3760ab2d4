// The answers that the host's guide (docs/hosts.md, "What each method answers") allows each call
// the harness makes, in one table: an answer outside its call's row is a fault whatever the
// harness's model expected.
#pragma once

#include <windows.h>

namespace tessel::stress {

enum class Call {
    GetClassObject,
    CreateInstance,
    CanUnloadNow,
    CreateMetaData,
    CreateMetaDataFromInstance,
    UndoCreateMetaData,
    DeleteMetaData,
    UndoDeleteMetaData,
    PutTypedInstanceHelper,
    PutViewer,
    Getter,
    TouchingPut, // author, Label, created, view, Name, version, markupType, modified
    PlainPut,    // displayType, mirrorText
    StatusPut,
    AddDrawObjectMapping,
    AddMetaDataMapping,
    GetMetaDataFromId,
    Unmap,
    GetNextMarkupId,
    GetNextInstanceId,
    GetMetaDataMapText,
};

const char* nameOf(Call call);

// Whether the guide lists `answer` for `call`.
bool documented(Call call, HRESULT answer);

} // namespace tessel::stress
