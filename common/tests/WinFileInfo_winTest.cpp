/*
 * Opens modules through CWinFileInfo and checks the numbers and texts it takes from their version
 * resource. The first test reads a sample DLL with known values; the second tries files that yield
 * no usable version data. The samples must lie in the folder that ProgramFolder() gives. One
 * object may open several files in turn, and a failed open must leave nothing of the file before
 * it.
 */
#include "common/WinFileInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/TempFolder.h"

namespace {

std::string SampleDll(const char* name) { return ProgramFolder() + "\\" + name; }

TEST(WinFileInfo, ReadsTheVersionResourceOfADll)
{
    CWinFileInfo info;
    ASSERT_TRUE(info.OpenWinFile(SampleDll("VersionSample.dll").c_str()));

    DWORD ms = 0, ls = 0;
    EXPECT_TRUE(info.GetFileVersion(ms, ls));
    EXPECT_EQ(MAKELONG(2, 1), static_cast<LONG>(ms));
    EXPECT_EQ(MAKELONG(4, 3), static_cast<LONG>(ls));
    EXPECT_TRUE(info.GetProductVersion(ms, ls));
    EXPECT_EQ(MAKELONG(6, 5), static_cast<LONG>(ms));
    EXPECT_EQ(MAKELONG(8, 7), static_cast<LONG>(ls));
    ASSERT_NE(nullptr, info.GetFixedFileInfo());
    EXPECT_EQ(0xFEEF04BDu, info.GetFixedFileInfo()->dwSignature);

    struct {
        // GetFileVersion and GetProductVersion are overloaded; this pointer type picks the form
        // without arguments, which returns text.
        const char* (CWinFileInfo::*get)();
        const char* expected;  // GBK, like every text of the program
    } rows[] = {
        {&CWinFileInfo::GetFileVersion, "1.2.3.4"},
        {&CWinFileInfo::GetProductVersion, "5.6.7.8"},
        {&CWinFileInfo::GetInternalName, "VersionSample"},
        {&CWinFileInfo::GetCompanyName, "示例游戏公司"},
        {&CWinFileInfo::GetLegalCopyright, "Copyright (C) 2014"},
        {&CWinFileInfo::GetOriginalFilename, "VersionSample.dll"},
        {&CWinFileInfo::GetProductName, "游戏大厅"},
        {&CWinFileInfo::GetFileDescription, "版本信息样例"},
    };
    for (const auto& row : rows) {
        const char* value = (info.*row.get)();
        ASSERT_NE(nullptr, value) << row.expected;
        EXPECT_STREQ(row.expected, value);
    }
    EXPECT_EQ(nullptr, info.QueryValue("Comments"));
    // A key whose path would pass 127 characters is not looked up.
    EXPECT_EQ(nullptr, info.QueryValue(std::string(120, 'k').c_str()));
}

TEST(WinFileInfo, FilesWithoutAUsableVersionBlockGiveFalseAndZeroWords)
{
    CTestFolder temp;
    std::string text = temp / "plain.txt";
    ASSERT_TRUE(WriteTextFile(text, "no resources"));
    char program[MAX_PATH];
    // With a null module handle this gives the path of the running test program.
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    const std::string paths[] = {
        text,                               // not a module at all
        program,                            // a module without a version resource
        SampleDll("VersionOversized.dll"),  // a block above 4096 bytes
        temp / "missing.dll",
    };
    for (const std::string& path : paths) {
        CWinFileInfo info;
        // A loaded file first, so a failure must also clear what was there.
        ASSERT_TRUE(info.OpenWinFile(SampleDll("VersionSample.dll").c_str()));
        EXPECT_FALSE(info.OpenWinFile(path.c_str())) << path;
        // Set to 1 beforehand, so that the zeros below must come from the failing call itself.
        DWORD ms = 1, ls = 1;
        EXPECT_FALSE(info.GetProductVersion(ms, ls)) << path;
        EXPECT_EQ(0u, ms);
        EXPECT_EQ(0u, ls);
        EXPECT_FALSE(info.GetFileVersion(ms, ls));
        EXPECT_EQ(nullptr, info.GetFixedFileInfo());
        EXPECT_EQ(nullptr, info.GetProductVersion()) << path;
    }
}

}  // namespace
