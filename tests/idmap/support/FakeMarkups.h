// Stand-ins for the objects that the host maps: a metadata object with settable property texts,
// switches that make its reads fail, counters of its reads and events and a readable reference
// count; and a drawing object. Both come with one reference, held by the ComPtr they come in.
#pragma once

#include "hostcom/ComClass.h"

#include "Tessel.h"

#include <windows.h>
#include <wrl/client.h>

#include <array>
#include <functional>
#include <string>

namespace tessel::test {

// The properties the map and its report read.
enum class MarkupProperty { Author, Label, History, Status, Created, Modified, Name, Version, DisplayType, Count };

class FakeMetaData final : public IMetaData3, public IIdMapItem {
public:
    static Microsoft::WRL::ComPtr<FakeMetaData> make();

    // A property's text; a property never set reads as the empty text.
    void set(MarkupProperty property, const std::wstring& text);
    // Makes the property's getter fail with E_FAIL.
    void fail(MarkupProperty property);
    int reads(MarkupProperty property) const;

    // The instance id text: a BSTR of exactly this text (NULs included), a null BSTR, or a failure.
    void setInstanceId(const std::wstring& text);
    void setNullInstanceId();
    void failInstanceId();
    int instanceIdReads() const { return instanceIdReads_; }

    int deletionEvents() const { return deletionEvents_; }
    // Runs during every deletion event.
    std::function<void()> onDeletion;
    // Run once, during the next put of the Id or read of the instance id, then dropped.
    std::function<void()> onPutId;
    std::function<void()> onInstanceIdRead;
    // Runs when the last reference goes, before the object is destroyed.
    std::function<void()> onLastRelease;

    // The Id last put; its getter fails when failId is set.
    MarkupId id() const { return id_; }
    void setId(MarkupId id) { id_ = id; }
    bool failId = false;
    // Interfaces that the object refuses, so that queries for them fail.
    bool refuseIdMapItem = false;
    bool refuseMetaData3 = false;

    ULONG references() const { return references_; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IMetaData2
    STDMETHODIMP get_author(BSTR* value) override;
    STDMETHODIMP put_author(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_Label(BSTR* value) override;
    STDMETHODIMP put_Label(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_history(BSTR* value) override;
    STDMETHODIMP get_Status(BSTR* value) override;
    STDMETHODIMP put_Status(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_created(BSTR* value) override;
    STDMETHODIMP put_created(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_modified(BSTR* value) override;
    STDMETHODIMP put_modified(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_view(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_view(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_Name(BSTR* value) override;
    STDMETHODIMP put_Name(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_version(BSTR* value) override;
    STDMETHODIMP put_version(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_markupType(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_markupType(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_originalHistory(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_instanceId(BSTR* value) override;
    STDMETHODIMP get_instanceIdInt(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_notes(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_notes(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_nodes(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get__Instance(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Properties(INT, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP UpdateModified() override { return E_NOTIMPL; }
    STDMETHODIMP _FireDeletionEvent() override;
    STDMETHODIMP _FireCreationEvent() override { return E_NOTIMPL; }
    STDMETHODIMP _FireSelectionEvent() override { return E_NOTIMPL; }
    STDMETHODIMP _FireModificationEvent() override { return E_NOTIMPL; }

    // IMetaData3
    STDMETHODIMP get_displayType(BSTR* value) override;
    STDMETHODIMP put_displayType(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_mirrorText(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_mirrorText(BSTR) override { return E_NOTIMPL; }

    // IIdMapItem
    STDMETHODIMP get_Id(MarkupId* value) override;
    STDMETHODIMP put_Id(MarkupId value) override;

private:
    FakeMetaData() = default;
    ~FakeMetaData() = default;

    HRESULT read(MarkupProperty property, BSTR* value);

    struct Text {
        std::wstring text;
        bool fails = false;
        int reads = 0;
    };
    std::array<Text, static_cast<std::size_t>(MarkupProperty::Count)> texts_;
    enum class InstanceIdForm { Text, Null, Failure } instanceIdForm_ = InstanceIdForm::Text;
    std::wstring instanceId_;
    int instanceIdReads_ = 0;
    int deletionEvents_ = 0;
    MarkupId id_ = 0;
    ULONG references_ = 0;
};

class FakeDrawObject final : public hostcom::ComClass<FakeDrawObject, IIdMapItem> {
public:
    static Microsoft::WRL::ComPtr<FakeDrawObject> make();

    MarkupId id() const { return id_; }
    void setId(MarkupId id) { id_ = id; }
    bool failId = false;
    // Run once, during the next put of the Id, then dropped.
    std::function<void()> onPutId;

    STDMETHODIMP get_Id(MarkupId* value) override;
    STDMETHODIMP put_Id(MarkupId value) override;

private:
    friend ComClass;
    FakeDrawObject() = default;
    ~FakeDrawObject() = default;

    MarkupId id_ = 0;
};

} // namespace tessel::test
