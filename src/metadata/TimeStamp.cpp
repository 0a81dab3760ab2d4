#include "metadata/TimeStamp.h"

#include "metadata/MetadataConstants.h"
#include "com/HResult.h"
#include "com/Scoped.h"

#include <cwchar>
#include <iterator>

namespace tessel {

HRESULT makeTimeStamp(BSTR* stamp) noexcept
{
    return makeTimeStampAt(_time64(nullptr), stamp);
}

HRESULT makeTimeStampAt(__time64_t seconds, BSTR* stamp) noexcept
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, stamp);
    tm fields{};
    TESSEL_RETURN_HR_IF(E_FAIL, _gmtime64_s(&fields, &seconds) != 0);
    wchar_t text[metadata::kTimeStampBufferLength];
    std::swprintf(text, std::size(text), metadata::kTimeStampFormat, fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return comBoundary([&] {
        *stamp = ScopedBstr(text).release();
        return S_OK;
    });
}

} // namespace tessel
