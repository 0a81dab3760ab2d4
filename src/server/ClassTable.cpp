#include "server/ClassTable.h"

#include "factory/CMetaDataFactory.h"
#include "idmap/CIdMap.h"
#include "com/ClassFactory.h"
#include "com/NoDestructor.h"
#include "registration/RegistryNames.h"

#include "Tessel.h"

#include <iterator>

namespace tessel {

namespace {

// Gives null when memory runs out, which the caller must check before storing the result.
template <class T>
IClassFactory* makeClassFactory()
{
    return new (std::nothrow) ClassFactory<T>();
}

struct ClassTable {
    // CMetaData is made only by the module itself: it has no class object and is not registered,
    // so a request for its CLSID finds no row.
    ClassEntry entries[2] = {
        {&CLSID_CMetaDataFactory, &makeClassFactory<CMetaDataFactory>, registry::kMetaDataFactoryScriptId, {nullptr}},
        {&CLSID_CIdMap, &makeClassFactory<CIdMap>, registry::kIdMapScriptId, {nullptr}},
    };
};

ClassTable& table()
{
    static NoDestructor<ClassTable> classes;
    return *classes;
}

} // namespace

std::span<ClassEntry> classTable()
{
    return {std::begin(table().entries), std::end(table().entries)};
}

void releaseClassObjects() noexcept
{
    for (ClassEntry& entry : classTable()) {
        if (IClassFactory* factory = entry.factory.exchange(nullptr)) {
            factory->Release();
        }
    }
}

} // namespace tessel
