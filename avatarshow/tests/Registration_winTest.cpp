// Registration and unregistration of the plug-in, its class factory and module locks, and what
// its type library says about the interface.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tavrinel_h.h"
#include "TavrinelTestSupport_win.h"

namespace {

using namespace tavrineltest;

const wchar_t kPluginKey[] = L"Software\\Merrowtide\\Platform\\Plugins\\LibraryShow";

// Built from the class id in the header, as %CLSID% is in the registration, so both follow a
// change of the id.
std::wstring ClassKey() { return L"CLSID\\" + GuidText(CLSID_TavrinelPlugin); }

using Registration = RegisteredPlugin;

// Reads values back from the registry and compares them with the text expected once the
// placeholders are filled in. The type library and the string resource are checked afterwards, as
// they are not rows of the entry table.
TEST_F(Registration, WritesTheClassProgramIdsAndPluginValue)
{
    const std::wstring clsid = GuidText(CLSID_TavrinelPlugin);
    // The key and the data are strings of their own because several rows are put together at run
    // time.
    struct Expected {
        HKEY root;
        std::wstring key;
        const wchar_t* name;
        std::wstring data;
    };
    const Expected values[] = {
        {HKEY_CLASSES_ROOT, L"Tavrinel.Tavrinel.1", nullptr, L"Tavrinel Library"},
        {HKEY_CLASSES_ROOT, L"Tavrinel.Tavrinel.1\\CLSID", nullptr, clsid},
        {HKEY_CLASSES_ROOT, L"Tavrinel.Tavrinel", nullptr, L"Tavrinel Library"},
        {HKEY_CLASSES_ROOT, L"Tavrinel.Tavrinel\\CLSID", nullptr, clsid},
        {HKEY_CLASSES_ROOT, L"Tavrinel.Tavrinel\\CurVer", nullptr, L"Tavrinel.Tavrinel.1"},
        {HKEY_CLASSES_ROOT, ClassKey(), nullptr, L"Tavrinel Library"},
        {HKEY_CLASSES_ROOT, ClassKey() + L"\\ProgID", nullptr, L"Tavrinel.Tavrinel.1"},
        {HKEY_CLASSES_ROOT, ClassKey() + L"\\VersionIndependentProgID", nullptr, L"Tavrinel.Tavrinel"},
        {HKEY_CLASSES_ROOT, ClassKey() + L"\\InprocServer32", nullptr, ProgramFolder() + L"Tavrinel.dll"},
        {HKEY_CLASSES_ROOT, ClassKey() + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {HKEY_CLASSES_ROOT, ClassKey() + L"\\TypeLib", nullptr, GuidText(LIBID_TavrinelLib)},
        {HKEY_CURRENT_USER, kPluginKey, L"Tavrinel Library", clsid},
    };
    for (const Expected& row : values) {
        std::wstring read = ReadText(row.root, row.key, row.name);
        // Case is ignored, so a module path that differs from the expected one only in its letter
        // case still passes.
        EXPECT_EQ(0, _wcsicmp(row.data.c_str(), read.c_str()))
            << "key " << std::string(row.key.begin(), row.key.end()) << " value "
            << (row.name ? std::string(row.name, row.name + wcslen(row.name)) : std::string("(default)"));
    }
    // The application id is local to the registration code, so the test can only check that the
    // value parses.
    std::wstring appId = ReadText(HKEY_CLASSES_ROOT, ClassKey(), L"AppID");
    GUID parsed;
    EXPECT_EQ(S_OK, CLSIDFromString(appId.c_str(), &parsed)) << "AppID is a braced GUID";

    ITypeLib* library = nullptr;
    // Loads version 1.0 for the neutral language by id alone, which works only when the registry
    // leads to the file.
    ASSERT_EQ(S_OK, LoadRegTypeLib(LIBID_TavrinelLib, 1, 0, 0, &library));
    library->Release();

    char project[32] = {};
    // LoadStringA returns the number of characters copied and 0 when the resource is missing, so
    // the result has to be above 0.
    EXPECT_LT(0, LoadStringA(Plugin().module, 100, project, sizeof project));
    EXPECT_STREQ("Tavrinel", project) << "the project name in string resource 100";
}

// Plants a subkey under the plug-in's own class key and a foreign value under the shared plug-in
// key. Registering must sweep away the first, and neither registering nor unregistering may touch
// the second.
TEST_F(Registration, RewritesItsOwnKeysAndUnregistersWhatItWrote)
{
    // Left over from an older registration: an own key is written anew, a shared one kept.
    HKEY stale = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, (ClassKey() + L"\\Stale").c_str(), 0, nullptr, 0,
                                             KEY_WRITE, nullptr, &stale, nullptr));
    // Windows removes a deleted key only when its last handle is closed, so an open handle here
    // would disturb the check below.
    RegCloseKey(stale);
    const wchar_t other[] = L"{00000000-0000-0000-0000-000000000001}";
    // The size is in bytes with the final null: 38 characters and the null make 39 * 2 = 78.
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, kPluginKey, L"Other Plugin", REG_SZ, other,
                                             sizeof other));
    ASSERT_EQ(S_OK, Plugin().registerServer());
    // No table entry names this subkey, so it can go only through the deletion of the whole class
    // key.
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey() + L"\\Stale"));

    ASSERT_EQ(S_OK, Plugin().unregisterServer());
    // The TypeLib key is not in the entry table either; it goes through UnRegisterTypeLib.
    for (const std::wstring& key : {std::wstring(L"Tavrinel.Tavrinel.1"), std::wstring(L"Tavrinel.Tavrinel"), ClassKey(),
                                    L"TypeLib\\" + GuidText(LIBID_TavrinelLib)})
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key)) << std::string(key.begin(), key.end());
    // The parent key is shared by all COM classes, so its survival shows that the deletion stayed
    // below it.
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"CLSID"));
    EXPECT_EQ(L"<none>", ReadText(HKEY_CURRENT_USER, kPluginKey, L"Tavrinel Library"));
    EXPECT_EQ(other, ReadText(HKEY_CURRENT_USER, kPluginKey, L"Other Plugin")) << "a shared key keeps the rest";
    ITypeLib* library = nullptr;
    EXPECT_NE(S_OK, LoadRegTypeLib(LIBID_TavrinelLib, 1, 0, 0, &library));
    IUnknown* object = nullptr;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_TavrinelPlugin, nullptr, CLSCTX_INPROC_SERVER,
                                                    IID_IUnknown, reinterpret_cast<void**>(&object)));
    // Unregistration leaves this value alone by design, so the test has to take its own value
    // away.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kPluginKey, L"Other Plugin");
    // Unregistering twice finds nothing left to take and is no failure; the fixture does it again.
    EXPECT_EQ(S_OK, Plugin().unregisterServer());
    // The other tests of this fixture read a live registration, so this one ends with the plug-in
    // registered again.
    ASSERT_EQ(S_OK, Plugin().registerServer());
}

// Takes the three kinds of module lock in turn, a factory, a server lock and an object, and asks
// canUnloadNow after each step. S_OK at the start shows that the count begins at 0, so a lock that
// leaks on the way shows up in a later check.
TEST_F(Registration, FactoryAndObjectsHoldTheModule)
{
    EXPECT_EQ(S_OK, Plugin().canUnloadNow());

    IClassFactory* factory = nullptr;
    // An interface id serves as a class id the module does not know; the call must fail and leave
    // the pointer null.
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, Plugin().getClassObject(IID_IUnknown, IID_IClassFactory,
                                                                 reinterpret_cast<void**>(&factory)));
    EXPECT_EQ(nullptr, factory);
    ASSERT_EQ(S_OK, Plugin().getClassObject(CLSID_TavrinelPlugin, IID_IClassFactory,
                                            reinterpret_cast<void**>(&factory)));
    EXPECT_EQ(S_FALSE, Plugin().canUnloadNow()) << "a live factory";

    // CreateInstance refuses a non-null outer object without using it, so the factory itself can
    // play that part.
    IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
    void* object = nullptr;
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer, IID_IUnknown, &object));
    // The plug-in does not offer IClassFactory, so an object is made, refuses the interface and is
    // deleted by the creator's Release. Its module lock goes with it.
    EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    // The factory and the server lock make a count of 2; this release leaves 1, so the module must
    // still stay loaded.
    factory->Release();
    EXPECT_EQ(S_FALSE, Plugin().canUnloadNow()) << "a server lock";
    ASSERT_EQ(S_OK, Plugin().getClassObject(CLSID_TavrinelPlugin, IID_IClassFactory,
                                            reinterpret_cast<void**>(&factory)));
    // The server lock is counted for the module and not for a factory, so a second factory can
    // undo what the first one did. The count goes from 2 to 1 here and to 0 with the Release.
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    factory->Release();
    EXPECT_EQ(S_OK, Plugin().canUnloadNow());

    ILibraryShowPlugin* plugin = nullptr;
    // This goes the whole way through the registered class key and the DLL's class factory, unlike
    // the direct calls above.
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_TavrinelPlugin, nullptr, CLSCTX_INPROC_SERVER, IID_ILibraryShowPlugin,
                                     reinterpret_cast<void**>(&plugin)));
    EXPECT_EQ(S_FALSE, Plugin().canUnloadNow()) << "a live object";
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, plugin->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    // COM tells objects apart by their IUnknown pointer, so asking for it must give the same
    // address.
    EXPECT_EQ(static_cast<IUnknown*>(plugin), unknown);
    unknown->Release();
    // The count was 1 after creation, 2 after QueryInterface and 1 after the release above, so 0
    // means that no reference is left over.
    EXPECT_EQ(0u, plugin->Release());
    EXPECT_EQ(S_OK, Plugin().canUnloadNow());
}

// Gives the name of a member, or of the type itself for MEMBERID_NIL. The text is copied first
// because the caller of GetDocumentation has to free the BSTR.
std::wstring Name(ITypeInfo* info, MEMBERID id)
{
    BSTR name = nullptr;
    if (FAILED(info->GetDocumentation(id, &name, nullptr, nullptr, nullptr)))
        return L"<none>";
    std::wstring text(name ? name : L"");
    SysFreeString(name);
    return text;
}

// The names of a record's fields or an enumeration's constants, and the constants' values.
void Members(ITypeInfo* info, std::vector<std::wstring>& names, std::vector<int>& values)
{
    TYPEATTR* attributes = nullptr;
    // ASSERT_EQ returns without a value, so this function is void and hands its results back
    // through references. A failure leaves the lists short, and the caller's comparison then fails
    // as well.
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
    for (WORD i = 0; i < attributes->cVars; ++i) {
        VARDESC* var = nullptr;
        ASSERT_EQ(S_OK, info->GetVarDesc(i, &var));
        names.push_back(Name(info, var->memid));
        // Only a constant has lpvarValue, which shares a union with a field's offset. A record's
        // field has its type checked instead and adds no value.
        if (var->varkind == VAR_CONST)
            values.push_back(var->lpvarValue->intVal);
        else
            EXPECT_EQ(VT_BSTR, var->elemdescVar.tdesc.vt);
        // A description belongs to the type info that gave it and has to be given back through the
        // same one.
        info->ReleaseVarDesc(var);
    }
    info->ReleaseTypeAttr(attributes);
}

// Looks through the types one by one and releases those that do not match. The caller owns the
// reference it gets back, or gets null when no type has the name.
ITypeInfo* TypeNamed(ITypeLib* library, const wchar_t* name)
{
    for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
        ITypeInfo* info = nullptr;
        if (SUCCEEDED(library->GetTypeInfo(i, &info))) {
            if (Name(info, MEMBERID_NIL) == name)
                return info;
            info->Release();
        }
    }
    return nullptr;
}

// Checks the registered type library against what callers build on: the interface's methods and
// their slots, the class and its interface, and the names and numbers of the enumerations and the
// record.
TEST_F(Registration, TypeLibraryDescribesTheInterface)
{
    ITypeLib* library = nullptr;
    ASSERT_EQ(S_OK, LoadRegTypeLib(LIBID_TavrinelLib, 1, 0, 0, &library));
    BSTR name = nullptr;
    BSTR doc = nullptr;
    // Index -1 asks for the name and description of the library itself and not of one of its
    // types.
    ASSERT_EQ(S_OK, library->GetDocumentation(-1, &name, &doc, nullptr, nullptr));
    EXPECT_STREQ(L"TavrinelLib", name);
    EXPECT_STREQ(L"Tavrinel 1.0 Type Library", doc);
    SysFreeString(name);
    SysFreeString(doc);

    ITypeInfo* face = nullptr;
    ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(IID_ILibraryShowPlugin, &face));
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, face->GetTypeAttr(&attributes));
    EXPECT_EQ(TKIND_INTERFACE, attributes->typekind);
    // The loop below reads three descriptions, so another count has to end the test here. The
    // three methods of IUnknown are not part of this number.
    ASSERT_EQ(3, attributes->cFuncs);
    face->ReleaseTypeAttr(attributes);
    const struct {
        const wchar_t* name;
        short params;
    } operations[] = {{L"CreateShow", 3}, {L"ReleaseShow", 1}, {L"DrawShow", 3}};
    for (UINT i = 0; i < 3; ++i) {
        FUNCDESC* func = nullptr;
        ASSERT_EQ(S_OK, face->GetFuncDesc(i, &func));
        EXPECT_EQ(operations[i].name, Name(face, func->memid));
        EXPECT_EQ(operations[i].params, func->cParams);
        // oVft is an offset in bytes: with 8-byte pointers CreateShow is at 3 * 8 = 24,
        // ReleaseShow at 32 and DrawShow at 40.
        EXPECT_EQ(static_cast<int>((3 + i) * sizeof(void*)), func->oVft) << "slot after IUnknown's three";
        face->ReleaseFuncDesc(func);
    }
    face->Release();

    ITypeInfo* coclass = nullptr;
    ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(CLSID_TavrinelPlugin, &coclass));
    EXPECT_EQ(L"TavrinelPlugin", Name(coclass, MEMBERID_NIL));
    HREFTYPE implemented = 0;
    // Entry 0 is the first interface the class lists. The call gives only a reference handle,
    // which GetRefTypeInfo then turns into type information.
    ASSERT_EQ(S_OK, coclass->GetRefTypeOfImplType(0, &implemented));
    ITypeInfo* implementedInfo = nullptr;
    ASSERT_EQ(S_OK, coclass->GetRefTypeInfo(implemented, &implementedInfo));
    EXPECT_EQ(L"ILibraryShowPlugin", Name(implementedInfo, MEMBERID_NIL));
    implementedInfo->Release();
    coclass->Release();

    const struct {
        const wchar_t* type;
        std::vector<std::wstring> names;
        std::vector<int> values;
    } types[] = {
        {L"ShowSex", {L"female", L"male"}, {0, 1}},
        {L"ShowPart",
         {L"model", L"hairStyle", L"jupe", L"trousers", L"shoes", L"foreground", L"background", L"border",
          L"headwear", L"necklace", L"belt"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {L"tagTavrinel",
         {L"strModel", L"strHairStyle", L"strJupe", L"strTrousers", L"strShoes", L"strForeground",
          L"strBackground", L"strBorder", L"strHeadwear", L"strNecklace", L"strBelt"},
         {}},
    };
    // The lists are compared whole, so a missing, added or reordered member fails too. tagTavrinel
    // expects no values, because its members are fields and not constants.
    for (const auto& type : types) {
        ITypeInfo* info = TypeNamed(library, type.type);
        ASSERT_NE(nullptr, info) << std::string(type.type, type.type + wcslen(type.type));
        std::vector<std::wstring> names;
        std::vector<int> values;
        Members(info, names, values);
        EXPECT_EQ(type.names, names);
        EXPECT_EQ(type.values, values);
        info->Release();
    }
    library->Release();
}

}  // namespace
