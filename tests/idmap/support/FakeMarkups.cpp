/*
 * Gives tests objects whose answers they set beforehand and whose calls they can count or
 * interrupt. The nine property getters share one read over an array indexed by property, while the
 * instance id has its own path with three forms of answer. Hooks run in the middle of a call,
 * after the state they may look at has been updated. The metadata object counts its references by
 * hand and deletes itself at zero; the drawing object leaves that to its base class.
 */
#include "FakeMarkups.h"

#include <oleauto.h>

#include <utility>

namespace tessel::test {

using Microsoft::WRL::ComPtr;

namespace {

// A hook runs at most once: what it calls may come back into the object.
void runOnce(std::function<void()>& hook)
{
    if (hook) {
        // The hook is moved out and cleared before it runs, so a nested call finds it empty, and a
        // new hook set meanwhile stays for the next call.
        const std::function<void()> run = std::move(hook);
        hook = nullptr;
        run();
    }
}

} // namespace

ComPtr<FakeMetaData> FakeMetaData::make()
{
    // The platform's ComPtr::Attach adds a reference; the object starts without one and the
    // ComPtr takes the first.
    return ComPtr<FakeMetaData>(new FakeMetaData());
}

// Also ends an earlier fail for this property; the count of reads carries on.
void FakeMetaData::set(MarkupProperty property, const std::wstring& text)
{
    Text& entry = texts_[static_cast<std::size_t>(property)];
    entry.text = text;
    entry.fails = false;
}

void FakeMetaData::fail(MarkupProperty property)
{
    texts_[static_cast<std::size_t>(property)].fails = true;
}

int FakeMetaData::reads(MarkupProperty property) const
{
    return texts_[static_cast<std::size_t>(property)].reads;
}

void FakeMetaData::setInstanceId(const std::wstring& text)
{
    instanceId_ = text;
    instanceIdForm_ = InstanceIdForm::Text;
}

void FakeMetaData::setNullInstanceId()
{
    instanceIdForm_ = InstanceIdForm::Null;
}

void FakeMetaData::failInstanceId()
{
    instanceIdForm_ = InstanceIdForm::Failure;
}

STDMETHODIMP FakeMetaData::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) {
        return E_POINTER;
    }
    *ppv = nullptr;
    // Both bases derive from IUnknown, so a direct cast to it would be ambiguous. Going through
    // IMetaData2 gives the same identity pointer for each such query.
    if (InlineIsEqualGUID(riid, IID_IUnknown) || InlineIsEqualGUID(riid, IID_IMetaData2)) {
        *ppv = static_cast<IMetaData2*>(this);
    } else if (InlineIsEqualGUID(riid, IID_IMetaData3) && !refuseMetaData3) {
        *ppv = static_cast<IMetaData3*>(this);
    } else if (InlineIsEqualGUID(riid, IID_IIdMapItem) && !refuseIdMapItem) {
        *ppv = static_cast<IIdMapItem*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) FakeMetaData::AddRef()
{
    return ++references_;
}

STDMETHODIMP_(ULONG) FakeMetaData::Release()
{
    // Kept in a local because the member is gone once the object has deleted itself.
    const ULONG count = --references_;
    if (count == 0) {
        // The object is still whole here, with its count already at zero.
        if (onLastRelease) {
            onLastRelease();
        }
        delete this;
    }
    return count;
}

HRESULT FakeMetaData::read(MarkupProperty property, BSTR* value)
{
    Text& entry = texts_[static_cast<std::size_t>(property)];
    // Counted before the checks, so reads that fail are included.
    ++entry.reads;
    if (!value) {
        return E_POINTER;
    }
    if (entry.fails) {
        return E_FAIL;
    }
    *value = SysAllocStringLen(entry.text.data(), static_cast<UINT>(entry.text.size()));
    // An empty text still gives a non-null BSTR of length zero, so null here means that the
    // allocation failed.
    return *value ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP FakeMetaData::get_author(BSTR* value)
{
    return read(MarkupProperty::Author, value);
}

STDMETHODIMP FakeMetaData::get_Label(BSTR* value)
{
    return read(MarkupProperty::Label, value);
}

STDMETHODIMP FakeMetaData::get_history(BSTR* value)
{
    return read(MarkupProperty::History, value);
}

STDMETHODIMP FakeMetaData::get_Status(BSTR* value)
{
    return read(MarkupProperty::Status, value);
}

STDMETHODIMP FakeMetaData::get_created(BSTR* value)
{
    return read(MarkupProperty::Created, value);
}

STDMETHODIMP FakeMetaData::get_modified(BSTR* value)
{
    return read(MarkupProperty::Modified, value);
}

STDMETHODIMP FakeMetaData::get_Name(BSTR* value)
{
    return read(MarkupProperty::Name, value);
}

STDMETHODIMP FakeMetaData::get_version(BSTR* value)
{
    return read(MarkupProperty::Version, value);
}

STDMETHODIMP FakeMetaData::get_displayType(BSTR* value)
{
    return read(MarkupProperty::DisplayType, value);
}

STDMETHODIMP FakeMetaData::get_instanceId(BSTR* value)
{
    ++instanceIdReads_;
    // Runs before the form is looked at, so a hook that changes the instance id changes the answer
    // of this very read.
    runOnce(onInstanceIdRead);
    if (!value) {
        return E_FAIL;
    }
    switch (instanceIdForm_) {
    case InstanceIdForm::Failure:
        return E_FAIL;
    case InstanceIdForm::Null:
        // The caller's old string is freed, unlike in read, which overwrites the pointer; on entry
        // it must be null or a valid BSTR.
        SysFreeString(*value);
        *value = nullptr;
        return S_OK;
    case InstanceIdForm::Text:
        break;
    }
    // Allocated before the old string is freed, so a failure leaves the caller's value as it was.
    BSTR text = SysAllocStringLen(instanceId_.data(), static_cast<UINT>(instanceId_.size()));
    if (!text) {
        return E_OUTOFMEMORY;
    }
    SysFreeString(*value);
    *value = text;
    return S_OK;
}

STDMETHODIMP FakeMetaData::_FireDeletionEvent()
{
    ++deletionEvents_;
    if (onDeletion) {
        onDeletion();
    }
    return S_OK;
}

STDMETHODIMP FakeMetaData::get_Id(MarkupId* value)
{
    if (!value) {
        return E_POINTER;
    }
    // Only this getter fails; put_Id still stores and id() still answers.
    if (failId) {
        return E_FAIL;
    }
    *value = id_;
    return S_OK;
}

STDMETHODIMP FakeMetaData::put_Id(MarkupId value)
{
    id_ = value;
    // The new Id is already stored, so a hook that comes back into the object reads it.
    runOnce(onPutId);
    return S_OK;
}

ComPtr<FakeDrawObject> FakeDrawObject::make()
{
    return ComPtr<FakeDrawObject>(new FakeDrawObject());
}

STDMETHODIMP FakeDrawObject::get_Id(MarkupId* value)
{
    if (!value) {
        return E_POINTER;
    }
    if (failId) {
        return E_FAIL;
    }
    *value = id_;
    return S_OK;
}

STDMETHODIMP FakeDrawObject::put_Id(MarkupId value)
{
    id_ = value;
    runOnce(onPutId);
    return S_OK;
}

} // namespace tessel::test
