// The metadata's instance, back from its instance handle (a VT_BYREF VARIANT).
#include "viewer/HostInstances.h"

#include "console/Failures.h"

#include "hostcom/Scoped.h"

namespace demo {

std::wstring kvxText(const KVXCore::KVXString& text)
{
    const wchar_t* characters = text;
    return characters ? std::wstring(characters) : std::wstring();
}

TypedInstance* instanceOf(IMetaData2& metaData)
{
    hostcom::ScopedVariant handle;
    // The cast below undoes a void pointer, so it holds only for one stored as a TypedInstance*,
    // as instanceHandle does. A handle of another type gives null.
    check(metaData.get__Instance(handle.receive()), L"get__Instance");
    return handle.type() == VT_BYREF ? static_cast<TypedInstance*>(V_BYREF(&handle.get())) : nullptr;
}

samplehost::SampleInstance& documentInstanceOf(samplehost::SampleDocument& document, IMetaData2& metaData)
{
    TypedInstance* instance = instanceOf(metaData);
    // The membership test has to come before the static_cast, which checks nothing at run time.
    if (!instance || !document.contains(instance)) {
        throw ComFailure(L"get__Instance (an instance the document does not hold)", E_UNEXPECTED);
    }
    // Every instance of the sample document is a SampleInstance.
    return *static_cast<samplehost::SampleInstance*>(instance);
}

} // namespace demo
