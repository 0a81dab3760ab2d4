// The viewer's instances as instance handles (VT_BYREF VARIANTs) and back.
#include "viewer/HostInstances.h"

#include "console/Failures.h"

#include "contracts/kvx/KVXPropertyContainer.h"
#include "hostcom/Scoped.h"

#include <memory>

namespace demo {

// Carries the viewer's instances through COM as bare pointers and takes them back out.
// instanceHandle puts the address of a TypedInstance in a VT_BYREF VARIANT, and instanceOf reads
// such a pointer back from the metadata. documentInstanceOf builds on instanceOf and accepts only
// a pointer that the document holds. The handle owns nothing, so the instance must outlive each
// use of it.
VARIANT instanceHandle(TypedInstance& instance)
{
    VARIANT handle;
    VariantInit(&handle);
    V_VT(&handle) = VT_BYREF;
    V_BYREF(&handle) = &instance;
    return handle;
}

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

std::vector<KVXToolkit::KVXProperty> copyProperties(const samplehost::SampleInstance& instance)
{
    std::vector<KVXToolkit::KVXProperty> copies;
    const KVXToolkit::KVXPropertyContainer* container = instance.properties();
    if (!container) {
        return copies;
    }
    const std::unique_ptr<KVXCore::KVXIterator<KVXToolkit::KVXProperty*>> properties(
        container->getPropertiesInOrder(KVXCore::KVXString()));
    for (; properties && properties->valid(); properties->next()) {
        copies.push_back(*properties->get());
    }
    return copies;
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
