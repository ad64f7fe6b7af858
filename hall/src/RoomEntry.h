// What the room entry computes before it touches a module or a process: the paths of a game's
// program and folder, the update check's address, the download record, and the command lines
// of the updater and the festival program (a room id's parts are CRoomId's, hall/RoomId.h).
// Platform-free; texts are GBK.
//   IsSinglePathComponent, ProgramPath, ComponentFolder, CabName, FormatProductVersion,
//   CheckAddress, UpdaterTarget, UpdaterParameters, FestivalCommandLine, TComponentRecord,
//   TDownloadTexts, FillDownloadInfo, CopyTextField
#pragma once

#include <cstddef>
#include <string>

#include "modules/DownloadInfo.h"
#include "platform/Types.h"

// A folder or file name from a server is used in a path only when it is one path component:
// not empty, no separator, drive colon, quote or control character, not "." and no "..".
// Double-byte characters are read whole (a second byte may be 0x5C).
bool IsSinglePathComponent(const std::string& name);

// install\folder\program for install kind 1, else install\program.
std::string ProgramPath(const std::string& install, const std::string& folder, const std::string& program,
                        int installKind);
// install\folder\ (for every install kind: the folder the download record names).
std::string ComponentFolder(const std::string& install, const std::string& folder);
// "Game%d.cab".
std::string CabName(int id);
// A product version as "%i.%i.%i.%i": the high and low words of the most significant, then of
// the least significant word.
std::string FormatProductVersion(DWORD mostSignificant, DWORD leastSignificant);
// updateAddress + "?version=%s&gid=%d".
std::string CheckAddress(const std::string& updateAddress, const std::string& version, int id);
// What the updater extracts into: the folder (install kind 1) or "." (the install folder).
std::string UpdaterTarget(const std::string& folder, int installKind);
// The updater's parameters, every path quoted:  target "<target>" pack "<data>\Download\<cab>".
// Empty when a text holds a quote (no quoting can carry it).
std::string UpdaterParameters(const std::string& target, const std::string& dataFolder, const std::string& cab);
// "<install>\Wistmarrow.exe" <token> <user id>: the token is the ticket words UA_TOKEN_HIGH and
// UA_TOKEN_LOW as TokenHex writes them; without a logged-in user it is empty and the id 0.
// Empty when the install folder holds a quote.
std::string FestivalCommandLine(const std::string& install, bool loggedIn, DWORD tokenHigh, DWORD tokenLow,
                                DWORD userId);

// A hall component kept current by the download-and-update path (the updater, the festival
// program); its id is used like a game id.
struct TComponentRecord {
    int id;
    std::string title;    // the name in the download record
    std::string program;  // program file name
    std::string folder;   // folder name
    int installKind;      // 1: the program lies in the folder; other: in the install folder
    bool ask;             // ask the player before downloading
    bool important;       // a hall module: the stronger question, the updater of the install folder
};

struct TDownloadTexts {
    std::string name;
    std::string cab;
    std::string downloadFolder;
    std::string checkAddress;
    std::string installFolder;
};
// Zeroes the record and copies each text into its field, cut (at a character boundary) so a
// terminator always follows.
void FillDownloadInfo(tagDownloadInfo& info, const TDownloadTexts& texts);
// Copies text into a field of size bytes: cut at a character boundary to leave at least one
// terminating zero, and the rest zeroed.
void CopyTextField(char* field, size_t size, const std::string& text);
