// Where the hall's files and pages are: the configuration files of the host's folders, and
// the page addresses with their defaults on the hall's web site.
#pragma once

#include "platform/CString.h"
#include "toolkit/HallConfig.h"

// The host's install and data folders, and the folder of the host program itself (Skin.xml).
CHallConfig HallConfig();
// The folder of the running program, without the final backslash, whatever its length.
CString ProgramFolder();
// Provider/name of App.config; the hall's web site followed by defaultPath when it is empty.
CString ProviderPage(const CHallConfig& config, const char* name, const char* defaultPath);
