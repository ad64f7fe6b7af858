/*
 * Exercises the Windows helpers with real .ini and icon files, and the once-a-run warning across
 * two modules. The window state and icon tests work in temporary folders, while the guide flag
 * test uses the Windows folder itself and deletes its file before and after. The last test needs
 * ConfigReaderModule.dll beside the test program.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ConfigFolder.h"
#include "testsupport/LogRecorder.h"
#include "testsupport/TempFolder.h"
#include "toolkit/HallConfig.h"

namespace {

TEST(HallConfigWin, WindowStateIsWrittenAndReadInTheDataFolder)
{
    CConfigFolder data;
    CHallConfig config("", data.Path().c_str(), "");
    EXPECT_FALSE(ReadWindowMaximised(config));  // the file is made by the first write
    ASSERT_TRUE(SaveWindowState(config, true));
    EXPECT_TRUE(ReadWindowMaximised(config));
    char text[8] = {};
    // Read back as text, since ReadWindowMaximised would accept any number other than 0.
    GetPrivateProfileStringA("WindowSize", "bMax", "", text, sizeof text, config.WindowStateFile());
    EXPECT_STREQ("1", text);
    ASSERT_TRUE(SaveWindowState(config, false));
    EXPECT_FALSE(ReadWindowMaximised(config));
}

TEST(HallConfigWin, GuideFlagDefaultsToOneAndKeepsWhatIsWritten)
{
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string path = std::string(windows) + "\\OstraGuideSetting.ini";
    // A value left by an earlier run would hide the default of 1.
    DeleteFileA(path.c_str());
    EXPECT_EQ(1, ReadGuideRunFirst());
    ASSERT_TRUE(WriteGuideRunFirst(0));
    EXPECT_EQ(0, ReadGuideRunFirst());
    // Shows that the bare file name led to the Windows folder.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
    DeleteFileA(path.c_str());
}

TEST(HallConfigWin, IconLoadsFromTheNamedFileOrGivesNull)
{
    CConfigFolder install;
    CHallConfig config(install.Path().c_str(), "", "");
    EXPECT_EQ(nullptr, LoadConfiguredIcon(config, "App.config"));
    // A full path, because a relative one would be looked for in the current folder. Here the name
    // is found but the file is not, so the null comes from LoadImage.
    install.Write("App.config", "<?xml version=\"1.0\"?><configuration icon=\"" + install.Path() + "\\missing.ico\"/>");
    EXPECT_EQ(nullptr, LoadConfiguredIcon(config, "App.config"));

    // A 1 x 1 32-bit icon file.
    std::string ico("\0\0\1\0\1\0\1\1\0\0\1\0\x20\0", 14);
    // A 40-byte header, 4 bytes for the single 32-bit pixel and 4 for the mask, whose one bit is
    // padded to a full 4-byte row.
    DWORD imageSize = 40 + 4 + 4;
    ico.append(reinterpret_cast<const char*>(&imageSize), 4);
    // The image starts after the 6-byte icon header and one 16-byte directory entry: 6 + 16 = 22.
    DWORD offset = 22;
    ico.append(reinterpret_cast<const char*>(&offset), 4);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 1;
    // An icon's height counts the colour rows and the mask rows together, so one pixel of height
    // is given as 2.
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    ico.append(reinterpret_cast<const char*>(&header), sizeof header);
    ico.append("\x10\x20\x30\xFF", 4);
    ico.append(4, '\0');
    install.Write("hall.ico", ico);
    install.Write("App.config", "<?xml version=\"1.0\"?><configuration icon=\"" + install.Path() + "\\hall.ico\"/>");
    HICON icon = LoadConfiguredIcon(config, "App.config");
    EXPECT_NE(nullptr, icon);
    if (icon) DestroyIcon(icon);
}

// Each module that reads App.config links its own copy of the reader: a damaged file is still
// said once a run while it stays damaged, whichever modules read it, and said again when it was
// read well (by any module) and then turned bad again.
TEST(HallConfigWin, ADamagedFileIsSaidOnceWhateverModulesReadIt)
{
    // Must agree with the exported function's signature, as GetProcAddress checks nothing but the
    // name.
    typedef int (*ReadInModule)(const char* dataDir, const char* name, char* url, int size);
    HMODULE module = LoadLibraryA((ProgramFolder() + "\\ConfigReaderModule.dll").c_str());
    ASSERT_NE(nullptr, module);
    auto readInModule = reinterpret_cast<ReadInModule>(GetProcAddress(module, "ReadProviderUrlInModule"));
    ASSERT_NE(nullptr, readInModule);
    CConfigFolder data;
    const CHallConfig config("", data.Path().c_str(), "");
    const auto moduleUrl = [&] {
        char url[64] = {};
        readInModule(data.Path().c_str(), "MainFrameWeb", url, sizeof url);
        return std::string(url);
    };
    const std::string damaged = "<?xml version=\"1.0\"?><configuration><Provider>";
    const std::string mended =
        "<?xml version=\"1.0\"?><configuration><Provider><MainFrameWeb Url=\"http://pages/main.htm\"/></Provider>"
        "</configuration>";
    CLogRecorder log;
    data.Write("App.config", damaged);
    EXPECT_STREQ("", config.ReadProviderUrl("MainFrameWeb").GetString());
    EXPECT_EQ("", moduleUrl());
    EXPECT_EQ("", moduleUrl());
    EXPECT_EQ(1u, log.Texts(LogLevel::Warning).size()) << "once for both modules";

    // Mended and read well in the other module only, then damaged again: said again, once.
    data.Write("App.config", mended);
    // Only the module reads the mended file. Its copy clears the mark in the common library's
    // record, and that lets this program's copy warn again below.
    EXPECT_EQ("http://pages/main.htm", moduleUrl());
    data.Write("App.config", damaged);
    EXPECT_STREQ("", config.ReadProviderUrl("MainFrameWeb").GetString());
    EXPECT_EQ("", moduleUrl());
    // The recorder has been running since before the first damage, so this is one line for each of
    // the two damaged spells.
    EXPECT_EQ(2u, log.Texts(LogLevel::Warning).size());
    // Done last, because moduleUrl calls into the library.
    FreeLibrary(module);
}

}  // namespace
