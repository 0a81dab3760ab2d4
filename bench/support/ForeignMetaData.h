// A metadata object of another maker, as a host might hand the map one: it answers IMetaData2,
// IMetaData3 and IIdMapItem by passing every call on to a metadata object of Tessel.dll, and
// nothing else, so the map reads it through its getters. It comes with one reference, held by
// the ComPtr it comes in.
#pragma once

#include "Tessel.h"

#include <windows.h>
#include <wrl/client.h>

namespace tessel::bench {

// Both bases bring their own IUnknown; the single set of overrides here serves both, so a
// reference taken through either counts on the same object.
class ForeignMetaData final : public IMetaData3, public IIdMapItem {
public:
    // Null when inner does not answer IMetaData3 and IIdMapItem.
    static Microsoft::WRL::ComPtr<ForeignMetaData> over(IMetaData2* inner);

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    // The count is not interlocked, so the object must be used from one thread at a time.
    STDMETHODIMP_(ULONG) AddRef() override;
    // Gives the references left; at zero the object is deleted and its hold on the wrapped one
    // ends.
    STDMETHODIMP_(ULONG) Release() override;

    // IMetaData2
    STDMETHODIMP get_author(BSTR* value) override { return inner_->get_author(value); }
    // Setters go to the wrapped object and nothing is kept here, so both share one state. The
    // result code is the inner one, unchanged.
    STDMETHODIMP put_author(BSTR value) override { return inner_->put_author(value); }
    STDMETHODIMP get_Label(BSTR* value) override { return inner_->get_Label(value); }
    STDMETHODIMP put_Label(BSTR value) override { return inner_->put_Label(value); }
    STDMETHODIMP get_history(BSTR* value) override { return inner_->get_history(value); }
    STDMETHODIMP get_Status(BSTR* value) override { return inner_->get_Status(value); }
    STDMETHODIMP put_Status(BSTR value) override { return inner_->put_Status(value); }
    STDMETHODIMP get_created(BSTR* value) override { return inner_->get_created(value); }
    STDMETHODIMP put_created(BSTR value) override { return inner_->put_created(value); }
    STDMETHODIMP get_modified(BSTR* value) override { return inner_->get_modified(value); }
    STDMETHODIMP put_modified(BSTR value) override { return inner_->put_modified(value); }
    STDMETHODIMP get_view(BSTR* value) override { return inner_->get_view(value); }
    STDMETHODIMP put_view(BSTR value) override { return inner_->put_view(value); }
    STDMETHODIMP get_Name(BSTR* value) override { return inner_->get_Name(value); }
    STDMETHODIMP put_Name(BSTR value) override { return inner_->put_Name(value); }
    STDMETHODIMP get_version(BSTR* value) override { return inner_->get_version(value); }
    STDMETHODIMP put_version(BSTR value) override { return inner_->put_version(value); }
    STDMETHODIMP get_markupType(BSTR* value) override { return inner_->get_markupType(value); }
    STDMETHODIMP put_markupType(BSTR value) override { return inner_->put_markupType(value); }
    STDMETHODIMP get_originalHistory(BSTR* value) override { return inner_->get_originalHistory(value); }
    STDMETHODIMP get_instanceId(BSTR* value) override { return inner_->get_instanceId(value); }
    STDMETHODIMP get_instanceIdInt(LONG* value) override { return inner_->get_instanceIdInt(value); }
    STDMETHODIMP get_notes(BSTR* value) override { return inner_->get_notes(value); }
    STDMETHODIMP put_notes(BSTR value) override { return inner_->put_notes(value); }
    STDMETHODIMP get_nodes(VARIANT* value) override { return inner_->get_nodes(value); }
    STDMETHODIMP get__Instance(VARIANT* value) override { return inner_->get__Instance(value); }
    // type goes on unchanged, so which values are valid is up to the wrapped object.
    STDMETHODIMP get_Properties(INT type, VARIANT* value) override { return inner_->get_Properties(type, value); }
    STDMETHODIMP UpdateModified() override { return inner_->UpdateModified(); }
    // Events are left to the wrapped object; this class keeps no listeners.
    STDMETHODIMP _FireDeletionEvent() override { return inner_->_FireDeletionEvent(); }
    STDMETHODIMP _FireCreationEvent() override { return inner_->_FireCreationEvent(); }
    STDMETHODIMP _FireSelectionEvent() override { return inner_->_FireSelectionEvent(); }
    STDMETHODIMP _FireModificationEvent() override { return inner_->_FireModificationEvent(); }

    // IMetaData3
    STDMETHODIMP get_displayType(BSTR* value) override { return inner_->get_displayType(value); }
    // Uses the same pointer as the IMetaData2 calls, as IMetaData3 extends that interface.
    STDMETHODIMP put_displayType(BSTR value) override { return inner_->put_displayType(value); }
    STDMETHODIMP get_mirrorText(BSTR* value) override { return inner_->get_mirrorText(value); }
    STDMETHODIMP put_mirrorText(BSTR value) override { return inner_->put_mirrorText(value); }

    // IIdMapItem
    STDMETHODIMP get_Id(MarkupId* value) override { return item_->get_Id(value); }
    // The id is set through item_, another interface of the same wrapped object, and not stored
    // here.
    STDMETHODIMP put_Id(MarkupId value) override { return item_->put_Id(value); }

private:
    // Private, so objects come only from over, which fills both pointers before handing one out;
    // the calls above use them without a check.
    ForeignMetaData() = default;
    // Private, so an object cannot live on the stack or be deleted from outside; Release ends it.
    ~ForeignMetaData() = default;

    // Keeps the wrapped object alive as long as this one.
    Microsoft::WRL::ComPtr<IMetaData3> inner_;
    Microsoft::WRL::ComPtr<IIdMapItem> item_;
    // Starts at 0 because the ComPtr built in over adds the first reference; starting at 1 would
    // keep the object from being deleted.
    ULONG references_ = 0;
};

} // namespace tessel::bench
