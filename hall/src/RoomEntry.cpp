/*
 * Builds the paths, version text, addresses and command lines of a room entry out of plain
 * strings, and fills the fixed-size download record. A server's name should pass
 * IsSinglePathComponent before it reaches the path builders, which join their parts without
 * checking them. The two command-line builders refuse a quote by returning an empty string, so
 * callers must test for that before starting anything. No function here keeps state.
 */
#include "RoomEntry.h"

#include <cstdio>
#include <cstring>

#include "host/PlayerReader.h"
#include "platform/Gbk.h"

namespace {

bool HasQuote(const std::string& text) { return text.find('"') != std::string::npos; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

bool IsSinglePathComponent(const std::string& name)
{
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    const int length = static_cast<int>(name.size());
    for (int pos = 0; pos < length;) {
        const int size = platform::CharLength(name.data(), length, pos);
        // Only one-byte characters are compared with the separators. Advancing by the character's
        // size keeps a second byte of 0x5C from being taken for a backslash.
        if (size == 1) {
            const unsigned char c = static_cast<unsigned char>(name[static_cast<size_t>(pos)]);
            if (c < 0x20 || c == '\\' || c == '/' || c == ':' || c == '"') return false;
        }
        pos += size;
    }
    return true;
}

std::string ProgramPath(const std::string& install, const std::string& folder, const std::string& program,
                        int installKind)
{
    return installKind == 1 ? install + "\\" + folder + "\\" + program : install + "\\" + program;
}

std::string ComponentFolder(const std::string& install, const std::string& folder)
{
    return install + "\\" + folder + "\\";
}

std::string CabName(int id) { return "Game" + std::to_string(id) + ".cab"; }

std::string FormatProductVersion(DWORD ms, DWORD ls)
{
    char text[48];
    std::snprintf(text, sizeof text, "%i.%i.%i.%i", static_cast<int>(ms >> 16), static_cast<int>(ms & 0xFFFF),
                  static_cast<int>(ls >> 16), static_cast<int>(ls & 0xFFFF));
    return text;
}

std::string CheckAddress(const std::string& updateAddress, const std::string& version, int id)
{
    return updateAddress + "?version=" + version + "&gid=" + std::to_string(id);
}

std::string UpdaterTarget(const std::string& folder, int installKind) { return installKind == 1 ? folder : "."; }

std::string UpdaterParameters(const std::string& target, const std::string& dataFolder, const std::string& cab)
{
    const std::string pack = dataFolder + "\\Download\\" + cab;
    // Testing the joined pack path covers both the data folder and the cab name.
    if (HasQuote(target) || HasQuote(pack)) return std::string();
    return " target " + Quoted(target) + " pack " + Quoted(pack);
}

std::string FestivalCommandLine(const std::string& install, bool loggedIn, DWORD tokenHigh, DWORD tokenLow,
                                DWORD userId)
{
    // The install folder is the one text taken from the caller; the token and the id are formatted
    // from numbers.
    if (HasQuote(install)) return std::string();
    const CString token = loggedIn ? TokenHex(tokenHigh, tokenLow) : CString();
    return Quoted(install + "\\Wistmarrow.exe") + " " + token.GetString() + " " + std::to_string(loggedIn ? userId : 0);
}

void CopyTextField(char* field, size_t size, const std::string& text)
{
    if (!field || size == 0) return;
    // Clearing the whole field first supplies the terminator and leaves no old bytes behind a
    // shorter text.
    std::memset(field, 0, size);
    const int room = static_cast<int>(size - 1);
    // The cut needs no more than size bytes, so the length is capped there, which also keeps a
    // very long text from overflowing the int. For a field of 8, room is 7: a text of 7 bytes is
    // copied whole, while one of 10 is passed as 8 and cut to 7, or to 6 when a double-byte
    // character would straddle the limit.
    const int length = static_cast<int>(text.size() < size ? text.size() : size);
    const int copied = text.size() <= static_cast<size_t>(room) ? static_cast<int>(text.size())
                                                                : platform::SafeCut(text.data(), length, room);
    std::memcpy(field, text.data(), static_cast<size_t>(copied));
}

void FillDownloadInfo(tagDownloadInfo& info, const TDownloadTexts& texts)
{
    // Fields that get no text below are left zero. Clearing by bytes requires the record to stay a
    // plain structure.
    std::memset(&info, 0, sizeof info);
    CopyTextField(info.szName, sizeof info.szName, texts.name);
    CopyTextField(info.szCabName, sizeof info.szCabName, texts.cab);
    CopyTextField(info.szDownloadFolder, sizeof info.szDownloadFolder, texts.downloadFolder);
    CopyTextField(info.szCheckUrl, sizeof info.szCheckUrl, texts.checkAddress);
    CopyTextField(info.szInstallFolder, sizeof info.szInstallFolder, texts.installFolder);
}
