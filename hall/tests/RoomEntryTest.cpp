// The room entry's computations: names from servers in paths, the update check's address, the
// download record, the command lines, and the cabinet's digest (room ids: contracts' RoomIdTest).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CabinetDigest.h"
#include "RoomEntry.h"
#include "testsupport/DelimiterCharacters.h"
#include "testsupport/TempFolder.h"

namespace {

TEST(RoomEntry, NamesFromServersAreSinglePathComponents)
{
    const struct {
        std::string name;
        bool taken;
    } rows[] = {
        {"Mahjong12", true}, {"Mahjong12.exe", true}, {"四川麻将", true},
        {"奬", true},  // GBK 8A 5C: its second byte is not a separator
        {"", false}, {".", false}, {"..", false}, {"a..b", false}, {"..\\Windows", false}, {"a\\b", false},
        {"a/b", false}, {"C:", false}, {"c:evil.exe", false}, {"a\"b", false}, {"tab\there", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& row : rows) EXPECT_EQ(row.taken, IsSinglePathComponent(row.name)) << row.name;
}

TEST(RoomEntry, ADoubleByteCharacterIsPartOfItsComponent)
{
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        // A folder named 誠 (D5 5C) is one component; only a backslash of its own makes two.
        EXPECT_EQ(!(t.delimiter == '\\' && t.aloneAt >= 0), IsSinglePathComponent(t.gbk));
        EXPECT_EQ(" target \"" + t.gbk + "\" pack \"D:\\d\\Download\\Game21.cab\"",
                  UpdaterParameters(t.gbk, "D:\\d", "Game21.cab"));
    }
    // A lead byte before a byte that cannot follow it leaves that byte a character of its own.
    for (const char* name : {"\x81/evil", "\x81\"", "\x81:", "\x81\x01"}) EXPECT_FALSE(IsSinglePathComponent(name)) << name;
}

TEST(RoomEntry, PathsAndTheCheckAddress)
{
    EXPECT_EQ("C:\\Hall\\Mahjong12\\Mahjong12.exe", ProgramPath("C:\\Hall", "Mahjong12", "Mahjong12.exe", 1));
    EXPECT_EQ("C:\\Hall\\Chess21.exe", ProgramPath("C:\\Hall", "Chess21", "Chess21.exe", 2));
    // The record names the folder also for install kind 2.
    EXPECT_EQ("C:\\Hall\\Chess21\\", ComponentFolder("C:\\Hall", "Chess21"));
    EXPECT_EQ("Game520.cab", CabName(520));
    EXPECT_EQ("2.1.1511.500", FormatProductVersion(0x00020001, 0x05E701F4));
    EXPECT_EQ("0.0.0.0", FormatProductVersion(0, 0));
    EXPECT_EQ("65535.65535.65535.65535", FormatProductVersion(0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_EQ("http://h/update/check.php?version=1.2.0.0&gid=12", CheckAddress("http://h/update/check.php", "1.2.0.0", 12));
    EXPECT_EQ("http://h/u?version=&gid=21", CheckAddress("http://h/u", "", 21));
}

TEST(RoomEntry, CommandLinesQuoteEveryPath)
{
    EXPECT_EQ("Mahjong12", UpdaterTarget("Mahjong12", 1));
    EXPECT_EQ(".", UpdaterTarget("Chess21", 2));
    EXPECT_EQ(" target \"Mahjong12\" pack \"C:\\Hall Data\\Download\\Game12.cab\"",
              UpdaterParameters("Mahjong12", "C:\\Hall Data", "Game12.cab"));
    EXPECT_EQ(" target \".\" pack \"D:\\d\\Download\\Game21.cab\"", UpdaterParameters(".", "D:\\d", "Game21.cab"));
    EXPECT_EQ("", UpdaterParameters("a\"b", "D:\\d", "Game21.cab"));
    EXPECT_EQ("", UpdaterParameters("x", "D:\\d\" /evil", "Game21.cab"));

    // Words 255 then 254, eight digits each with their leading zeros.
    EXPECT_EQ("\"C:\\Program Files\\Hall\\Wistmarrow.exe\" 00c0ffee0000002a 10001",
              FestivalCommandLine("C:\\Program Files\\Hall", true, 0x00C0FFEE, 0x2A, 10001));
    EXPECT_EQ("\"C:\\Hall\\Wistmarrow.exe\"  0", FestivalCommandLine("C:\\Hall", false, 1, 2, 10001));
    EXPECT_EQ("", FestivalCommandLine("C:\\Ha\"ll", true, 1, 2, 3));
}

TEST(RoomEntry, DownloadRecordFieldsAlwaysEndInAZero)
{
    TDownloadTexts texts;
    texts.name = "四川麻将";
    texts.cab = "Game12.cab";
    texts.downloadFolder = "C:\\Data\\Download\\";
    texts.checkAddress = std::string(300, 'a');                 // longer than its 260 bytes
    texts.installFolder = std::string(258, 'b') + "一";          // 260 bytes: the character does not fit
    tagDownloadInfo info;
    std::memset(&info, 0x55, sizeof info);
    FillDownloadInfo(info, texts);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
    EXPECT_EQ(0, bytes[0]);
    EXPECT_STREQ("四川麻将", info.szName);
    EXPECT_STREQ("Game12.cab", info.szCabName);
    EXPECT_STREQ("C:\\Data\\Download\\", info.szDownloadFolder);
    EXPECT_EQ(std::string(259, 'a'), std::string(info.szCheckUrl));
    EXPECT_EQ(std::string(258, 'b'), std::string(info.szInstallFolder));
    for (size_t i = 1169; i < sizeof info; ++i) EXPECT_EQ(0, bytes[i]) << i;
    // Everything after each text is zero.
    for (size_t i = 1 + std::strlen(info.szName); i < 129; ++i) EXPECT_EQ(0, bytes[i]) << i;

    char field[8];
    const struct {
        std::string text;
        std::string kept;
    } rows[] = {{"abcdefg", "abcdefg"}, {"abcdefgh", "abcdefg"}, {"abcdef一", "abcdef"}, {"abcde一", "abcde一"}, {"", ""}};
    for (const auto& row : rows) {
        CopyTextField(field, sizeof field, row.text);
        EXPECT_EQ(row.kept, std::string(field)) << row.text;
        EXPECT_EQ(0, field[7]);
    }
}

TEST(RoomEntry, CabinetDigest)
{
    CTestFolder folder;
    const std::string path = folder / "Game12.cab";
    ASSERT_TRUE(WriteTextFile(path, "abc"));
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(abc, FileSha256(path));
    EXPECT_EQ("", FileSha256(folder / "missing.cab"));
    const struct {
        std::string expected;
        bool same;
    } rows[] = {
        {abc, true},
        {"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", true},
        {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae", false},
        {abc.substr(0, 63), false},
        {abc + "0", false},
        {"", false},
        {std::string(64, 'g'), false},
    };
    for (const auto& row : rows) EXPECT_EQ(row.same, SameSha256(row.expected, abc)) << row.expected;
    EXPECT_FALSE(SameSha256(abc, ""));
}

}  // namespace
