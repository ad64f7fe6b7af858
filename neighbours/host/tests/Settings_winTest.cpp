// The settings file with the system's password protection.
#include <gtest/gtest.h>

#include "host/Settings.h"
#include "testsupport/TempFolder.h"

namespace {

// Round-trips a proxy password through a saved file and the default secret codec into a second
// settings object, then loads a damaged copy and calls the codec directly.
TEST(SettingsWin, ProxyPasswordIsProtectedForThisUser)
{
    CTestFolder folder;
    std::string path = folder / "Settings.xml";
    CSettings written;
    written.m_cbProxyType = 1;
    written.m_strProxyUser = "alice";
    written.m_strProxyPassword = "S3cret-口令";
    ASSERT_TRUE(written.SaveFile(path.c_str(), DefaultSecretCodec()));

    std::string bytes = ReadTextFile(path);
    EXPECT_EQ(bytes.find("S3cret"), std::string::npos) << "the file holds no clear password";
    EXPECT_NE(bytes.find("Password=\""), std::string::npos);

    CSettings read;
    ASSERT_TRUE(read.LoadFile(path.c_str(), DefaultSecretCodec()));
    EXPECT_EQ(read.m_strProxyPassword, "S3cret-口令");
    EXPECT_EQ(read.m_strProxyUser, "alice");

    // A damaged blob is not taken for a password.
    size_t at = bytes.find("Password=\"") + 20;
    // The offset of 20 lands ten characters into the value, as Password=" is itself ten long. A
    // '0' becomes '1' and anything else becomes '0', so the byte is sure to change.
    bytes[at] = bytes[at] == '0' ? '1' : '0';
    WriteTextFile(path, bytes);
    // The file still loads as a whole. This object holds the password from the first load, so the
    // empty result shows that a failed decode clears the old value.
    ASSERT_TRUE(read.LoadFile(path.c_str(), DefaultSecretCodec()));
    EXPECT_TRUE(read.m_strProxyPassword.IsEmpty());

    CString stored;
    ASSERT_TRUE(DefaultSecretCodec().Protect("x", stored));
    CString twice;
    ASSERT_TRUE(DefaultSecretCodec().Protect("x", twice));
    EXPECT_NE(stored, twice) << "each protection is salted";
    CString clear;
    EXPECT_FALSE(DefaultSecretCodec().Unprotect("zz", clear));
    EXPECT_FALSE(DefaultSecretCodec().Unprotect("abc", clear));
}

}  // namespace
