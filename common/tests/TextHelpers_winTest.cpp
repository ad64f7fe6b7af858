#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "common/TextHelpers.h"

namespace {

constexpr UINT kStringId = 101;             // entry 5 of string block 7
constexpr DWORD kChildPassed = 0x5A;        // exit code of a copy whose checks all held
const wchar_t kChildFlag[] = L"--string-table-child";

bool InChild() { return std::wcsstr(::GetCommandLineW(), kChildFlag) != nullptr; }

// One block of a string table: 16 entries, each a length and that many UTF-16 units.
std::vector<WORD> StringBlock(UINT id, const std::wstring& text)
{
    std::vector<WORD> block;
    for (UINT i = 0; i < 16; ++i) {
        if (i != id % 16) {
            block.push_back(0);
            continue;
        }
        block.push_back(static_cast<WORD>(text.size()));
        block.insert(block.end(), text.begin(), text.end());
    }
    return block;
}

TEST(LoadStringA, MissingStringEmptiesTheResult)
{
    CString s = "stale";
    EXPECT_FALSE(LoadStringA(s, 4242));
    EXPECT_TRUE(s.IsEmpty());
    if (!InChild()) {
        s = "stale";
        EXPECT_FALSE(LoadStringA(s, kStringId));
        EXPECT_TRUE(s.IsEmpty());
    }
}

// Runs in a copy of this program that carries a string table (made by the next test).
TEST(LoadStringA, StringOfTheProgramInTheCopy)
{
    if (!InChild()) GTEST_SKIP() << "runs in the copy that has a string table";
    CString s;
    EXPECT_TRUE(LoadStringA(s, kStringId));
    EXPECT_EQ(s, "提示消息");  // converted to the ANSI code page, GBK here
    s = "stale";
    EXPECT_FALSE(LoadStringA(s, kStringId + 1));  // same block, no string there
    EXPECT_TRUE(s.IsEmpty());
    if (!HasFailure()) ::ExitProcess(kChildPassed);
}

TEST(LoadStringA, FindsAStringOfTheProgram)
{
    if (InChild()) return;
    wchar_t self[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 4u);
    std::wstring copy = self;
    copy.replace(copy.size() - 4, 4, L"_strings.exe");  // beside the libraries it imports
    ASSERT_TRUE(::CopyFileW(self, copy.c_str(), FALSE));

    std::vector<WORD> block = StringBlock(kStringId, L"提示消息");
    HANDLE update = ::BeginUpdateResourceW(copy.c_str(), FALSE);
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(::UpdateResourceW(update, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(kStringId / 16 + 1),
                                  MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), block.data(),
                                  static_cast<DWORD>(block.size() * sizeof(WORD))));
    ASSERT_TRUE(::EndUpdateResourceW(update, FALSE));

    std::wstring command = L"\"" + copy + L"\" --gtest_brief=1 --gtest_filter=LoadStringA.StringOfTheProgramInTheCopy " +
                           kChildFlag;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(copy.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &process));
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::DeleteFileW(copy.c_str());
    EXPECT_EQ(code, kChildPassed);
}

}  // namespace
