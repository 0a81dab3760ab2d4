// The numbered services of the viewer and how their answers are put into the
// caller's VARIANT. What the VARIANT held is freed first (a bare VT_BYREF, which
// VariantClear refuses, owns nothing); the caller owns what is put there.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <optional>
#include <string>

namespace hostcom {

// The handle of the viewer's current locale resource library.
inline constexpr unsigned short localeLibraryService = 7;
// The name of the current user.
inline constexpr unsigned short userNameService = 29;

inline void forget(VARIANT* answer)
{
    VariantClear(answer);
    VariantInit(answer);
}

// A new BSTR of the name; with no name the VARIANT stays empty and the answer is E_FAIL.
inline HRESULT answerUserName(VARIANT* answer, const std::optional<std::wstring>& name)
{
    forget(answer);
    if (!name) {
        return E_FAIL;
    }
    BSTR text = SysAllocStringLen(name->data(), static_cast<UINT>(name->size()));
    if (!text) {
        return E_OUTOFMEMORY;
    }
    V_VT(answer) = VT_BSTR;
    V_BSTR(answer) = text;
    return S_OK;
}

// The library handle as a plain VT_BYREF; with no library the VARIANT stays empty and the answer is E_FAIL.
inline HRESULT answerLocaleLibrary(VARIANT* answer, HMODULE library)
{
    forget(answer);
    if (!library) {
        return E_FAIL;
    }
    V_VT(answer) = VT_BYREF;
    V_BYREF(answer) = library;
    return S_OK;
}

} // namespace hostcom
