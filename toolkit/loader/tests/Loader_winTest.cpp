// The component loader against small libraries built beside this program.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/TestComponent.h"
#include "toolkit/TempldateHelper.h"

namespace {

// Fixes the interface and its id, so a test names only what it varies: the library, the creator or
// the version.
class CTestHelper : public CTempldateHelper<ITestComponent> {
public:
    CTestHelper(const char* module, const char* creator = "CreateTestComponent",
                DWORD version = INTERFACE_VERSION)
        : CTempldateHelper<ITestComponent>(IID_ITestComponent, version, module, creator)
    {
    }
};

// The result keeps its trailing separator, so a file name can be appended directly.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

TEST(Loader, Layout)
{
    using Record = CTempldateHelper<ITestComponent>;
    static_assert(sizeof(Record::m_szCreateProc) == 32, "creator name buffer");
    static_assert(sizeof(Record::m_szModuleDllName) == 260, "module name buffer");
    static_assert(sizeof(Record::m_szErrorText) == 128, "error text buffer");
    CTestHelper empty("LoaderTestGood.dll");
    // Distance of a field from the start of the record, used to compare positions without fixing
    // exact offsets, which depend on pointer size and padding.
    auto at = [&](const void* field) {
        return static_cast<const char*>(field) - reinterpret_cast<const char*>(&empty);
    };
    const void* fields[] = {&empty.m_pGuid,          &empty.m_dwVersion,    empty.m_szCreateProc,
                            empty.m_szModuleDllName, &empty.m_hDllInstance, &empty.m_pInterface,
                            empty.m_szErrorText};
    for (size_t i = 1; i < sizeof fields / sizeof fields[0]; ++i)
        EXPECT_LT(at(fields[i - 1]), at(fields[i])) << "fields in the record's order";
    EXPECT_EQ(nullptr, empty.m_hDllInstance);
    EXPECT_EQ(nullptr, empty.GetInterface());
    EXPECT_STREQ("", empty.m_szErrorText);
    // GetModuleHandleA looks a library up without adding a reference, so asking does not itself
    // keep the library loaded.
    EXPECT_EQ(nullptr, GetModuleHandleA("LoaderTestGood.dll")) << "construction loads nothing";
}

TEST(Loader, CreatesReleasesAndUnloads)
{
    {
        CTestHelper helper("LoaderTestGood.dll");
        ASSERT_TRUE(helper.CreateInstance()) << helper.m_szErrorText;
        EXPECT_STREQ("", helper.m_szErrorText);
        EXPECT_EQ(42, helper->Answer());
        EXPECT_NE(nullptr, GetModuleHandleA("LoaderTestGood.dll"));
        EXPECT_TRUE(helper.CloseInstance());
        EXPECT_EQ(nullptr, helper.GetInterface());
        EXPECT_EQ(nullptr, helper.m_hDllInstance);
        // Release ran before the library went: had it not, calling into it would have crashed.
        EXPECT_EQ(nullptr, GetModuleHandleA("LoaderTestGood.dll"));
        // Loaded again and left open on purpose, so that the destructor at the end of the block
        // has an interface to release and a library to free.
        ASSERT_TRUE(helper.CreateInstance());
    }
    EXPECT_EQ(nullptr, GetModuleHandleA("LoaderTestGood.dll")) << "the destructor closes";
}

TEST(Loader, CreateInstanceTwiceReleasesTheFirst)
{
    // An extra reference keeps the library (and its release counter) alive across reloads.
    HMODULE keep = LoadLibraryW((ProgramFolder() + L"LoaderTestGood.dll").c_str());
    ASSERT_NE(nullptr, keep);
    auto releases = reinterpret_cast<int (*)()>(
        reinterpret_cast<void*>(GetProcAddress(keep, "LoaderTestReleaseCount")));
    ASSERT_NE(nullptr, releases);
    // Taken as a baseline, since the counter need not be zero when this test starts; only
    // differences are compared.
    int before = releases();
    {
        CTestHelper helper("LoaderTestGood.dll");
        ASSERT_TRUE(helper.CreateInstance());
        ITestComponent* first = helper.GetInterface();
        // CreateInstance begins with CloseInstance, so the first interface is released before the
        // second is fetched: the count rises by one here and by one more when the helper is
        // destroyed.
        ASSERT_TRUE(helper.CreateInstance());
        EXPECT_EQ(before + 1, releases());
        EXPECT_EQ(first, helper.GetInterface()) << "a single object is handed out again";
    }
    EXPECT_EQ(before + 2, releases());
    FreeLibrary(keep);
}

// Each row stops LoadComponent at a different step: load, creator lookup, creator call, or an
// exception out of the creator. A refused name gives the same text as a missing file, because
// LoadBesideProgram returns null for both.
TEST(Loader, FailureTexts)
{
    struct Row {
        const char* module;
        const char* creator;
        DWORD version;
        const char* text;
        // True once loading has succeeded: LoadComponent stores the handle before it looks for the
        // creator, so later failures leave the library with the record.
        bool libraryKept;
    } rows[] = {
        {"LoaderTestMissing.dll", "CreateTestComponent", INTERFACE_VERSION,
         "“LoaderTestMissing.dll”模块加载失败", false},
        {"LoaderTestNoCreator.dll", "CreateTestComponent", INTERFACE_VERSION,
         "找不到组件创建函数“CreateTestComponent”", true},
        {"LoaderTestNull.dll", "CreateTestComponent", INTERFACE_VERSION,
         "调用函数“CreateTestComponent”生成对象失败", true},
        {"LoaderTestThrowText.dll", "CreateTestComponent", INTERFACE_VERSION,
         "由于“磁盘空间不足”，组件创建失败", true},
        {"LoaderTestThrowOther.dll", "CreateTestComponent", INTERFACE_VERSION,
         "组件创建函数“CreateTestComponent”产生未知异常错误，组件创建失败", true},
        {"LoaderTestThrowOther.dll", "CreateTestComponent", 0,  // a framework exception
         "组件创建函数“CreateTestComponent”产生未知异常错误，组件创建失败", true},
        // The creator's own refusals (unknown version) stay inside it: just a null.
        {"LoaderTestGood.dll", "CreateTestComponent", 0x08020100,
         "调用函数“CreateTestComponent”生成对象失败", true},
        {"LoaderTestGood.dll", "CreateTestComponent", INTERFACE_VERSION_DOWNLOAD,
         "调用函数“CreateTestComponent”生成对象失败", true},
        // Names that would reach outside the program's folder are never loaded.
        {"..\\LoaderTestGood.dll", "CreateTestComponent", INTERFACE_VERSION,
         "“..\\LoaderTestGood.dll”模块加载失败", false},
        {"tests/LoaderTestGood.dll", "CreateTestComponent", INTERFACE_VERSION,
         "“tests/LoaderTestGood.dll”模块加载失败", false},
        {"C:LoaderTestGood.dll", "CreateTestComponent", INTERFACE_VERSION,
         "“C:LoaderTestGood.dll”模块加载失败", false},
        {"", "CreateTestComponent", INTERFACE_VERSION, "“”模块加载失败", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.module);
        CTestHelper helper(row.module, row.creator, row.version);
        EXPECT_FALSE(helper.CreateInstance());
        EXPECT_EQ(nullptr, helper.GetInterface());
        EXPECT_STREQ(row.text, helper.m_szErrorText);
        EXPECT_EQ(row.libraryKept, helper.m_hDllInstance != nullptr);
        // After a failure there is no interface to release, yet CloseInstance still has to free a
        // kept library and clear the error text.
        helper.CloseInstance();
        EXPECT_EQ(nullptr, helper.m_hDllInstance);
        EXPECT_STREQ("", helper.m_szErrorText);
    }
}

// The file is created under its wide name but requested by its GBK bytes. PathBesideProgram
// converts with the ANSI code page, so the load succeeds only where that page maps D5 5C to this
// character.
TEST(Loader, AModuleNameEndingInABackslashSecondByteIsOneFileName)
{
    // 誠 is D5 5C in GBK: its second byte is no separator.
    const std::wstring copy = ProgramFolder() + L"\u8AA0.dll";
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"LoaderTestGood.dll").c_str(), copy.c_str(), FALSE));
    {
        CTestHelper helper("\xD5\x5C.dll");
        EXPECT_TRUE(helper.CreateInstance()) << helper.m_szErrorText;
        EXPECT_NE(nullptr, helper.GetInterface());
        // The library must be unloaded before the copy is deleted, as Windows does not delete a
        // DLL that is still mapped.
        helper.CloseInstance();
    }
    DeleteFileW(copy.c_str());
}

// Calls the exported creator directly, without the loader record, so the null comes from the
// creator itself.
TEST(Loader, CreatorRefusesUnknownIds)
{
    HMODULE module = LoadLibraryW((ProgramFolder() + L"LoaderTestGood.dll").c_str());
    ASSERT_NE(nullptr, module);
    auto create = reinterpret_cast<void* (*)(const GUID&, DWORD)>(
        reinterpret_cast<void*>(GetProcAddress(module, "CreateTestComponent")));
    ASSERT_NE(nullptr, create);
    const GUID unknown = {0xdeadbeef, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    EXPECT_EQ(nullptr, create(unknown, INTERFACE_VERSION));
    EXPECT_NE(nullptr, create(IID_ITestComponent, INTERFACE_VERSION));
    // Two ids and an older minor version must lead to the same address: the library hands out one
    // object, and 0x08010000 is served by an 8.1.1 implementation.
    EXPECT_EQ(create(IID_ITestComponent, INTERFACE_VERSION), create(IID_IUnknownEx, 0x08010000));
    FreeLibrary(module);
}

TEST(Loader, LongNamesAreCut)
{
    const char* forty = "CreateLoaderTestComponent31CharXXXXXXXXX";
    ASSERT_EQ(40u, strlen(forty));
    CTestHelper cut("LoaderTestGood.dll", forty);
    // The buffer of 32 bytes holds 31 characters and the terminator, so the last 9 of the 40 are
    // dropped. The library exports a creator under that shortened name, which is why the next call
    // succeeds.
    EXPECT_STREQ(TEST_CUT_CREATOR_NAME, cut.m_szCreateProc);
    EXPECT_TRUE(cut.CreateInstance()) << "the cut name is the one looked up";

    const char* missing = "CreateSomethingThatIsNotThereAtAllHere40";
    ASSERT_EQ(40u, strlen(missing));
    CTestHelper named("LoaderTestGood.dll", missing);
    EXPECT_FALSE(named.CreateInstance());
    // The text quotes the stored 31 characters, not the 40 passed in, so it shows the name that
    // was really looked up.
    EXPECT_STREQ("找不到组件创建函数“CreateSomethingThatIsNotThereAt”", named.m_szErrorText);

    std::string longModule(300, 'm');
    CTestHelper module(longModule.c_str());
    // 260 bytes less the terminator leave 259 of the 300 characters.
    EXPECT_EQ(259u, strlen(module.m_szModuleDllName));
    EXPECT_FALSE(module.CreateInstance());
    // With 259 name bytes the message far exceeds 128 bytes. The cut falls among the single-byte m
    // characters, so no character is split and the full 127 bytes are used.
    EXPECT_EQ(127u, strlen(module.m_szErrorText)) << "the failure text is cut to its buffer";

    // A cut never leaves half a double-byte character behind.
    std::string wide(30, 'a');
    wide += "模块";
    CTestHelper gbk("LoaderTestGood.dll", wide.c_str());
    // The text is 34 bytes: 30 letters and two double-byte characters. 31 would fit, but byte 31
    // is the first half of a character, so CopyCut stops at 30.
    EXPECT_EQ(std::string(30, 'a'), gbk.m_szCreateProc);
}

// LoadComponent passes a full path in the program's folder to the system, so a library that only a
// bare-name search could find must count as missing.
TEST(Loader, IgnoresTheSearchPath)
{
    // A library found only in the current folder (the search path) is not loaded.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"hall_loader_test";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring copy = folder + L"\\LoaderTestElsewhere.dll";
    // FALSE lets the copy overwrite one left by an interrupted run; the assertion also catches a
    // folder that could not be made.
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"LoaderTestGood.dll").c_str(), copy.c_str(), FALSE));
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    // From here a search by bare name would include this folder, which gives the expected failure
    // its meaning.
    SetCurrentDirectoryW(folder.c_str());
    {
        CTestHelper helper("LoaderTestElsewhere.dll");
        EXPECT_FALSE(helper.CreateInstance());
        EXPECT_STREQ("“LoaderTestElsewhere.dll”模块加载失败", helper.m_szErrorText);
    }
    // Restored first: a process's current folder cannot be removed, and later tests should run in
    // the folder they started with.
    SetCurrentDirectoryW(current);
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
