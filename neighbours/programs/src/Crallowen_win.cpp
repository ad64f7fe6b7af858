// Crallowen.exe, the stand-in of the updater: the hall runs it as
//     Crallowen.exe target "<folder or .>" pack "<data>\Download\Game<id>.cab"
// with the install folder as its working folder. It extracts the cabinet (the common library's
// cabinet reader, which refuses stored names that leave the folder) into that folder of the
// install folder ("." is the install folder itself), records what it did in Crallowen.log
// beside it, and ends at once.
//
// Exit codes: 0 extracted; 1 the command line lacks target or pack; 2 the target is not one
// folder name; 3 the cabinet could not be extracted (cut, damaged, a file that cannot be put
// in place): the reader then leaves every old file as it was. The hall reads the code.
#include <windows.h>

#include <cstring>
#include <string>

#include "ProgramLog_win.h"
#include "common/Cabinet.h"
#include "platform/Gbk.h"

namespace {

const char kLog[] = "Crallowen.log";

// "." or one folder name: no separator, drive colon or "..".
bool IsTarget(const std::string& target)
{
    if (target == ".") return true;
    if (target.empty() || target.find("..") != std::string::npos) return false;
    const int length = static_cast<int>(target.size());
    for (int pos = 0; pos < length;) {
        const int size = platform::CharLength(target.data(), length, pos);
        const char c = target[static_cast<size_t>(pos)];
        if (size == 1 && (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20)) return false;
        pos += size;
    }
    return true;
}

std::string CurrentFolder()
{
    char folder[MAX_PATH] = "";
    const DWORD n = ::GetCurrentDirectoryA(MAX_PATH, folder);
    return n > 0 && n < MAX_PATH ? std::string(folder, n) : std::string(".");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string target, pack;
    bool haveTarget = false, havePack = false;
    for (int i = 1; i + 1 < argc; ++i) {
        if (_stricmp(argv[i], "target") == 0) {
            target = argv[++i];
            haveTarget = true;
        } else if (_stricmp(argv[i], "pack") == 0) {
            pack = argv[++i];
            havePack = true;
        }
    }
    if (!haveTarget || !havePack) {
        AppendProgramLog(kLog, "Crallowen: no target or pack in: %s", ::GetCommandLineA());
        return 1;
    }
    if (!IsTarget(target)) {
        AppendProgramLog(kLog, "Crallowen: refused target \"%s\"", target.c_str());
        return 2;
    }
    const std::string folder = target == "." ? CurrentFolder() : CurrentFolder() + "\\" + target;
    CCabinet cabinet;
    if (!cabinet.Decompress(pack.c_str(), folder.c_str())) {
        AppendProgramLog(kLog, "Crallowen: could not extract %s into %s", pack.c_str(), folder.c_str());
        return 3;
    }
    AppendProgramLog(kLog, "Crallowen: extracted %s into %s", pack.c_str(), folder.c_str());
    return 0;
}
