/*
 * Runs CHallConfig against real files in fresh folders and checks what its readers return for
 * present, missing, empty and damaged input. The tests that read files build a ConfigFiles, write
 * App.config or Skin.xml into one of its three folders and ask a CHallConfig made from the same
 * folders. Because each read opens its file anew, a test may rewrite the file between two
 * questions to one object. The damaged-file tests also record the log and compare whole warning
 * lines.
 */
#include "toolkit/HallConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigFolder.h"
#include "common/XML.h"
#include "testsupport/DelimiterCharacters.h"
#include "testsupport/LogRecorder.h"

namespace {

const char kSite[] = "http://127.0.0.1:9180";

// Three separate folders, so that a reader looking in the wrong one finds nothing and its test
// fails. The folders are removed with this object, so it has to live as long as anything is read
// through Config().
struct ConfigFiles {
    CConfigFolder install, data, program;
    CHallConfig Config() const { return CHallConfig(install.Path().c_str(), data.Path().c_str(), program.Path().c_str()); }
};

// Shared by several tests. The group is spelled "provider" here while the reader asks for
// "Provider", and MainFrameWeb comes twice, so both the caseless match and the rule that the first
// child counts are put to use. SecurityPage is left out on purpose of its test: its default must
// survive a file that is there.
const char kAppConfig[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<configuration icon=\"data.ico\">\n"
    "  <provider>\n"
    "    <MainFrameWeb Url=\"http://pages/main.htm\"/>\n"
    "    <AddWeb Url=\"\"/>\n"
    "    <HeCheng/>\n"
    "    <BasicLiving Url=\"\"/>\n"
    "    <MainFrameWeb Url=\"http://pages/second.htm\"/>\n"
    "  </provider>\n"
    "  <PlayerCenter>\n"
    "    <SafeCenter Url=\"\"/>\n"
    "    <GetPwdPage Url=\"http://pages/pwd.htm\"/>\n"
    "    <GetMobileCheck Url=\"\"/>\n"
    "  </PlayerCenter>\n"
    "</configuration>\n";

TEST(HallConfig, FoldersEndingInADoubleByteCharacterStillGetTheirSeparator)
{
#if defined(_WIN32)
    const std::string separator = "\\";
#else
    const std::string separator = "/";
#endif
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        if (t.delimiter != '\\') continue;
        SCOPED_TRACE(t.label);
        const std::string folder = "data\\" + t.gbk;  // 誠 is D5 5C: the folder does not end in a separator
        // Where aloneAt is 0 or more, the name is expected to follow the text directly; where it
        // is negative, a separator must be put in. For the bytes D5 5C on Windows the joined path
        // therefore holds D5 5C 5C before App.config.
        const std::string expected = folder + (t.aloneAt >= 0 ? "" : separator) + "App.config";
        EXPECT_EQ(expected, CHallConfig::JoinPath(folder.c_str(), "App.config").GetString());
    }
}

TEST(HallConfig, ProviderPagesTakeTheFirstElementAndGiveEmptyForAnythingMissing)
{
    ConfigFiles files;
    files.data.Write("App.config", kAppConfig);
    CHallConfig config = files.Config();
    struct Row {
        const char* name;
        const char* url;
    } rows[] = {
        {"MainFrameWeb", "http://pages/main.htm"},  // first of two, element name in any case
        {"mainframeweb", "http://pages/main.htm"},
        {"AddWeb", ""},       // empty Url: the caller's default
        {"HeCheng", ""},      // no Url
        {"HeCheng_Ex", ""},   // no element
    };
    for (const Row& row : rows) EXPECT_STREQ(row.url, config.ReadProviderUrl(row.name).GetString()) << row.name;
    EXPECT_STREQ("", config.ReadProviderUrl(nullptr).GetString());
}

TEST(HallConfig, AllowanceAndPlayerCentreTakeAnExistingElementEvenWhenItsUrlIsEmpty)
{
    ConfigFiles files;
    CHallConfig config = files.Config();
    // No file: the defaults.
    EXPECT_STREQ("http://10.0.0.5:8080/volm/schemas/", config.ReadBasicLivingUrl("10.0.0.5").GetString());
    EXPECT_STREQ("http://127.0.0.1:9180/v2/user.htm?url=user.security.htm",
                 config.ReadPlayerCenterUrl("SafeCenter", kSite).GetString());
    EXPECT_STREQ("http://127.0.0.1:9180/v2/user.htm?url=user.security.phone.htm",
                 config.ReadPlayerCenterUrl("SecurityPage", kSite).GetString());
    // A name other than SafeCenter and SecurityPage has no built-in page, so the default is empty.
    EXPECT_STREQ("", config.ReadPlayerCenterUrl("Other", kSite).GetString());

    // Written after config was made: the same object sees the file at its next read.
    files.data.Write("App.config", kAppConfig);
    EXPECT_STREQ("", config.ReadBasicLivingUrl("10.0.0.5").GetString());
    EXPECT_STREQ("", config.ReadPlayerCenterUrl("SafeCenter", kSite).GetString());
    // This element is not in the file, so the default stays although the other elements were
    // found.
    EXPECT_STREQ("http://127.0.0.1:9180/v2/user.htm?url=user.security.phone.htm",
                 config.ReadPlayerCenterUrl("SecurityPage", kSite).GetString());
}

TEST(HallConfig, LoginPagesFallBackToTheSiteForAMissingOrEmptyUrl)
{
    ConfigFiles files;
    files.data.Write("App.config", kAppConfig);
    CHallConfig config = files.Config();
    EXPECT_STREQ("http://pages/pwd.htm", config.ReadLoginPageUrl("GetPwdPage", kSite, HALLPAGE_GET_PWD).GetString());
    EXPECT_STREQ("http://127.0.0.1:9180/v2/user.login.warn.htm",
                 config.ReadLoginPageUrl("GetMobileCheck", kSite, HALLPAGE_MOBILE_CHECK).GetString());
    // The damage costs the whole document: GetPwdPage, which had its own Url a moment ago, now
    // falls back to the site's page.
    files.data.Write("App.config", "<configuration><PlayerCenter>");  // not well-formed
    EXPECT_STREQ("http://127.0.0.1:9180/v2/user.forgot.pwd.htm",
                 config.ReadLoginPageUrl("GetPwdPage", kSite, HALLPAGE_GET_PWD).GetString());
}

TEST(HallConfig, TheIconComesFromTheInstallFoldersCopyOnly)
{
    ConfigFiles files;
    CHallConfig config = files.Config();
    EXPECT_STREQ("", config.ReadIconFile("App.config").GetString());
    // This copy carries icon="data.ico", but it lies in the data folder and must not be used for
    // the icon.
    files.data.Write("App.config", kAppConfig);
    EXPECT_STREQ("", config.ReadIconFile("App.config").GetString());
    files.install.Write("App.config", "<configuration icon=\"hall.ico\"/>");  // no XML declaration
    EXPECT_STREQ("", config.ReadIconFile("App.config").GetString());
    files.install.Write("App.config", "<?xml version=\"1.0\"?><configuration icon=\"hall.ico\"/>");
    EXPECT_STREQ("hall.ico", config.ReadIconFile("App.config").GetString());
    // The declaration is there and so is the attribute; the root's name alone makes the answer
    // empty.
    files.install.Write("App.config", "<?xml version=\"1.0\"?><settings icon=\"hall.ico\"/>");
    EXPECT_STREQ("", config.ReadIconFile("App.config").GetString());
}

TEST(HallConfig, SkinButtonsAreShownForANonZeroDecimalVisibleOnly)
{
    ConfigFiles files;
    CHallConfig config = files.Config();
    EXPECT_FALSE(config.IsSkinButtonVisible("Recharge"));  // no file
    // Written without an XML declaration, which this file may lack. Websit has no visible
    // attribute, and newyear is asked for below as NewYear.
    files.program.Write("Skin.xml",
                        "<Skin><DepositBox visible=\"1\"/><Recharge visible=\"2\"/><BasicLiving visible=\"true\"/>"
                        "<Message visible=\"0\"/><Websit/><newyear visible=\"7\"/></Skin>");
    struct Row {
        const char* name;
        bool visible;
    } rows[] = {{"DepositBox", true}, {"Recharge", true},  {"BasicLiving", false}, {"Message", false},
                {"Websit", false},    {"NewYear", true},   {"HeCheng", false}};
    for (const Row& row : rows) EXPECT_EQ(row.visible, config.IsSkinButtonVisible(row.name)) << row.name;
    EXPECT_FALSE(config.IsSkinButtonVisible(nullptr));
}

// A well-formed App.config of exactly size bytes (its main page read back), padded with blanks.
std::string AppConfigOfSize(size_t size)
{
    std::string text = "<?xml version=\"1.0\"?><configuration><Provider><MainFrameWeb Url=\"http://pages/big.htm\"/>"
                       "</Provider></configuration>";
    // The blanks land after the root's end tag, where XML permits white space, so the document
    // stays well-formed. The size must be at least the length of the text, or resize would cut it.
    text.resize(size, ' ');
    return text;
}

// The exact line LoadConfigDocument logs for a file read with the header flag. The 256 is
// CXMLElement::maxDepth written out, so a change of that bound has to be made here as well.
std::string NotWellFormedLine(const std::string& path)
{
    return "config: " + path + ": the file is not a well-formed XML document with its declaration of at most 256 "
                               "levels; the built-in defaults are used";
}

// A damaged App.config gives the defaults, and the log says which file and why, and that the
// defaults are used. A missing one is the ordinary case of the defaults and says nothing.
TEST(HallConfig, ADamagedAppConfigIsLoggedAndItsDefaultsUsed)
{
    std::string nested = "<?xml version=\"1.0\"?><configuration>";
    // 256 + 44 gives 300 Provider levels inside the root. Each is closed again, so depth is the
    // one reason to refuse the file.
    for (int i = 0; i < CXMLElement::maxDepth + 44; ++i) nested += "<Provider>";
    for (int i = 0; i < CXMLElement::maxDepth + 44; ++i) nested += "</Provider>";
    nested += "</configuration>";
    const std::string whole = kAppConfig;
    const size_t limit = CXMLElement::maxFileBytes;
    // The garbage row states its length, 12, because its bytes include zeros that would otherwise
    // end the string early. In the last row the limit of 4194304 plus one gives the 4194305 named
    // in the message.
    const struct {
        const char* label;
        std::string bytes;
        const char* why;  // null: not well-formed
    } rows[] = {
        {"garbage", std::string("\x89PNG\r\n\x1A\n\0\0\xFF\xFE", 12), nullptr},
        {"cut in the middle", whole.substr(0, whole.size() / 2), nullptr},
        {"cut after one byte", whole.substr(0, 1), nullptr},
        {"well-formed but nested 300 levels deep", nested, nullptr},
        {"no XML declaration", "<configuration><Provider><MainFrameWeb Url=\"http://pages/main.htm\"/></Provider>"
                               "</configuration>", nullptr},
        {"one byte past the bound", AppConfigOfSize(limit + 1),
         "the file holds 4194305 bytes, more than the 4194304 a configuration file may hold"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row needs a folder of its own. The record of reported files goes by path for the
        // whole process, so with a shared folder the second row's warning would be held back.
        ConfigFiles files;
        files.data.Write("App.config", row.bytes);
        const std::string path = CHallConfig::JoinPath(files.data.Path().c_str(), "App.config").GetString();
        CHallConfig config = files.Config();
        CLogRecorder log;
        EXPECT_STREQ("", config.ReadProviderUrl("MainFrameWeb").GetString());
        EXPECT_STREQ("http://10.0.0.5:8080/volm/schemas/", config.ReadBasicLivingUrl("10.0.0.5").GetString());
        const std::string line =
            row.why ? "config: " + path + ": " + row.why + "; the built-in defaults are used" : NotWellFormedLine(path);
        // The two reads above each load the damaged file, but the first has marked its path as
        // reported, so one line is expected and not two.
        EXPECT_EQ(std::vector<std::string>{line}, log.Texts(LogLevel::Warning)) << "once for both reads";
    }

    // At the bound the file is read; no file at all says nothing.
    ConfigFiles files;
    CHallConfig config = files.Config();
    CLogRecorder log;
    EXPECT_STREQ("http://10.0.0.5:8080/volm/schemas/", config.ReadBasicLivingUrl("10.0.0.5").GetString());
    // A file of exactly 4194304 bytes is still expected to be read; the bound itself is allowed.
    files.data.Write("App.config", AppConfigOfSize(limit));
    EXPECT_STREQ("http://pages/big.htm", config.ReadProviderUrl("MainFrameWeb").GetString());
    EXPECT_TRUE(log.Texts().empty());
}

// Damaged, mended, damaged again: each time it turns bad it is said again.
TEST(HallConfig, AFileThatTurnsBadAgainIsLoggedAgain)
{
    ConfigFiles files;
    CHallConfig config = files.Config();
    const std::string path = CHallConfig::JoinPath(files.data.Path().c_str(), "App.config").GetString();
    CLogRecorder log;
    files.data.Write("App.config", "<?xml version=\"1.0\"?><configuration><Provider>");
    // Called for its warning; the value does not matter here.
    config.ReadProviderUrl("AddWeb");
    files.data.Write("App.config", kAppConfig);
    // This good read does more than check the value: it clears the path's mark, and without it the
    // next damage would go unreported.
    EXPECT_STREQ("http://pages/main.htm", config.ReadProviderUrl("MainFrameWeb").GetString());
    files.data.Write("App.config", "<?xml version=\"1.0\"?><configuration><Provider>");
    config.ReadProviderUrl("AddWeb");
    // A second read of the same damaged file adds nothing, so three damaged reads give two lines
    // in all.
    config.ReadProviderUrl("AddWeb");
    EXPECT_EQ((std::vector<std::string>{NotWellFormedLine(path), NotWellFormedLine(path)}), log.Texts());
}

}  // namespace
