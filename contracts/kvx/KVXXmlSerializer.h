// Gathers the XML text that toolkit objects write of themselves.
#pragma once

#include "contracts/kvx/KVXExport.h"

namespace KVXCore {

class KVXXmlSerializer {
public:
    KVXCORE_API KVXXmlSerializer();
    KVXCORE_API ~KVXXmlSerializer();
    KVXXmlSerializer(const KVXXmlSerializer&) = delete;
    KVXXmlSerializer& operator=(const KVXXmlSerializer&) = delete;

    // Appends markup as it stands.
    KVXCORE_API void write(const wchar_t* markup);
    // Appends text with &, <, > and " escaped; null writes nothing.
    KVXCORE_API void writeEscaped(const wchar_t* text);
    // Everything written so far; valid until the next write.
    KVXCORE_API const wchar_t* text() const;

private:
    struct Buffer;

    Buffer* buffer_;
};

} // namespace KVXCore
