// The type library embedded in Tessel.dll describes the module's interfaces and classes.
#include "TesselLibrary.h"
#include "com/Scoped.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <string>

using Microsoft::WRL::ComPtr;
using tessel::test::TesselLibrary;

namespace {

// Reads the type library out of the built module and compares it with tables of expected values.
// SetUp loads the library before each test; the tests then go from the library to a type, and from
// a type to its functions or implemented interfaces. Attribute and function descriptions are
// borrowed from the object that gave them and go back to that same object, so values needed later
// are copied first. Most tables are keyed by GUID, while the table of type descriptions searches
// by name.
class TypeLibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // REGKIND_NONE loads the library without registering it, so the test leaves the registry
        // as it was. A failure here is fatal, and the test body, which uses library unchecked, is
        // then not run.
        ASSERT_EQ(S_OK, LoadTypeLibEx(TesselLibrary::instance().path().c_str(), REGKIND_NONE, &library));
    }

    ComPtr<ITypeInfo> typeInfo(REFGUID guid)
    {
        ComPtr<ITypeInfo> info;
        // A fatal assertion cannot be used in a function that returns a value. A failed lookup is
        // therefore only recorded here, and callers stop on the empty pointer with ASSERT_TRUE.
        EXPECT_EQ(S_OK, library->GetTypeInfoOfGuid(guid, &info));
        return info;
    }

    // MEMBERID_NIL gives the name of the type itself, and a function's memid gives the name of
    // that member. The result is a copy, so it outlives the BSTR that is freed on return.
    static std::wstring name(ITypeInfo* info, MEMBERID member)
    {
        tessel::ScopedBstr text;
        info->GetDocumentation(member, text.receive(), nullptr, nullptr, nullptr);
        return text.c_str();
    }

    ComPtr<ITypeLib> library;
};

TEST_F(TypeLibraryTest, LibraryIdentity)
{
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, library->GetLibAttr(&attributes));
    EXPECT_TRUE(IsEqualGUID(LIBID_Tessel, attributes->guid));
    EXPECT_EQ(1, attributes->wMajorVerNum);
    EXPECT_EQ(0, attributes->wMinorVerNum);
    EXPECT_EQ(1033u, attributes->lcid);
    // Made for the module's own architecture, as the pointer sizes in it are.
    EXPECT_EQ(sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32, attributes->syskind);
    library->ReleaseTLibAttr(attributes);

    tessel::ScopedBstr libraryName;
    tessel::ScopedBstr helpString;
    // Index -1 asks for the documentation of the library itself instead of one of its types.
    ASSERT_EQ(S_OK, library->GetDocumentation(-1, libraryName.receive(), helpString.receive(), nullptr, nullptr));
    EXPECT_STREQ(L"Tessel", libraryName.get());
    EXPECT_STREQ(L"Tessel 1.0 Type Library", helpString.get());
}

TEST_F(TypeLibraryTest, TypeDescriptions)
{
    struct Row {
        const wchar_t* name;
        TYPEKIND kind;
        // True only where the type must carry both the hidden and the restricted flag.
        bool hiddenRestricted;
    };
    const Row rows[] = {
        {L"MarkupId", TKIND_ALIAS, false},
        {L"IIdMapItem", TKIND_INTERFACE, false},
        {L"IMetaData2", TKIND_INTERFACE, true},
        {L"IMetaData3", TKIND_INTERFACE, true},
        {L"IMetaDataFactory2", TKIND_INTERFACE, true},
        {L"IMetaDataFactory3", TKIND_INTERFACE, true},
        {L"IMetaDataFactory4", TKIND_INTERFACE, true},
        {L"IIdMap2", TKIND_INTERFACE, false},
        {L"IIdMap3", TKIND_INTERFACE, false},
        {L"CMetaDataFactory", TKIND_COCLASS, false},
        {L"CMetaData", TKIND_COCLASS, false},
        {L"CIdMap", TKIND_COCLASS, false},
    };
    // The table must be complete: with its 12 rows, a type added to the library fails here until
    // it gets a row.
    EXPECT_EQ(std::size(rows), library->GetTypeInfoCount());
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << std::string(row.name, row.name + wcslen(row.name)));
        ComPtr<ITypeInfo> info;
        MEMBERID member = 0;
        // In and out: the call takes the most matches it may return, here one, and writes back how
        // many it found.
        USHORT found = 1;
        // FindName takes a writable buffer and may change the case of the letters in it, so it
        // gets a copy of the row's name.
        std::wstring text = row.name;
        ASSERT_EQ(S_OK, library->FindName(text.data(), 0, info.GetAddressOf(), &member, &found));
        ASSERT_EQ(1, found);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
        EXPECT_EQ(row.kind, attributes->typekind);
        const WORD hiddenRestricted = TYPEFLAG_FHIDDEN | TYPEFLAG_FRESTRICTED;
        // Comparing with the whole mask makes a type with just one of the two flags count as
        // false.
        EXPECT_EQ(row.hiddenRestricted, (attributes->wTypeFlags & hiddenRestricted) == hiddenRestricted);
        info->ReleaseTypeAttr(attributes);
    }
}

// Every interface's methods lie in its virtual table in declaration order, one pointer apart,
// after those of its base: the offsets that a type-library driven call uses are those of the
// module's own architecture (4 bytes a slot on x86, 8 on x64).
TEST_F(TypeLibraryTest, VirtualTableOffsetsOfThisArchitecture)
{
    const GUID* interfaces[] = {&IID_IIdMapItem,        &IID_IMetaData2,        &IID_IMetaData3, &IID_IMetaDataFactory2,
                                &IID_IMetaDataFactory3, &IID_IMetaDataFactory4, &IID_IIdMap2,    &IID_IIdMap3};
    const auto slot = static_cast<SHORT>(sizeof(void*));
    for (const GUID* iid : interfaces) {
        const ComPtr<ITypeInfo> info = typeInfo(*iid);
        ASSERT_TRUE(info);
        SCOPED_TRACE(testing::Message() << "interface " << testing::PrintToString(name(info.Get(), MEMBERID_NIL)));
        HREFTYPE baseReference = 0;
        // For an interface, implemented type 0 is the interface it derives from.
        ASSERT_EQ(S_OK, info->GetRefTypeOfImplType(0, &baseReference));
        ComPtr<ITypeInfo> base;
        ASSERT_EQ(S_OK, info->GetRefTypeInfo(baseReference, &base));
        TYPEATTR* baseAttributes = nullptr;
        ASSERT_EQ(S_OK, base->GetTypeAttr(&baseAttributes));
        // The size of the base's table is the offset of the first own method. A base with only
        // IUnknown's three methods gives 24 on x64 and 12 on x86.
        const SHORT first = static_cast<SHORT>(baseAttributes->cbSizeVft);
        base->ReleaseTypeAttr(baseAttributes);
        EXPECT_EQ(0, first % slot);
        EXPECT_LE(3 * slot, first) << "IUnknown's three methods come first";

        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
        const WORD functions = attributes->cFuncs;
        // The table ends right after the last own method. With first at 24 and two own methods on
        // x64, the size is 24 + 2 * 8 = 40.
        EXPECT_EQ(first + functions * slot, attributes->cbSizeVft);
        info->ReleaseTypeAttr(attributes);
        for (WORD index = 0; index < functions; ++index) {
            FUNCDESC* function = nullptr;
            ASSERT_EQ(S_OK, info->GetFuncDesc(index, &function));
            // Index counts the interface's own functions only, so the base's part is added through
            // first. In the same example, method 0 lies at 24 and method 1 at 32.
            EXPECT_EQ(first + index * slot, function->oVft) << "method " << index;
            info->ReleaseFuncDesc(function);
        }
    }
}

TEST_F(TypeLibraryTest, MemberIdsAndKinds)
{
    // One expected function. The interface is part of the key because a name can return on a later
    // interface under another id: CreateMetaData is 0x60010001, 0x60020000 and 0x60030000 on the
    // three factory interfaces.
    struct Row {
        const IID* iid;
        const wchar_t* member;
        MEMBERID id;
        INVOKEKIND kind;
        // Counts out pointers too: the 12 of the last CreateMetaData include the two that receive
        // the delta and the new object.
        SHORT parameters;
    };
    const Row rows[] = {
        {&IID_IMetaData2, L"author", 0x60010000, INVOKE_PROPERTYGET, 1},
        {&IID_IMetaData2, L"author", 0x60010000, INVOKE_PROPERTYPUT, 1},
        {&IID_IMetaData2, L"history", 0x60010004, INVOKE_PROPERTYGET, 1},
        {&IID_IMetaData2, L"instanceIdInt", 0x60010015, INVOKE_PROPERTYGET, 1},
        {&IID_IMetaData2, L"Properties", 0x6001001a, INVOKE_PROPERTYGET, 2},
        {&IID_IMetaData2, L"_FireModificationEvent", 0x6001001f, INVOKE_FUNC, 0},
        {&IID_IMetaData3, L"displayType", 0x60020000, INVOKE_PROPERTYPUT, 1},
        {&IID_IMetaData3, L"mirrorText", 0x60020002, INVOKE_PROPERTYGET, 1},
        {&IID_IIdMapItem, L"Id", 0x60010000, INVOKE_PROPERTYPUT, 1},
        {&IID_IMetaDataFactory2, L"CreateMetaDataFromInstance", 0x60010000, INVOKE_FUNC, 3},
        {&IID_IMetaDataFactory2, L"CreateMetaData", 0x60010001, INVOKE_FUNC, 10},
        {&IID_IMetaDataFactory2, L"GetUsername", 0x60010005, INVOKE_FUNC, 1},
        {&IID_IMetaDataFactory2, L"_TypedInstanceHelper", 0x60010006, INVOKE_PROPERTYPUT, 1},
        {&IID_IMetaDataFactory2, L"_Viewer", 0x60010007, INVOKE_PROPERTYPUT, 1},
        {&IID_IMetaDataFactory3, L"CreateMetaData", 0x60020000, INVOKE_FUNC, 11},
        {&IID_IMetaDataFactory4, L"CreateMetaData", 0x60030000, INVOKE_FUNC, 12},
        {&IID_IIdMap2, L"addDrawObjectMapping", 0x60010000, INVOKE_FUNC, 2},
        {&IID_IIdMap2, L"getMarkupIdFromInstanceId", 0x6001000F, INVOKE_FUNC, 2},
        {&IID_IIdMap3, L"getMetaDataMapText", 0x60020000, INVOKE_FUNC, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "member " << std::string(row.member, row.member + wcslen(row.member))
                                        << " kind " << row.kind);
        ComPtr<ITypeInfo> info = typeInfo(*row.iid);
        ASSERT_TRUE(info);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
        const WORD functions = attributes->cFuncs;
        info->ReleaseTypeAttr(attributes);
        bool found = false;
        // Stops at the first function that matches in both kind and name. The name alone would not
        // do: author has a get and a put with the same id, and each has its own row.
        for (UINT index = 0; index < functions && !found; ++index) {
            FUNCDESC* function = nullptr;
            ASSERT_EQ(S_OK, info->GetFuncDesc(index, &function));
            if (function->invkind == row.kind && name(info.Get(), function->memid) == row.member) {
                found = true;
                EXPECT_EQ(row.id, function->memid);
                EXPECT_EQ(row.parameters, function->cParams);
            }
            // The description is released on the matching pass too, after its id and parameter
            // count have been compared.
            info->ReleaseFuncDesc(function);
        }
        // Without this check a missing member would pass, since the comparisons above run only on
        // a match.
        EXPECT_TRUE(found);
    }
}

TEST_F(TypeLibraryTest, CoclassesAndTheirDefaultInterfaces)
{
    struct Row {
        const CLSID* clsid;
        const IID* defaultInterface;
        // Number of all implemented interfaces, the default one included.
        UINT interfaces;
    };
    // The default need not be the newest interface: CMetaDataFactory has IMetaDataFactory3 as its
    // default, although IMetaDataFactory4 exists.
    const Row rows[] = {
        {&CLSID_CMetaDataFactory, &IID_IMetaDataFactory3, 3},
        {&CLSID_CMetaData, &IID_IMetaData2, 3},
        {&CLSID_CIdMap, &IID_IIdMap2, 2},
    };
    for (const Row& row : rows) {
        ComPtr<ITypeInfo> coclass = typeInfo(*row.clsid);
        ASSERT_TRUE(coclass);
        const std::wstring coclassName = name(coclass.Get(), MEMBERID_NIL);
        SCOPED_TRACE(testing::Message() << "coclass " << std::string(coclassName.begin(), coclassName.end()));
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, coclass->GetTypeAttr(&attributes));
        EXPECT_EQ(TKIND_COCLASS, attributes->typekind);
        EXPECT_EQ(row.interfaces, attributes->cImplTypes);
        // Copied because the attributes are released before the loop that needs the count.
        const UINT implemented = attributes->cImplTypes;
        coclass->ReleaseTypeAttr(attributes);
        int defaults = 0;
        for (UINT index = 0; index < implemented; ++index) {
            INT flags = 0;
            ASSERT_EQ(S_OK, coclass->GetImplTypeFlags(index, &flags));
            if (!(flags & IMPLTYPEFLAG_FDEFAULT)) {
                continue;
            }
            ++defaults;
            HREFTYPE reference = 0;
            // The index leads to a reference, the reference to a type description, and only that
            // one's attributes hold the GUID to compare.
            ASSERT_EQ(S_OK, coclass->GetRefTypeOfImplType(index, &reference));
            ComPtr<ITypeInfo> implemented;
            ASSERT_EQ(S_OK, coclass->GetRefTypeInfo(reference, &implemented));
            TYPEATTR* interfaceAttributes = nullptr;
            ASSERT_EQ(S_OK, implemented->GetTypeAttr(&interfaceAttributes));
            EXPECT_TRUE(IsEqualGUID(*row.defaultInterface, interfaceAttributes->guid));
            implemented->ReleaseTypeAttr(interfaceAttributes);
        }
        // Exactly one interface must be marked. A coclass with no default would skip the GUID
        // comparison on every pass and be noticed only here.
        EXPECT_EQ(1, defaults);
    }
}

} // namespace

namespace {

// Every method of the module's interfaces says in its help string what it does.
TEST_F(TypeLibraryTest, EveryMethodHasAHelpString)
{
    const IID* interfaces[] = {&IID_IIdMapItem,        &IID_IMetaData2,        &IID_IMetaData3, &IID_IMetaDataFactory2,
                               &IID_IMetaDataFactory3, &IID_IMetaDataFactory4, &IID_IIdMap2,    &IID_IIdMap3};
    for (const IID* iid : interfaces) {
        const ComPtr<ITypeInfo> info = typeInfo(*iid);
        ASSERT_TRUE(info);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
        const WORD functions = attributes->cFuncs;
        info->ReleaseTypeAttr(attributes);
        // An interface without functions would pass the loop below without a single check.
        EXPECT_LT(0, functions);
        for (UINT index = 0; index < functions; ++index) {
            FUNCDESC* function = nullptr;
            ASSERT_EQ(S_OK, info->GetFuncDesc(index, &function));
            // The id and the kind are copied out so that the description can be released before
            // the assertion that may leave the test.
            const MEMBERID member = function->memid;
            const INVOKEKIND kind = function->invkind;
            info->ReleaseFuncDesc(function);
            tessel::ScopedBstr text;
            tessel::ScopedBstr help;
            ASSERT_EQ(S_OK, info->GetDocumentation(member, text.receive(), help.receive(), nullptr, nullptr));
            // A property's get and put share a member id: GetDocumentation gives the first one's string.
            EXPECT_NE(0u, SysStringLen(help.get())) << testing::PrintToString(text.c_str()) << " kind " << kind;
        }
    }
}

} // namespace
