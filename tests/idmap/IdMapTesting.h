// Identity maps made through Tessel.dll, and markups for them.
#pragma once

#include "FakeMarkups.h"
#include "TesselLibrary.h"

#include "Tessel.h"

#include <wrl/client.h>

#include <string>

namespace tessel::test {

inline Microsoft::WRL::ComPtr<IIdMap3> newIdMap()
{
    return TesselLibrary::instance().create<IIdMap3>(CLSID_CIdMap);
}

inline Microsoft::WRL::ComPtr<FakeMetaData> metaDataWithInstanceId(const std::wstring& instanceId)
{
    auto metaData = FakeMetaData::make();
    metaData->setInstanceId(instanceId);
    return metaData;
}

// Maps a new drawing object and the metadata to the id; the drawing object is returned.
inline Microsoft::WRL::ComPtr<FakeDrawObject> mapMarkup(IIdMap2* map, MarkupId id, FakeMetaData* metaData)
{
    auto drawObject = FakeDrawObject::make();
    if (FAILED(map->addDrawObjectMapping(id, drawObject.Get())) || FAILED(map->addMetaDataMapping(id, metaData))) {
        return nullptr;
    }
    return drawObject;
}

} // namespace tessel::test
