/*
 * Loads the icon file that App.config names and keeps two small flags in .ini files through the
 * private-profile functions. The window flag is stored under a full path in the data folder, the
 * guide flag under a bare file name.
 */
#include <windows.h>

#include "toolkit/HallConfig.h"

HICON LoadConfiguredIcon(const CHallConfig& config, const char* fileName)
{
    CString icon = config.ReadIconFile(fileName);
    if (icon.IsEmpty()) return nullptr;
    // Loaded without LR_SHARED, so the caller owns the handle and frees it with DestroyIcon.
    return static_cast<HICON>(::LoadImageA(nullptr, icon, IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

bool ReadWindowMaximised(const CHallConfig& config)
{
    return ::GetPrivateProfileIntA("WindowSize", "bMax", 0, config.WindowStateFile()) != 0;
}

bool SaveWindowState(const CHallConfig& config, bool maximised)
{
    return ::WritePrivateProfileStringA("WindowSize", "bMax", maximised ? "1" : "0", config.WindowStateFile()) != FALSE;
}

int ReadGuideRunFirst()
{
    return static_cast<int>(::GetPrivateProfileIntA("OstraGuideSetting", "doRunFirst", 1, "OstraGuideSetting.ini"));
}

bool WriteGuideRunFirst(int value)
{
    char text[16];
    wsprintfA(text, "%d", value);
    return ::WritePrivateProfileStringA("OstraGuideSetting", "doRunFirst", text, "OstraGuideSetting.ini") != FALSE;
}
