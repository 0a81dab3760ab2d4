// The COM methods of the factory, the metadata object and the id map against bad
// input: null out pointers, null, empty, huge and NUL-holding texts, VARIANTs of
// the wrong type, ids at the ends of their range, foreign objects, and objects
// used after the host let go of their neighbours. Each row names the answer of
// the method's contract; none of them may crash.
#include "ReliabilityHost.h"

#include "TesselLibrary.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

// A call is stored as a closure and run only when the whole table is handed to expectRows. The
// closures capture the test's locals by reference, so the table must run while those locals are
// alive.
struct Row {
    // A std::string rather than a literal, because loops compose names such as "author put 1 MB"
    // at run time.
    std::string call;
    std::function<HRESULT()> run;
    // The exact answer, not merely a failure: E_POINTER, E_INVALIDARG, E_FAIL and E_OUTOFMEMORY
    // are told apart.
    HRESULT expected;
};

// Runs the rows strictly in table order, which matters because some rows build on the effect of
// earlier ones, such as mapping INT_MAX, unmapping it and unmapping it again.
void expectRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        // Both codes are compared as hex text so that a mismatch prints readable HRESULTs.
        // EXPECT_EQ does not stop the loop, so one wrong answer still lets the remaining rows run.
        EXPECT_EQ(hexResult(row.expected), hexResult(row.run())) << row.call;
    }
    std::printf("[ figures  ] %zu bad calls answered\n", rows.size());
}

// The texts that a BSTR argument can bring.
ScopedBstr megabyteText()
{
    // 512 * 1024 = 524,288 characters, which at two bytes for a Windows wchar_t make 1,048,576
    // bytes.
    const std::wstring text(512 * 1024, L'm');
    return ScopedBstr(text.c_str(), static_cast<UINT>(text.size()));
}
// A BSTR carries its own length, so it can hold a NUL in its middle or, as here, at its start.
// Code that goes by SysStringLen sees 14 characters, while code that stops at the first NUL sees
// an empty text.
ScopedBstr nulText()
{
    // The length is given explicitly: one NUL plus the 13 characters of "after the NUL" make 14.
    // Measured as a C string, the literal would have length 0.
    return ScopedBstr(L"\0after the NUL", 14);
}

// VARIANTs of every wrong type for an instance handle, a command delta or an id.
struct WrongVariant {
    const char* name;
    // Borrows whatever it points to. It must not be passed to VariantClear, which would free the
    // caller's BSTR or release an interface reference that was never added.
    VARIANT value;
};
// Neither argument is copied or given a reference, so both must outlive the calls that use the
// variants, including the copies of the variants that the rows capture.
std::vector<WrongVariant> wrongVariants(IDispatch* foreign, BSTR text)
{
    // Static because the VT_BYREF|VT_I4 variant keeps this address after the function has
    // returned.
    static LONG number = 7;
    // The size must match the indexes filled in below. Entry 0 only gets a name, since VariantInit
    // already makes it VT_EMPTY.
    std::vector<WrongVariant> wrong(5);
    for (WrongVariant& variant : wrong) {
        VariantInit(&variant.value);
    }
    wrong[0].name = "VT_EMPTY";
    wrong[1].name = "VT_NULL";
    wrong[1].value.vt = VT_NULL;
    wrong[2].name = "VT_BSTR";
    wrong[2].value.vt = VT_BSTR;
    wrong[2].value.bstrVal = text;
    wrong[3].name = "VT_BYREF|VT_I4";
    // Differs from the record of a real deletion, whose type is exactly VT_BYREF, only by the
    // added element type. A check for the by-reference bit alone would let it through.
    wrong[3].value.vt = VT_BYREF | VT_I4;
    wrong[3].value.plVal = &number;
    wrong[4].name = "foreign VT_DISPATCH";
    wrong[4].value.vt = VT_DISPATCH;
    wrong[4].value.pdispVal = foreign;
    return wrong;
}

// Each test gets its own host with one real markup, the door, plus objects that Tessel.dll did not
// make. Tests may drop parts of the host early, because TearDown resets the remaining pointers and
// resetting an empty one does nothing.
class BadInput : public testing::Test {
protected:
    void SetUp() override
    {
        markup = host.create(L"Door");
        ASSERT_EQ(S_OK, markup.result);
        ASSERT_EQ(S_OK, markup.metaData.As(&metaData));
        // The metadata object is now held through three interface pointers: markup.metaData,
        // metaData and item. TearDown has to reset all of them before the object can go.
        ASSERT_EQ(S_OK, markup.metaData.As(&item));
        foreign = FakeMetaData::make();
        foreign->setInstanceId(TESSEL_INSTANCE_ID_PREFIX L"5");
        // The viewer's own IDispatch serves as the foreign object. This takes one more reference
        // on the viewer, which TearDown must drop before it counts them.
        ASSERT_EQ(S_OK, host.viewer->QueryInterface(IID_PPV_ARGS(&foreignDispatch)));
    }

    // Lets go of everything first and counts afterwards. The metadata keeps the factory alive and
    // the factory keeps the viewer, so one interface pointer left over would hold up the viewer's
    // count and the unload check. The test body's locals are already destroyed by then, so a
    // reference they held cannot disturb the counts.
    void TearDown() override
    {
        foreignDispatch.Reset();
        item.Reset();
        metaData.Reset();
        markup.metaData.Reset();
        host.map.Reset();
        host.factory.Reset();
        // The one reference left is the host's own.
        EXPECT_EQ(1u, host.viewer->refCount()) << "the viewer got every reference back";
        EXPECT_EQ(1u, foreign->references()) << "the foreign metadata too";
        // S_OK here means that the library counts no live objects, so an object leaked by a
        // failing call shows up even if the test never saw a pointer to it.
        EXPECT_EQ(S_OK, TesselLibrary::instance().canUnloadNow());
    }

    // A creation with one argument changed, its object released at once.
    HRESULT createWith(BSTR instanceId, BSTR label, VARIANT* delta, bool wantObject = true)
    {
        // Stands in when the caller passes a null delta, so this helper cannot test a null delta
        // itself; the row for that calls the factory directly.
        VARIANT ownDelta;
        VariantInit(&ownDelta);
        // Releases the new metadata object on return, but what a successful creation put into the
        // document stays there. The Factory test counts those entries at its end.
        ComPtr<IMetaData2> made;
        return host.factory->CreateMetaData(instanceId, nullptr, label, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, VARIANT_FALSE, delta ? delta : &ownDelta,
                                            wantObject ? made.GetAddressOf() : nullptr);
    }

    // Declared first and therefore destroyed last, after the pointers below that refer to its
    // objects.
    ReliabilityHost host;
    ReliabilityHost::Markup markup;
    ComPtr<IMetaData3> metaData;
    ComPtr<IIdMapItem> item;
    ComPtr<FakeMetaData> foreign;
    ComPtr<IDispatch> foreignDispatch;
};

// Builds the fixed rows, adds four for each wrong VARIANT type, and runs them all against one
// factory. The door has to survive every row, because later rows and the closing checks still use
// its metadata.
TEST_F(BadInput, Factory)
{
    IMetaDataFactory4* factory = host.factory.Get();
    ScopedBstr id(TESSEL_INSTANCE_ID_PREFIX L"100");
    ScopedBstr empty(L"");
    ScopedBstr huge = megabyteText();
    ScopedBstr nul = nulText();
    ScopedBstr page(L"page 1");
    // Serves two purposes: an out argument for the deletions that must fail, and, through its
    // address, a record that the factory never issued.
    VARIANT delta;
    VariantInit(&delta);
    ComPtr<IMetaData2> out;
    // A null out pointer mostly gets E_POINTER and an unusable input E_INVALIDARG, but the null
    // delta of DeleteMetaData also gets E_INVALIDARG. An empty id is refused, while the
    // 14-character id that starts with a NUL is accepted.
    std::vector<Row> rows = {
        {"CreateMetaData null object", [&] { return createWith(id.get(), nullptr, nullptr, false); }, E_POINTER},
        {"CreateMetaData null delta",
         [&] {
             return factory->CreateMetaData(id.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, VARIANT_FALSE, nullptr, &out);
         },
         E_POINTER},
        {"CreateMetaData null id", [&] { return createWith(nullptr, nullptr, nullptr); }, E_INVALIDARG},
        {"CreateMetaData empty id", [&] { return createWith(empty.get(), nullptr, nullptr); }, E_INVALIDARG},
        {"CreateMetaData id of a NUL and more", [&] { return createWith(nul.get(), nullptr, nullptr); }, S_OK},
        {"CreateMetaData 1 MB id", [&] { return createWith(huge.get(), nullptr, nullptr); }, S_OK},
        {"CreateMetaData 1 MB label", [&] { return createWith(id.get(), huge.get(), nullptr); }, S_OK},
        {"CreateMetaDataFromInstance null page",
         [&] { return factory->CreateMetaDataFromInstance(handle(nullptr), nullptr, &out); }, E_INVALIDARG},
        {"CreateMetaDataFromInstance empty page",
         [&] { return factory->CreateMetaDataFromInstance(handle(nullptr), empty.get(), &out); }, E_INVALIDARG},
        {"CreateMetaDataFromInstance null object",
         [&] {
             return factory->CreateMetaDataFromInstance(handle(host.document.find(markup.instanceId)), page.get(),
                                                        nullptr);
         },
         E_POINTER},
        {"GetUsername null", [&] { return factory->GetUsername(nullptr); }, E_POINTER},
        {"DeleteMetaData null object", [&] { return factory->DeleteMetaData(nullptr, &delta); }, E_INVALIDARG},
        {"DeleteMetaData foreign object", [&] { return factory->DeleteMetaData(host.viewer->unknown(), &delta); },
         E_INVALIDARG},
        {"DeleteMetaData null delta", [&] { return factory->DeleteMetaData(metaData.Get(), nullptr); }, E_INVALIDARG},
        {"DeleteMetaData foreign metadata without instance",
         [&] { return factory->DeleteMetaData(static_cast<IMetaData2*>(foreign.Get()), &delta); }, E_FAIL},
        {"UndoDeleteMetaData null object", [&] { return factory->UndoDeleteMetaData(nullptr, handle(&delta)); },
         E_INVALIDARG},
        {"UndoDeleteMetaData foreign metadata",
         [&] { return factory->UndoDeleteMetaData(static_cast<IMetaData2*>(foreign.Get()), handle(&delta)); },
         E_INVALIDARG},
        {"UndoDeleteMetaData record never issued",
         [&] { return factory->UndoDeleteMetaData(metaData.Get(), handle(&delta)); }, E_INVALIDARG},
        {"UndoDeleteMetaData null record", [&] { return factory->UndoDeleteMetaData(metaData.Get(), handle(nullptr)); },
         E_INVALIDARG},
        {"UndoCreateMetaData record the helper never issued",
         [&] { return factory->UndoCreateMetaData(handle(&delta)); }, E_INVALIDARG},
    };
    for (const WrongVariant& wrong : wrongVariants(foreignDispatch.Get(), id.get())) {
        const std::string name = wrong.name;
        // Copied because the closures run after this loop, when the vector that `wrong` refers to
        // no longer exists.
        const VARIANT value = wrong.value;
        rows.push_back({"CreateMetaDataFromInstance " + name,
                        [&, value] { return factory->CreateMetaDataFromInstance(value, page.get(), &out); },
                        E_INVALIDARG});
        // A wrong type gets E_FAIL here, whereas the unissued record in the table above gets
        // E_INVALIDARG. The two undo methods also differ: UndoDeleteMetaData answers E_INVALIDARG
        // to both.
        rows.push_back(
            {"UndoCreateMetaData " + name, [&, value] { return factory->UndoCreateMetaData(value); }, E_FAIL});
        rows.push_back({"UndoDeleteMetaData " + name,
                        [&, value] { return factory->UndoDeleteMetaData(metaData.Get(), value); }, E_INVALIDARG});
        rows.push_back({"_TypedInstanceHelper " + name, [&, value] { return factory->put__TypedInstanceHelper(value); },
                        E_INVALIDARG});
    }
    expectRows(rows);
    // Must follow expectRows, since it shows that the refused _TypedInstanceHelper puts did not
    // disturb the helper in use.
    EXPECT_EQ(S_OK, metaData->put_Status(ScopedBstr(L"Done").get())) << "the helper is still the first one";
    // The three creations are the rows that expect S_OK: the id starting with a NUL, the 1 MB id,
    // and the 1 MB label under the id ending in 100.
    EXPECT_EQ(4u, host.document.size()) << "the door and the three made above";
}

// All rows act on the door's one metadata object, so each put leaves its value for the rows after
// it. The order of the tables is therefore part of the test.
TEST_F(BadInput, MetaData)
{
    ScopedBstr empty(L"");
    ScopedBstr huge = megabyteText();
    ScopedBstr nul = nulText();
    VARIANT variant;
    VariantInit(&variant);
    using Getter = HRESULT (STDMETHODCALLTYPE IMetaData3::*)(BSTR*);
    using Put = HRESULT (STDMETHODCALLTYPE IMetaData3::*)(BSTR);
    // Pointers to interface members let one loop cover properties of the same signature. A call
    // through them still dispatches virtually to the library's object.
    const std::pair<const char*, Getter> getters[] = {
        {"author", &IMetaData3::get_author},
        {"Label", &IMetaData3::get_Label},
        {"history", &IMetaData3::get_history},
        {"Status", &IMetaData3::get_Status},
        {"created", &IMetaData3::get_created},
        {"modified", &IMetaData3::get_modified},
        {"view", &IMetaData3::get_view},
        {"Name", &IMetaData3::get_Name},
        {"version", &IMetaData3::get_version},
        {"markupType", &IMetaData3::get_markupType},
        {"originalHistory", &IMetaData3::get_originalHistory},
        {"notes", &IMetaData3::get_notes},
        {"displayType", &IMetaData3::get_displayType},
        {"mirrorText", &IMetaData3::get_mirrorText},
    };
    // Status must stay ahead of notes, because the E_FAIL expected for notes without a header line
    // depends on the status having changed. The getters history and originalHistory have no
    // counterpart here.
    const std::pair<const char*, Put> puts[] = {
        {"author", &IMetaData3::put_author},
        {"Label", &IMetaData3::put_Label},
        {"Status", &IMetaData3::put_Status},
        {"created", &IMetaData3::put_created},
        {"modified", &IMetaData3::put_modified},
        {"view", &IMetaData3::put_view},
        {"Name", &IMetaData3::put_Name},
        {"version", &IMetaData3::put_version},
        {"markupType", &IMetaData3::put_markupType},
        {"notes", &IMetaData3::put_notes},
        {"displayType", &IMetaData3::put_displayType},
        {"mirrorText", &IMetaData3::put_mirrorText},
    };
    IMetaData3* object = metaData.Get();
    // A null out pointer gets E_POINTER in these rows except for instanceId, which answers E_FAIL.
    std::vector<Row> rows = {
        {"instanceId null", [&] { return object->get_instanceId(nullptr); }, E_FAIL},
        {"instanceIdInt null", [&] { return object->get_instanceIdInt(nullptr); }, E_POINTER},
        {"nodes null", [&] { return object->get_nodes(nullptr); }, E_POINTER},
        {"_Instance null", [&] { return object->get__Instance(nullptr); }, E_POINTER},
        {"Properties null", [&] { return object->get_Properties(0, nullptr); }, E_POINTER},
        {"Id null", [&] { return item->get_Id(nullptr); }, E_POINTER},
    };
    for (const auto& [name, getter] : getters) {
        // The init capture `getter = getter` is needed because C++17 does not let a lambda capture
        // a structured binding by its plain name.
        rows.push_back({std::string(name) + " get null",
                        [object, getter = getter] { return (object->*getter)(nullptr); }, E_POINTER});
    }
    for (const auto& [name, put] : puts) {
        // Four texts for each of the 12 puts give 48 rows. The rows hold bare BSTRs, which stay
        // valid because the ScopedBstrs above outlive expectRows.
        for (const auto& [textName, text] : {std::pair<const char*, BSTR>{"null", nullptr},
                                             {"empty", empty.get()},
                                             {"1 MB", huge.get()},
                                             {"NUL and more", nul.get()}}) {
            // The status has changed by now, and notes without a header line have no place for its line.
            const bool headerless = name == std::string("notes") && SysStringLen(text) != 0;
            // Only non-empty notes are expected to fail. SysStringLen is 0 for the null and the
            // empty text, which therefore succeed, but 14 for the text that starts with a NUL,
            // which counts as headerless.
            rows.push_back({std::string(name) + " put " + textName,
                            [object, put = put, text = text] { return (object->*put)(text); },
                            headerless ? E_FAIL : S_OK});
        }
    }
    // Selectors outside the usual range, down to INT_MIN and up to INT_MAX, are still expected to
    // give S_OK and a listing.
    for (INT selector : {INT_MIN, -1, 0, 3, INT_MAX}) {
        rows.push_back({"Properties " + std::to_string(selector),
                        [object, selector] {
                            VARIANT listing;
                            VariantInit(&listing);
                            const HRESULT result = object->get_Properties(selector, &listing);
                            // On success the array belongs to the caller and is freed here. After
                            // a failure parray holds nothing usable, as VariantInit sets only the
                            // type.
                            if (SUCCEEDED(result)) {
                                SafeArrayDestroy(listing.parray);
                            }
                            return result;
                        },
                        S_OK});
    }
    // The item accepts any number as its id, even 0 and negative ones, which the map's own methods
    // refuse in the IdMap test. After these rows the door's item has been given INT_MAX.
    for (MarkupId id : {0, -1, INT_MIN, INT_MAX}) {
        rows.push_back({"Id put " + std::to_string(id), [&, id] { return item->put_Id(id); }, S_OK});
    }
    expectRows(rows);

    // What a 1 MB text and one after a NUL come back as.
    ASSERT_EQ(S_OK, object->put_Label(huge.get()));
    ScopedBstr label;
    ASSERT_EQ(S_OK, object->get_Label(label.receive()));
    // Both lengths are 524,288, so the long text came back without being cut.
    EXPECT_EQ(huge.length(), label.length());
    ASSERT_EQ(S_OK, object->put_Label(nul.get()));
    // The label still owns the 1 MB text from the first read, hence the variant that resets it
    // before receiving the next one.
    ASSERT_EQ(S_OK, object->get_Label(label.resetAndReceive()));
    EXPECT_EQ(0u, label.length()) << "the toolkit's texts end at the first NUL";
}

// Rows with a null out pointer use the door's real id, drawing or metadata for the other argument,
// so that the null is the only thing wrong with the call.
TEST_F(BadInput, IdMap)
{
    IIdMap3* map = host.map.Get();
    ComPtr<FakeDrawObject> drawing = FakeDrawObject::make();
    ComPtr<FakeMetaData> noItem = FakeMetaData::make();
    // Makes this fake refuse the IIdMapItem interface. The map is expected to report that as
    // E_OUTOFMEMORY, not as a bad argument.
    noItem->refuseIdMapItem = true;
    ScopedBstr empty(L"");
    ScopedBstr huge = megabyteText();
    ScopedBstr nul = nulText();
    // The door's real instance id. It is also the text of the VT_BSTR variant below, so
    // getMarkupIdFromVariant must refuse a string even when it names an existing markup.
    ScopedBstr id(markup.instanceId.c_str());
    ComPtr<IIdMapItem> drawingOut;
    ComPtr<IMetaData2> metaDataOut;
    MarkupId markupId = 0;
    // The INT_MAX rows form a sequence: map a drawing and the foreign metadata, unmap them, then
    // find that a second unmap and both lookups fail. The later "unmapped" row for the foreign
    // metadata relies on that unmap too.
    std::vector<Row> rows = {
        {"addDrawObjectMapping null", [&] { return map->addDrawObjectMapping(9, nullptr); }, E_POINTER},
        {"addMetaDataMapping null", [&] { return map->addMetaDataMapping(9, nullptr); }, E_POINTER},
        {"addMetaDataMapping without IIdMapItem", [&] { return map->addMetaDataMapping(9, noItem.Get()); },
         E_OUTOFMEMORY},
        {"addDrawObjectMapping INT_MAX", [&] { return map->addDrawObjectMapping(INT_MAX, drawing.Get()); }, S_OK},
        {"addMetaDataMapping INT_MAX", [&] { return map->addMetaDataMapping(INT_MAX, foreign.Get()); }, S_OK},
        {"unmap INT_MAX", [&] { return map->unmap(INT_MAX); }, S_OK},
        {"unmap INT_MAX again", [&] { return map->unmap(INT_MAX); }, E_INVALIDARG},
        {"getDrawObjectFromId INT_MAX unmapped", [&] { return map->getDrawObjectFromId(INT_MAX, &drawingOut); },
         E_INVALIDARG},
        {"getMetaDataFromId INT_MAX unmapped", [&] { return map->getMetaDataFromId(INT_MAX, &metaDataOut); },
         E_INVALIDARG},
        {"getDrawObjectFromId null", [&] { return map->getDrawObjectFromId(markup.id, nullptr); }, E_POINTER},
        {"getMetaDataFromId null", [&] { return map->getMetaDataFromId(markup.id, nullptr); }, E_POINTER},
        {"getDrawObjectFromMetaData null", [&] { return map->getDrawObjectFromMetaData(nullptr, &drawingOut); },
         E_POINTER},
        {"getDrawObjectFromMetaData without IIdMapItem",
         [&] { return map->getDrawObjectFromMetaData(noItem.Get(), &drawingOut); }, E_OUTOFMEMORY},
        {"getDrawObjectFromMetaData unmapped",
         [&] { return map->getDrawObjectFromMetaData(foreign.Get(), &drawingOut); }, E_INVALIDARG},
        {"getMetaDataFromDrawObject null", [&] { return map->getMetaDataFromDrawObject(nullptr, &metaDataOut); },
         E_POINTER},
        {"getIdFromDrawObject null object", [&] { return map->getIdFromDrawObject(nullptr, &markupId); }, E_INVALIDARG},
        {"getIdFromDrawObject null out", [&] { return map->getIdFromDrawObject(markup.drawing.Get(), nullptr); },
         E_POINTER},
        {"getIdFromMetaData null object", [&] { return map->getIdFromMetaData(nullptr, &markupId); }, E_INVALIDARG},
        {"getIdFromMetaData null out", [&] { return map->getIdFromMetaData(markup.metaData.Get(), nullptr); },
         E_POINTER},
        {"getIdFromMetaData without IIdMapItem", [&] { return map->getIdFromMetaData(noItem.Get(), &markupId); },
         E_OUTOFMEMORY},
        {"getNextMarkupId null", [&] { return map->getNextMarkupId(nullptr); }, E_INVALIDARG},
        {"getNextMarkupIdAsVariant null", [&] { return map->getNextMarkupIdAsVariant(nullptr); }, E_INVALIDARG},
        {"getNextInstanceId null", [&] { return map->getNextInstanceId(nullptr); }, E_POINTER},
        {"getMetaDataMapText null", [&] { return map->getMetaDataMapText(nullptr); }, E_POINTER},
        {"getMarkupIdFromInstanceId null out", [&] { return map->getMarkupIdFromInstanceId(id.get(), nullptr); },
         E_POINTER},
        {"getMarkupIdFromInstanceId null text", [&] { return map->getMarkupIdFromInstanceId(nullptr, &markupId); },
         E_INVALIDARG},
        {"getMarkupIdFromInstanceId empty", [&] { return map->getMarkupIdFromInstanceId(empty.get(), &markupId); },
         E_INVALIDARG},
        {"getMarkupIdFromInstanceId NUL and more", [&] { return map->getMarkupIdFromInstanceId(nul.get(), &markupId); },
         E_INVALIDARG},
        {"getMarkupIdFromInstanceId 1 MB", [&] { return map->getMarkupIdFromInstanceId(huge.get(), &markupId); },
         E_FAIL},
        {"getMarkupIdFromVariant null out",
         [&] {
             VARIANT number;
             VariantInit(&number);
             number.vt = VT_I4;
             // An ordinary number, so that only the null out pointer can be the reason for the
             // refusal.
             number.lVal = 5;
             return map->getMarkupIdFromVariant(number, nullptr);
         },
         E_INVALIDARG},
        {"getMarkupIdFromVariant INT_MIN",
         [&] {
             VARIANT number;
             VariantInit(&number);
             number.vt = VT_I4;
             // Reading an id out of a VARIANT does not check its range: INT_MIN succeeds here,
             // although the mapping methods below refuse it.
             number.lVal = INT_MIN;
             return map->getMarkupIdFromVariant(number, &markupId);
         },
         S_OK},
    };
    // Ids start at 1 for the map. Zero, -1 and INT_MIN are refused by all five methods below,
    // while INT_MAX was accepted above.
    for (MarkupId bad : {0, -1, INT_MIN}) {
        const std::string value = std::to_string(bad);
        rows.push_back({"addDrawObjectMapping " + value,
                        [&, bad] { return map->addDrawObjectMapping(bad, drawing.Get()); }, E_INVALIDARG});
        rows.push_back({"addMetaDataMapping " + value, [&, bad] { return map->addMetaDataMapping(bad, foreign.Get()); },
                        E_INVALIDARG});
        rows.push_back({"getDrawObjectFromId " + value, [&, bad] { return map->getDrawObjectFromId(bad, &drawingOut); },
                        E_INVALIDARG});
        rows.push_back({"getMetaDataFromId " + value, [&, bad] { return map->getMetaDataFromId(bad, &metaDataOut); },
                        E_INVALIDARG});
        rows.push_back({"unmap " + value, [&, bad] { return map->unmap(bad); }, E_INVALIDARG});
    }
    for (const WrongVariant& wrong : wrongVariants(foreignDispatch.Get(), id.get())) {
        const VARIANT value = wrong.value;
        rows.push_back({std::string("getMarkupIdFromVariant ") + wrong.name,
                        [&, value] { return map->getMarkupIdFromVariant(value, &markupId); }, E_INVALIDARG});
    }
    expectRows(rows);
    // Dropped before the counts so that a reference held by these out pointers cannot be mistaken
    // for one kept by the map.
    drawingOut.Reset();
    metaDataOut.Reset();
    // The remaining reference is the local `drawing`. The foreign metadata, mapped and unmapped
    // alongside it, is counted in TearDown.
    EXPECT_EQ(1u, drawing->references()) << "the map let go of the drawing object it unmapped";
    EXPECT_EQ(1u, noItem->references());
    // A second map without a single mapping, for which the text listing is a failure and not an
    // empty text. It is released at the end of the test body, before TearDown asks whether the
    // library can unload.
    ComPtr<IIdMap3> empty_map = TesselLibrary::instance().create<IIdMap3>(CLSID_CIdMap);
    ScopedBstr report(L"untouched");
    EXPECT_EQ(E_FAIL, empty_map->getMetaDataMapText(report.address()));
    report.release();
}

// Takes the host apart step by step and checks that the metadata object alone keeps alive what it
// needs. TearDown then confirms that this chain of references comes undone.
TEST_F(BadInput, CallsAfterTheHostLetGoOfTheFactoryTheViewerAndTheMap)
{
    ComPtr<FakeDrawObject> drawing = markup.drawing;
    host.map.Reset();
    // The two left are markup.drawing and the local copy, so the map holds none.
    EXPECT_EQ(2u, drawing->references()) << "the released map gave its reference back";
    // The host lets go of its viewer; the factory keeps one reference.
    host.viewer->Release();
    // The name has to come through the viewer while only the factory's reference stands for it.
    ScopedBstr user;
    EXPECT_EQ(S_OK, host.factory->GetUsername(user.receive()));
    EXPECT_STREQ(kReviewer, user.get());
    // Restores the reference given up above, without which TearDown's count of the viewer would
    // come out one short.
    host.viewer->AddRef();
    host.factory.Reset();
    // The metadata keeps its factory, and the factory its viewer.
    EXPECT_EQ(S_OK, metaData->put_Label(ScopedBstr(L"after the factory").get()));
    // Changing the status writes a history entry headed by the reviewer's name, so it needs the
    // whole path from metadata through factory to viewer. The history check below reads that name
    // back.
    EXPECT_EQ(S_OK, metaData->put_Status(ScopedBstr(L"Done").get()));
    EXPECT_EQ(S_OK, metaData->_FireSelectionEvent());
    ScopedBstr history;
    EXPECT_EQ(S_OK, metaData->get_history(history.receive()));
    EXPECT_EQ(0u, text(history.get()).find(L"[" + std::wstring(kReviewer))) << "the user came through the viewer";
    // The counterpart of TearDown's check, which expects S_OK from the same call once the metadata
    // pointers are reset.
    EXPECT_EQ(S_FALSE, TesselLibrary::instance().canUnloadNow()) << "the metadata object is alive";
}

} // namespace
} // namespace tessel::test
