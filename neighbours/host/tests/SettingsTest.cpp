// The settings record and its file, with a stand-in for the password protection (the
// system's protection is tested under Windows).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/XML.h"
#include "host/Settings.h"
#include "testsupport/DelimiterCharacters.h"
#include "testsupport/LogRecorder.h"
#include "testsupport/TempFolder.h"

namespace {

// Reverses the text behind a marker; refuses texts that lack the marker.
BOOL FakeProtect(const char* clear, CString& stored)
{
    CString reversed = clear;
    reversed.MakeReverse();
    // The marker is what FakeUnprotect checks, and the reversal keeps the clear text out of the
    // file: "abc" is stored as "sealed:cba".
    stored = "sealed:" + reversed;
    return TRUE;
}
BOOL FakeUnprotect(const char* stored, CString& clear)
{
    CString text = stored;
    if (text.Find("sealed:") != 0) return FALSE;
    // Seven is the length of "sealed:".
    clear = text.Mid(7);
    clear.MakeReverse();
    return TRUE;
}
// Plays a system that cannot seal a password. It leaves the output text untouched, so callers have
// just the FALSE to go by.
BOOL RefuseProtect(const char*, CString&)
{
    return FALSE;
}
const SecretCodec kFakeCodec{&FakeProtect, &FakeUnprotect};

// A record whose texts all differ, so that two attributes swapped in writing or reading show up in
// ExpectSame. The numbers and the flag differ from the defaults too, so a value that was never
// read is noticed.
CSettings Filled()
{
    CSettings s;
    // Not part of the file: a reader sets its own install folder before it loads.
    s.m_strInstallDir = "C:\\Hall";
    s.m_strTitle = "欢乐大厅";
    s.m_strSiteUrl = "http://site.test/enter?t=%s";
    s.m_strWebSite = "http://www.site.test";
    s.m_strWebApi = "http://api.site.test";
    s.m_strDataDir = "D:\\HallData";
    s.m_bSkipUpdates = TRUE;
    s.m_strServerHost = "logon.test";
    // The largest port, which a signed 16-bit conversion would turn into -1.
    s.m_wServerPort = 65535;
    s.m_cbProxyType = 2;
    s.m_wProxyPort = 1080;
    s.m_strProxyHost = "proxy.test";
    s.m_strProxyUser = "alice";
    // Holds the quote, angle brackets and ampersand that XML must escape inside an attribute.
    s.m_strProxyPassword = "pa\"ss<w>ord&";
    s.m_strImage1Name = "one.png";
    s.m_strImage1Url = "http://img.test/1.png";
    s.m_strImage2Name = "two.png";
    s.m_strImage2Url = "https://img.test/2.png";
    s.m_strQrImageName = "qr.png";
    s.m_strQrImageUrl = "http://img.test/qr.png";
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

// Compares field by field without stopping at the first difference, so one run names them all. The
// install folder is left out because it is not stored. A new setting has to be added here and in
// Filled, or the round trip will not cover it.
void ExpectSame(const CSettings& a, const CSettings& b)
{
    EXPECT_EQ(a.m_strTitle, b.m_strTitle);
    EXPECT_EQ(a.m_strSiteUrl, b.m_strSiteUrl);
    EXPECT_EQ(a.m_strWebSite, b.m_strWebSite);
    EXPECT_EQ(a.m_strWebApi, b.m_strWebApi);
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
    EXPECT_EQ(a.m_strQrImageName, b.m_strQrImageName);
    EXPECT_EQ(a.m_strQrImageUrl, b.m_strQrImageUrl);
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
    // The password is sought both escaped and raw, since a quote in an attribute is written as
    // &quot; and a search for the raw form alone would miss a leak.
    EXPECT_EQ(bytes.find("pa&quot;ss"), std::string::npos);
    EXPECT_EQ(bytes.find("pa\"ss"), std::string::npos);
    EXPECT_NE(bytes.find("sealed:"), std::string::npos);

    CSettings read;
    read.m_strInstallDir = "C:\\Hall";
    ASSERT_TRUE(read.LoadFile((folder / "Settings.xml").c_str(), kFakeCodec));
    ExpectSame(read, written);
    // The three update parts are joined as they stand, with no separator put between them.
    EXPECT_EQ(read.GetUpdateAddress(), "http://update.test/game/check.php");
}

TEST(Settings, TextsAndFoldersKeepEveryDoubleByteCharacterWhole)
{
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        const CString text(t.gbk.data(), static_cast<int>(t.gbk.size()));
        CTestFolder folder;
        CSettings written = Filled();
        written.m_strTitle = text;
        written.m_strProxyUser = text;
        // The text comes last in the path, where a final 5C byte could be mistaken for a
        // separator.
        written.m_strDataDir = "D:\\HallData\\" + text;
        ASSERT_TRUE(written.SaveFile((folder / "Settings.xml").c_str(), kFakeCodec));

        CSettings read;
        read.m_strInstallDir = "C:\\Hall\\" + text;
        ASSERT_TRUE(read.LoadFile((folder / "Settings.xml").c_str(), kFakeCodec));
        EXPECT_EQ(text, read.m_strTitle);
        EXPECT_EQ(text, read.m_strProxyUser);
        // Only a backslash of its own ends a folder: 誠 (D5 5C) is no separator to drop.
        const bool trailingSeparator = t.delimiter == '\\' && t.aloneAt >= 0;
        // Loading drops one real trailing backslash from the data folder. A folder that ends in D5
        // 5C has to come back with both bytes.
        const CString dataDir = trailingSeparator ? written.m_strDataDir.Left(written.m_strDataDir.GetLength() - 1)
                                                  : written.m_strDataDir;
        EXPECT_EQ(dataDir, read.m_strDataDir);
        // The dropped backslash is put back by DataPath, so the full path has exactly one in
        // either case.
        EXPECT_EQ(dataDir + "\\Profiles.xml", read.DataPath("Profiles.xml"));
        // The install folder is kept as the caller set it, so InstallPath must add a backslash
        // only where none stands at the end.
        EXPECT_EQ(read.m_strInstallDir + (trailingSeparator ? "" : "\\") + "Tessamond.dll",
                  read.InstallPath("Tessamond.dll"));
    }
}

TEST(Settings, MissingAndUnreadableValuesKeepDefaults)
{
    // Prepared in the same two steps as the record under test, so that the two differ only by what
    // the document supplies.
    CSettings defaults;
    defaults.m_strInstallDir = "C:\\Hall";
    defaults.Reset();
    // The names are in lower case on purpose: elements and attributes are matched without regard
    // to case. The good host beside the bad port shows that a refused value does not spoil its
    // neighbour.
    std::unique_ptr<CXMLElement> root(CXMLElement::FromString(
        "<settings><server port=\"70000\" host=\"h.test\"/><proxy type=\"300\" port=\"-1\"/>"
        "<hall SkipUpdates=\"yes\" DataDir=\"Data\\\"/></settings>"));
    ASSERT_TRUE(root);
    CSettings read;
    read.m_strInstallDir = "C:\\Hall";
    read.Reset();
    ASSERT_TRUE(read.FromXML(root.get(), kFakeCodec));
    EXPECT_EQ(read.m_strServerHost, "h.test");
    // Cut down to 16 bits, 70000 would pass as port 4464.
    EXPECT_EQ(read.m_wServerPort, defaults.m_wServerPort) << "70000 is no port";
    // Cut down to a byte, 300 would pass as 44.
    EXPECT_EQ(read.m_cbProxyType, defaults.m_cbProxyType) << "300 is no byte";
    // Stored unsigned in 16 bits, -1 would become 65535, which is a valid port.
    EXPECT_EQ(read.m_wProxyPort, defaults.m_wProxyPort);
    EXPECT_EQ(read.m_bSkipUpdates, defaults.m_bSkipUpdates);
    // The stored "Data\" is joined to the install folder and also loses its trailing backslash.
    EXPECT_EQ(read.m_strDataDir, "C:\\Hall\\Data") << "a relative data folder is under the install folder";
    EXPECT_EQ(read.DataPath("Profiles.xml"), "C:\\Hall\\Data\\Profiles.xml");
    EXPECT_EQ(read.m_strTitle, defaults.m_strTitle);

    std::unique_ptr<CXMLElement> other(CXMLElement::FromString("<configuration/>"));
    EXPECT_FALSE(read.FromXML(other.get(), kFakeCodec));
    EXPECT_FALSE(read.FromXML(nullptr, kFakeCodec));
    EXPECT_FALSE(read.LoadFile("/nonexistent/Settings.xml", kFakeCodec));
    // The host was "h.test" after the first document, so finding the default here proves that a
    // failed load resets the record instead of keeping earlier values.
    EXPECT_EQ(read.m_strServerHost, defaults.m_strServerHost) << "a failed load leaves the defaults";
}

// The hall formats the site address with the web ticket as its one argument: any other
// conversion in it (a percent-escape of the address, a second %s) would read past that argument.
TEST(Settings, SiteAddressIsTakenOnlyAsAFormatOfOneText)
{
    // A doubled percent sign prints as one and takes no argument, so it is allowed beside the %s.
    // A width such as %-20s is refused although it too takes a single text.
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
        // The address goes into the document as it stands, so the row with "&rate" also relies on
        // the parser keeping a lone ampersand. A row containing a quote would end the attribute
        // early.
        CString text = CString("<Settings><Hall Site=\"") + row.site + "\"/></Settings>";
        std::unique_ptr<CXMLElement> root(CXMLElement::FromString(text));
        ASSERT_TRUE(root) << row.site;
        CSettings read;
        ASSERT_TRUE(read.FromXML(root.get(), kFakeCodec)) << row.site;
        // A refused address leaves the built-in one in place, while the load as a whole still
        // succeeds.
        EXPECT_EQ(read.m_strSiteUrl, row.taken ? CString(row.site) : CSettings().m_strSiteUrl) << row.site;
    }
}

TEST(Settings, PasswordThatDoesNotOpenIsDroppedAndOneThatCannotBeSealedIsNeverWritten)
{
    std::unique_ptr<CXMLElement> root(CXMLElement::FromString(
        "<Settings><Proxy Type=\"1\" User=\"bob\" Password=\"plain-text\"/></Settings>"));
    CSettings read;
    // Set beforehand so that a password that was cleared can be told from one that was never
    // touched.
    read.m_strProxyPassword = "old";
    ASSERT_TRUE(read.FromXML(root.get(), kFakeCodec));
    EXPECT_EQ(read.m_strProxyUser, "bob");
    EXPECT_TRUE(read.m_strProxyPassword.IsEmpty()) << "a stored form that does not open is not used as clear text";

    CTestFolder folder;
    // A short known content, so that any write to the file would show in the last check.
    WriteTextFile(folder / "Settings.xml", "<Settings/>");
    CSettings withPassword = Filled();
    const SecretCodec refusing{&RefuseProtect, &FakeUnprotect};
    // Without a sealed password there is no document at all, rather than one that lacks the
    // password, so SaveFile has nothing to put in place of the old file.
    EXPECT_EQ(withPassword.ToXML(refusing), nullptr);
    EXPECT_FALSE(withPassword.SaveFile((folder / "Settings.xml").c_str(), refusing));
    EXPECT_EQ(ReadTextFile(folder / "Settings.xml"), "<Settings/>") << "the old file stays";
}

// Reads settings with the log recorded (and kept off stderr).
class SettingsReportTest : public ::testing::Test {
protected:
    // Reads a document and returns the record; what was logged is in lines.
    CSettings Read(const std::string& document)
    {
        // Cleared first, so that lines holds just the messages of this document.
        log.Clear();
        std::unique_ptr<CXMLElement> root(CXMLElement::FromString(document.c_str()));
        // An EXPECT and not an ASSERT, because GoogleTest's fatal checks return without a value
        // and so cannot stand in a function that returns one.
        EXPECT_TRUE(root) << document;
        CSettings read;
        read.m_strInstallDir = "C:\\Hall";
        read.Reset();
        EXPECT_TRUE(read.FromXML(root.get(), kFakeCodec));
        lines = log.Texts();
        return read;
    }
    // Loads the file at path into read; what was logged is in lines.
    BOOL Load(CSettings& read, const std::string& path)
    {
        log.Clear();
        BOOL loaded = read.LoadFile(path.c_str(), kFakeCodec);
        lines = log.Texts();
        return loaded;
    }

    // Records for the whole life of the test. The texts are copied to lines after each Read or
    // Load, replacing those of the call before.
    CLogRecorder log;
    std::vector<std::string> lines;
};

// The file as written, byte for byte: element and attribute order, numbers, the flag and the
// sealed password.
TEST_F(SettingsReportTest, WrittenFileIsByteExact)
{
    CSettings written = Filled();
    // A plain ASCII title keeps the expected bytes free of any character set conversion.
    written.m_strTitle = "Hall";
    std::unique_ptr<CXMLElement> root(written.ToXML(kFakeCodec));
    ASSERT_TRUE(root);
    // The password shows both steps in order. It is first reversed to &dro>w<ss"ap behind the
    // marker, then escaped for XML. A changed order of attributes, or a line end other than CR LF,
    // fails here even though the file would still load.
    EXPECT_EQ(std::string(root->ToString(TRUE, TRUE).GetString()),
              "<?xml version=\"1.0\"?>\r\n<Settings>\r\n"
              "<Hall Title=\"Hall\" Site=\"http://site.test/enter?t=%s\" WebSite=\"http://www.site.test\" "
              "WebApi=\"http://api.site.test\" DataDir=\"D:\\HallData\" "
              "SkipUpdates=\"1\"/>\r\n"
              "<Server Host=\"logon.test\" Port=\"65535\"/>\r\n"
              "<Proxy Type=\"2\" Host=\"proxy.test\" Port=\"1080\" User=\"alice\" "
              "Password=\"sealed:&amp;dro&gt;w&lt;ss&quot;ap\"/>\r\n"
              "<LoginImage1 Name=\"one.png\" Url=\"http://img.test/1.png\"/>\r\n"
              "<LoginImage2 Name=\"two.png\" Url=\"https://img.test/2.png\"/>\r\n"
              "<LoginQrImage Name=\"qr.png\" Url=\"http://img.test/qr.png\"/>\r\n"
              "<Pages Register=\"http://site.test/register\" Icon=\"http://site.test/icon\" "
              "Recharge=\"http://site.test/pay\" Vip=\"http://site.test/vip\" DepositBox=\"http://site.test/box\"/>\r\n"
              "<Update Part1=\"http://update.test\" Part2=\"/game\" Part3=\"/check.php\"/>\r\n"
              "</Settings>\r\n");
}

// Each value the settings cannot mean keeps the default and gives one line naming the
// element, the attribute, the value and what is used instead.
TEST_F(SettingsReportTest, ValueThatCannotMeanItsSettingIsRefusedAndSaid)
{
    // Port 0 is refused for the server, yet the proxy range starts at 0. The password row shows no
    // value, so a stored secret does not reach the log. In the row with two servers the names
    // differ in case but count as the same element, and the second one's port is not taken.
    struct Row {
        const char* document;
        const char* line;
    } rows[] = {
        {"<Server Port=\"70000\"/>", "<Server Port=\"70000\">: not a port number (1 to 65535); 9100 is used"},
        {"<Server Port=\"0\"/>", "<Server Port=\"0\">: not a port number (1 to 65535); 9100 is used"},
        {"<Server Port=\"\"/>", "<Server Port=\"\">: not a port number (1 to 65535); 9100 is used"},
        {"<Server Port=\"+80\"/>", "<Server Port=\"+80\">: not a port number (1 to 65535); 9100 is used"},
        {"<Proxy Type=\"3\"/>",
         "<Proxy Type=\"3\">: not a proxy kind (0 none, 1 HTTP CONNECT, 2 SOCKS5); 0 is used"},
        {"<Proxy Port=\"65536\"/>", "<Proxy Port=\"65536\">: not a port number (0 to 65535); 0 is used"},
        {"<Hall SkipUpdates=\"2\"/>", "<Hall SkipUpdates=\"2\">: not 0 or 1; 0 is used"},
        {"<Hall Site=\"http://s/%d\"/>",
         "<Hall Site=\"http://s/%d\">: not an address with at most one %s (a percent sign is written %%); "
         "\"http://127.0.0.1:8080/%s\" is used"},
        {"<Proxy Password=\"plain\"/>",
         "<Proxy Password>: the protected password cannot be opened by this user; it is left empty"},
        {"<Serer Port=\"1\"/>", "<Serer>: not a settings element; ignored"},
        {"<Server Prot=\"1\"/>", "<Server Prot>: not a setting; ignored"},
        {"<Server/><server Port=\"1\"/>", "<server>: the element appears again; only the first is read"},
        {"<Pages><Vip/></Pages>", "<Pages>: holds elements, which no setting reads; ignored"},
    };
    // Serves as the baseline for the rows. Absent elements are no problem in themselves, so
    // nothing may be logged.
    const CSettings defaults = Read("<Settings/>");
    EXPECT_TRUE(lines.empty());
    for (const Row& row : rows) {
        CSettings read = Read(std::string("<Settings>") + row.document + "</Settings>");
        // Must stop the test here if it fails, since the next check reads lines[0].
        ASSERT_EQ(lines.size(), 1u) << row.document;
        // "settings document" stands where a load from a file names the path.
        EXPECT_EQ(lines[0], std::string("settings: settings document: ") + row.line) << row.document;
        ExpectSame(read, defaults);
    }
}

TEST_F(SettingsReportTest, ValuesTakenAtTheirLimitsSayNothing)
{
    // The values sit at the ends of their ranges and must pass silently. The one line expected
    // comes from <SERVER/>, which repeats the Server element in another case.
    CSettings read = Read("<Settings><Server Port=\"1\"/><Proxy Type=\"2\" Port=\"0\"/><Hall SkipUpdates=\"1\"/>"
                          "<SERVER/></Settings>");
    EXPECT_EQ(read.m_wServerPort, 1);
    EXPECT_EQ(read.m_cbProxyType, 2);
    EXPECT_EQ(read.m_bSkipUpdates, TRUE);
    ASSERT_EQ(lines.size(), 1u) << "only the second Server element";
    read = Read("<Settings><Server Port=\"65535\"/><Proxy Port=\"65535\" Type=\"0\"/></Settings>");
    EXPECT_EQ(read.m_wServerPort, 65535);
    EXPECT_EQ(read.m_wProxyPort, 65535);
    EXPECT_TRUE(lines.empty());
}

// A hostile file: a value is shown cut short and escaped, so it cannot forge log lines, and a
// file full of problems gives a bounded number of lines.
TEST_F(SettingsReportTest, HostileFileGivesBoundedEscapedLines)
{
    std::string longPort(100, '9');
    // The parser turns &#10; into a real line feed, so the value would start a log line of its own
    // if it were written unescaped.
    Read("<Settings><Server Port=\"" + longPort + "\"/><Proxy Port=\"1&#10;warning: forged&quot;\\\"/></Settings>");
    ASSERT_EQ(lines.size(), 2u);
    // Of the 100 digits the first 64 are shown, and the dots mark the cut.
    EXPECT_EQ(lines[0], "settings: settings document: <Server Port=\"" + std::string(64, '9') +
                            "...\">: not a port number (1 to 65535); 9100 is used");
    // The line feed appears as \x0A, and the quote and the backslash each get a backslash in
    // front.
    EXPECT_EQ(lines[1], "settings: settings document: <Proxy Port=\"1\\x0Awarning: forged\\\"\\\\\">: "
                        "not a port number (0 to 65535); 0 is used");

    std::string many = "<Settings>";
    // Each unknown element is a problem of its own. The valid port comes after all 5000, so
    // reading must go on once the reporting has reached its limit.
    for (int i = 0; i < 5000; ++i) many += "<X" + std::to_string(i) + "/>";
    many += "<Server Port=\"77\"/></Settings>";
    CSettings read = Read(many);
    EXPECT_EQ(read.m_wServerPort, 77) << "what the file does say is still read";
    ASSERT_EQ(lines.size(), 21u);
    // Twenty problems are listed and this line counts the rest: 5000 - 20 = 4980, which makes 21
    // lines in all.
    EXPECT_EQ(lines[20], "settings: settings document: 4980 more problems not listed");
}

TEST_F(SettingsReportTest, FileThatCannotBeReadSaysWhyAndKeepsTheDefaults)
{
    CTestFolder folder;
    const std::string path = folder / "Settings.xml";
    // The large document is well-formed, so its size alone is the reason for refusal. The two tags
    // add 10 and 11 bytes to the 1048576 spaces, which gives the 1048597 in the message.
    struct Row {
        const char* label;
        std::string content;
        const char* why;
    } rows[] = {
        {"malformed", "<Settings><Server Port=\"1\"></Settings>", "the file is not a well-formed XML document"},
        {"other root", "<configuration/>", "the root element is <configuration>, not <Settings>"},
        {"too large", "<Settings>" + std::string(CSettings::maxFileBytes, ' ') + "</Settings>",
         "the file holds 1048597 bytes, more than the 1048576 a settings file may hold"},
    };
    for (const Row& row : rows) {
        WriteTextFile(path, row.content);
        CSettings read;
        // Differs from the built-in port, so the check after the load shows that a failure resets
        // the record.
        read.m_wServerPort = 1;
        EXPECT_FALSE(Load(read, path)) << row.label;
        EXPECT_EQ(read.m_wServerPort, CSettings().m_wServerPort) << row.label;
        ASSERT_EQ(lines.size(), 1u) << row.label;
        EXPECT_EQ(lines[0], "settings: " + path + ": " + row.why + "; the built-in settings are used") << row.label;
    }

    CSettings read;
    EXPECT_FALSE(Load(read, folder / "Missing.xml"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "settings: " + (folder / "Missing.xml") + ": there is no such file; the built-in settings are used");

    // A folder exists but cannot be read as a file, so the message must not be the one for a
    // missing file. The error number depends on the system, and therefore only the text before it
    // is compared.
    EXPECT_FALSE(Load(read, folder.Path()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(": the file cannot be read (system error "), std::string::npos) << lines[0];

    // Uses the record that has just failed to load twice, to show that a good file is still read
    // into it and leaves no message.
    WriteTextFile(path, "<Settings><Server Port=\"2\"/></Settings>");
    EXPECT_TRUE(Load(read, path));
    EXPECT_EQ(read.m_wServerPort, 2);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
