// A private interface that only the module's own metadata objects answer, so
// that an object handed in by a client can be recognized as one of them
// without trusting a cast.
#pragma once

#include <unknwn.h>

namespace tessel {

class CMetaData;

MIDL_INTERFACE("575A7BF0-35EB-4542-AB81-E807CFFA009E")
IMetaDataObject : public IUnknown
{
public:
    virtual CMetaData* STDMETHODCALLTYPE metaDataObject() = 0;
};

} // namespace tessel

__CRT_UUID_DECL(tessel::IMetaDataObject, 0x575a7bf0, 0x35eb, 0x4542, 0xab, 0x81, 0xe8, 0x07, 0xcf, 0xfa, 0x00, 0x9e)
