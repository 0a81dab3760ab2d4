#include "Answers.h"

#include <initializer_list>

namespace tessel::stress {

namespace {

constexpr HRESULT kToolkitNotLoaded = static_cast<HRESULT>(0x80070485);

struct Row {
    Call call;
    const char* name;
    std::initializer_list<HRESULT> answers;
};

// Every method answers S_OK when it did what it says; a method whose body runs out of memory
// answers E_OUTOFMEMORY (a class object that cannot be made too). The rest of each row is the
// guide's.
const Row kRows[] = {
    {Call::GetClassObject, "DllGetClassObject", {E_POINTER, CLASS_E_CLASSNOTAVAILABLE, E_UNEXPECTED}},
    {Call::CreateInstance, "IClassFactory::CreateInstance", {E_POINTER, CLASS_E_NOAGGREGATION, E_NOINTERFACE}},
    {Call::CanUnloadNow, "DllCanUnloadNow", {S_FALSE}},
    {Call::CreateMetaData, "CreateMetaData", {E_POINTER, E_INVALIDARG, E_FAIL, kToolkitNotLoaded}},
    {Call::CreateMetaDataFromInstance,
     "CreateMetaDataFromInstance",
     {E_INVALIDARG, E_POINTER, kToolkitNotLoaded, E_FAIL}},
    {Call::UndoCreateMetaData, "UndoCreateMetaData", {E_FAIL, E_INVALIDARG}},
    {Call::DeleteMetaData, "DeleteMetaData", {E_INVALIDARG, E_FAIL}},
    {Call::UndoDeleteMetaData, "UndoDeleteMetaData", {E_INVALIDARG, E_FAIL}},
    {Call::PutTypedInstanceHelper, "_TypedInstanceHelper put", {E_INVALIDARG, E_FAIL}},
    {Call::PutViewer, "_Viewer put", {}},
    {Call::Getter, "record getter", {E_POINTER, E_FAIL}},
    {Call::TouchingPut, "record put", {E_FAIL}},
    {Call::PlainPut, "displayType put", {E_FAIL}},
    {Call::StatusPut, "Status put", {E_FAIL}},
    {Call::AddDrawObjectMapping, "addDrawObjectMapping", {E_INVALIDARG, E_POINTER, E_FAIL}},
    {Call::AddMetaDataMapping, "addMetaDataMapping", {E_INVALIDARG, E_POINTER, E_FAIL}},
    {Call::GetMetaDataFromId, "getMetaDataFromId", {E_INVALIDARG, E_POINTER, E_FAIL}},
    {Call::Unmap, "unmap", {E_INVALIDARG, E_FAIL}},
    {Call::GetNextMarkupId, "getNextMarkupId", {E_INVALIDARG}},
    {Call::GetNextInstanceId, "getNextInstanceId", {E_POINTER}},
    {Call::GetMetaDataMapText, "getMetaDataMapText", {E_POINTER, E_FAIL}},
};

const Row* rowOf(Call call)
{
    for (const Row& row : kRows) {
        if (row.call == call) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

const char* nameOf(Call call)
{
    const Row* row = rowOf(call);
    return row ? row->name : "?";
}

bool documented(Call call, HRESULT answer)
{
    const Row* row = rowOf(call);
    if (!row) {
        return false;
    }
    // DllCanUnloadNow answers S_OK or S_FALSE alone; every other call may run out of memory.
    if (answer == S_OK || (call != Call::CanUnloadNow && answer == E_OUTOFMEMORY)) {
        return true;
    }
    for (HRESULT listed : row->answers) {
        if (listed == answer) {
            return true;
        }
    }
    return false;
}

} // namespace tessel::stress
