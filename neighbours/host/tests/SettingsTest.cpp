// The settings record and its file, with a stand-in for the password protection (the
// system's protection is tested under Windows).
#include <gtest/gtest.h>

#include <memory>

#include "TempDir.h"
#include "common/XML.h"
#include "host/Settings.h"

namespace {

// Reverses the text behind a marker; refuses texts that lack the marker.
BOOL FakeProtect(const char* clear, CString& stored)
{
    CString reversed = clear;
    reversed.MakeReverse();
    stored = "sealed:" + reversed;
    return TRUE;
}
BOOL FakeUnprotect(const char* stored, CString& clear)
{
    CString text = stored;
    if (text.Find("sealed:") != 0) return FALSE;
    clear = text.Mid(7);
    clear.MakeReverse();
    return TRUE;
}
BOOL RefuseProtect(const char*, CString&)
{
    return FALSE;
}
const SecretCodec kFakeCodec{&FakeProtect, &FakeUnprotect};

CSettings Filled()
{
    CSettings s;
    s.m_strInstallDir = "C:\\Hall";
    s.m_strTitle = "欢乐大厅";
    s.m_strSiteUrl = "http://site.test/enter?t=%s";
    s.m_strDataDir = "D:\\HallData";
    s.m_bSkipUpdates = TRUE;
    s.m_strServerHost = "logon.test";
    s.m_wServerPort = 65535;
    s.m_cbProxyType = 2;
    s.m_wProxyPort = 1080;
    s.m_strProxyHost = "proxy.test";
    s.m_strProxyUser = "alice";
    s.m_strProxyPassword = "pa\"ss<w>ord&";
    s.m_strImage1Name = "one.png";
    s.m_strImage1Url = "http://img.test/1.png";
    s.m_strImage2Name = "two.png";
    s.m_strImage2Url = "https://img.test/2.png";
    s.m_strRegisterUrl = "http://site.test/register";
    s.m_strIconUrl = "http://site.test/icon";
    s.m_strRechargeUrl = "http://site.test/pay";
    s.m_strVipUrl = "http://site.test/vip";
    s.m_strDepositBoxUrl = "http://site.test/box";
    s.m_strUpdateParts[0] = "http://update.test";
    s.m_strUpdateParts[1] = "/game";
    s.m_strUpdateParts[2] = "/check.php";
    return s;
}

void ExpectSame(const CSettings& a, const CSettings& b)
{
    EXPECT_EQ(a.m_strTitle, b.m_strTitle);
    EXPECT_EQ(a.m_strSiteUrl, b.m_strSiteUrl);
    EXPECT_EQ(a.m_strDataDir, b.m_strDataDir);
    EXPECT_EQ(a.m_bSkipUpdates, b.m_bSkipUpdates);
    EXPECT_EQ(a.m_strServerHost, b.m_strServerHost);
    EXPECT_EQ(a.m_wServerPort, b.m_wServerPort);
    EXPECT_EQ(a.m_cbProxyType, b.m_cbProxyType);
    EXPECT_EQ(a.m_wProxyPort, b.m_wProxyPort);
    EXPECT_EQ(a.m_strProxyHost, b.m_strProxyHost);
    EXPECT_EQ(a.m_strProxyUser, b.m_strProxyUser);
    EXPECT_EQ(a.m_strProxyPassword, b.m_strProxyPassword);
    EXPECT_EQ(a.m_strImage1Name, b.m_strImage1Name);
    EXPECT_EQ(a.m_strImage1Url, b.m_strImage1Url);
    EXPECT_EQ(a.m_strImage2Name, b.m_strImage2Name);
    EXPECT_EQ(a.m_strImage2Url, b.m_strImage2Url);
    EXPECT_EQ(a.m_strRegisterUrl, b.m_strRegisterUrl);
    EXPECT_EQ(a.m_strIconUrl, b.m_strIconUrl);
    EXPECT_EQ(a.m_strRechargeUrl, b.m_strRechargeUrl);
    EXPECT_EQ(a.m_strVipUrl, b.m_strVipUrl);
    EXPECT_EQ(a.m_strDepositBoxUrl, b.m_strDepositBoxUrl);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.m_strUpdateParts[i], b.m_strUpdateParts[i]);
}

TEST(Settings, FileRoundTripKeepsEveryFieldAndNoClearPassword)
{
    CTestFolder folder;
    CSettings written = Filled();
    ASSERT_TRUE(written.SaveFile((folder / "Settings.xml").c_str(), kFakeCodec));
    std::string bytes = ReadTextFile(folder / "Settings.xml");
    EXPECT_EQ(bytes.find("pa&quot;ss"), std::string::npos);
    EXPECT_EQ(bytes.find("pa\"ss"), std::string::npos);
    EXPECT_NE(bytes.find("sealed:"), std::string::npos);

    CSettings read;
    read.m_strInstallDir = "C:\\Hall";
    ASSERT_TRUE(read.LoadFile((folder / "Settings.xml").c_str(), kFakeCodec));
    ExpectSame(read, written);
    EXPECT_EQ(read.GetUpdateAddress(), "http://update.test/game/check.php");
}

TEST(Settings, MissingAndUnreadableValuesKeepDefaults)
{
    CSettings defaults;
    defaults.m_strInstallDir = "C:\\Hall";
    defaults.Reset();
    std::unique_ptr<CXMLElement> root(CXMLElement::FromString(
        "<settings><server port=\"70000\" host=\"h.test\"/><proxy type=\"300\" port=\"-1\"/>"
        "<hall SkipUpdates=\"yes\" DataDir=\"Data\\\"/></settings>"));
    ASSERT_TRUE(root);
    CSettings read;
    read.m_strInstallDir = "C:\\Hall";
    read.Reset();
    ASSERT_TRUE(read.FromXML(root.get(), kFakeCodec));
    EXPECT_EQ(read.m_strServerHost, "h.test");
    EXPECT_EQ(read.m_wServerPort, defaults.m_wServerPort) << "70000 is no port";
    EXPECT_EQ(read.m_cbProxyType, defaults.m_cbProxyType) << "300 is no byte";
    EXPECT_EQ(read.m_wProxyPort, defaults.m_wProxyPort);
    EXPECT_EQ(read.m_bSkipUpdates, defaults.m_bSkipUpdates);
    EXPECT_EQ(read.m_strDataDir, "C:\\Hall\\Data") << "a relative data folder is under the install folder";
    EXPECT_EQ(read.DataPath("Profiles.xml"), "C:\\Hall\\Data\\Profiles.xml");
    EXPECT_EQ(read.m_strTitle, defaults.m_strTitle);

    std::unique_ptr<CXMLElement> other(CXMLElement::FromString("<configuration/>"));
    EXPECT_FALSE(read.FromXML(other.get(), kFakeCodec));
    EXPECT_FALSE(read.FromXML(nullptr, kFakeCodec));
    EXPECT_FALSE(read.LoadFile("/nonexistent/Settings.xml", kFakeCodec));
    EXPECT_EQ(read.m_strServerHost, defaults.m_strServerHost) << "a failed load leaves the defaults";
}

// The hall formats the site address with the web ticket as its one argument: any other
// conversion in it (a percent-escape of the address, a second %s) would read past that argument.
TEST(Settings, SiteAddressIsTakenOnlyAsAFormatOfOneText)
{
    struct Row {
        const char* site;
        bool taken;
    } rows[] = {
        {"http://site.test/enter?t=%s", true},
        {"http://site.test/enter?t=%s&rate=100%%", true},
        {"http://site.test/home", true},  // no ticket: harmless
        {"http://site.test/a%20b/enter?t=%s", false},
        {"http://site.test/%s/%s", false},
        {"http://site.test/%d", false},
        {"http://site.test/%n%s", false},
        {"http://site.test/%s%", false},
        {"http://site.test/%-20s", false},
    };
    for (const Row& row : rows) {
        CString text = CString("<Settings><Hall Site=\"") + row.site + "\"/></Settings>";
        std::unique_ptr<CXMLElement> root(CXMLElement::FromString(text));
        ASSERT_TRUE(root) << row.site;
        CSettings read;
        ASSERT_TRUE(read.FromXML(root.get(), kFakeCodec)) << row.site;
        EXPECT_EQ(read.m_strSiteUrl, row.taken ? CString(row.site) : CSettings().m_strSiteUrl) << row.site;
    }
}

TEST(Settings, PasswordThatDoesNotOpenIsDroppedAndOneThatCannotBeSealedIsNeverWritten)
{
    std::unique_ptr<CXMLElement> root(CXMLElement::FromString(
        "<Settings><Proxy Type=\"1\" User=\"bob\" Password=\"plain-text\"/></Settings>"));
    CSettings read;
    read.m_strProxyPassword = "old";
    ASSERT_TRUE(read.FromXML(root.get(), kFakeCodec));
    EXPECT_EQ(read.m_strProxyUser, "bob");
    EXPECT_TRUE(read.m_strProxyPassword.IsEmpty()) << "a stored form that does not open is not used as clear text";

    CTestFolder folder;
    WriteTextFile(folder / "Settings.xml", "<Settings/>");
    CSettings withPassword = Filled();
    const SecretCodec refusing{&RefuseProtect, &FakeUnprotect};
    EXPECT_EQ(withPassword.ToXML(refusing), nullptr);
    EXPECT_FALSE(withPassword.SaveFile((folder / "Settings.xml").c_str(), refusing));
    EXPECT_EQ(ReadTextFile(folder / "Settings.xml"), "<Settings/>") << "the old file stays";
}

}  // namespace
