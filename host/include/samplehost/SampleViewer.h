// A stand-in for the viewer's COM object, as the viewer hands it to plug-ins:
// IDispatch, IOxQuiltworkViewer, IOxQuiltworkViewerPrivate2 (its document) and
// IOxServiceHandler (the user name and the locale resource library). Switches
// let a test take each answer away. Apartment object with a plain count that
// tests read to see that every reference came back; create() gives the first one.
#pragma once

#include "hostcom/ComClass.h"

#include <Tessel.h>

#include <wrl/client.h>

#include <optional>
#include <string>
#include <utility>

namespace samplehost {

class SampleViewer final
    : public hostcom::ComClass<SampleViewer, IOxQuiltworkViewer, IOxQuiltworkViewerPrivate2, IOxServiceHandler> {
public:
    // What Document_CObject gives.
    enum class DocumentAnswer {
        ByRef,      // VT_BYREF holding the document pointer
        Int32,      // VT_I4 holding 0
        ByRefInt32, // VT_BYREF | VT_I4 pointing at a long
    };

    static Microsoft::WRL::ComPtr<SampleViewer> create(void* document = nullptr);

    ULONG refCount() const { return references(); }
    IUnknown* unknown() { return static_cast<IOxQuiltworkViewer*>(this); }

    void setDocument(void* document) { document_ = document; }
    void setDocumentAnswer(DocumentAnswer answer) { documentAnswer_ = answer; }
    // No name: service 29 leaves the VARIANT empty (and still returns the result below).
    void setUserName(std::optional<std::wstring> name) { userName_ = std::move(name); }
    // The code service 29 returns after it has filled the VARIANT (or not).
    void setUserNameResult(HRESULT result) { userNameResult_ = result; }
    // Null: service 7 leaves the VARIANT empty and fails.
    void setLocaleLibrary(HMODULE library) { localeLibrary_ = library; }
    void setAnswersPrivate2(bool answers) { answersPrivate2_ = answers; }
    void setAnswersServiceHandler(bool answers) { answersServiceHandler_ = answers; }

    // The private interface and the service handler only while they are switched on.
    bool answers(REFIID riid) const;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;

    STDMETHODIMP get_Document_CObject(VARIANT* document) override;

    STDMETHODIMP RequestService(unsigned short service, VARIANT* answer) override;

private:
    friend ComClass;
    explicit SampleViewer(void* document) : document_(document) {}
    ~SampleViewer() = default;

    void* document_;
    DocumentAnswer documentAnswer_ = DocumentAnswer::ByRef;
    long documentNumber_ = 0;
    std::optional<std::wstring> userName_;
    HRESULT userNameResult_ = S_OK;
    HMODULE localeLibrary_ = nullptr;
    bool answersPrivate2_ = true;
    bool answersServiceHandler_ = true;
};

} // namespace samplehost
