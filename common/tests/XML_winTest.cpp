/*
 * Loads real Win32 files into CXMLElement trees, by path and by open handle, checks the size limit
 * at its exact edge, and makes three calls on a null node. The fixture's tests share one file
 * name: Write replaces the file, the test body loads it, and TearDown deletes it after each test.
 * A loaded tree belongs to the caller, so Tree frees it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "common/XML.h"

namespace {

using Tree = std::unique_ptr<CXMLElement>;

class XMLFileWin : public ::testing::Test {
protected:
    const char* path = "XMLTest.win.xml";  // in the test's working folder

    void Write(const std::string& bytes)
    {
        // Opened with no sharing, so this handle must be closed before FromFile can open the same
        // path.
        HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(file);
        ASSERT_EQ(written, bytes.size());
    }

    void TearDown() override { ::DeleteFileA(path); }
};

TEST_F(XMLFileWin, ReadsAFileThatAnotherReaderHoldsOpen)
{
    Write(u8"\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<cfg><k v=\"中\"/></cfg>");
    // This handle shares reading only: FromFile(path) succeeds only if it asks for no write access
    // and shares reading itself.
    HANDLE held = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Tree byPath(CXMLElement::FromFile(path, TRUE));
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->GetElementByName("k")->GetAttributeValue("v"), "中");
    Tree byHandle(CXMLElement::FromFile(held, TRUE));
    ASSERT_TRUE(byHandle);
    EXPECT_TRUE(byHandle->Equals(byPath.get()));
    ::CloseHandle(held);
    EXPECT_FALSE(CXMLElement::FromFile("no such file.xml", FALSE));
    EXPECT_FALSE(CXMLElement::FromFile(INVALID_HANDLE_VALUE, FALSE));
}

TEST_F(XMLFileWin, RefusesFilesOverFourMebibytes)
{
    const std::string body = "<a/>";
    // 4 bytes of markup and 4194300 blanks make exactly 4194304, the largest size accepted; the
    // second file is one byte longer.
    Write(body + std::string(0x400000 - body.size(), ' '));
    EXPECT_TRUE(Tree(CXMLElement::FromFile(path, FALSE)));
    Write(body + std::string(0x400000 - body.size() + 1, ' '));
    EXPECT_FALSE(Tree(CXMLElement::FromFile(path, FALSE)));
}

TEST(XMLModelWin, CallsThatAreSafeOnANullNode)
{
    // Callers chain lookups and test the result afterwards, as they did with the original
    // library; the sanitizer build cannot run this, so it lives here.
    CXMLElement* volatile none = nullptr;
    EXPECT_FALSE(none->IsNamed("a"));
    EXPECT_EQ(none->GetFirstElement(), nullptr);
    none->Delete();
}

}  // namespace
