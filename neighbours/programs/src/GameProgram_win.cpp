// GameProgram.exe, the stand-in of a game's program (the local service packs it into the games'
// cabinets under each game's program name): records its command line and version in
// "<its name>.log" beside it and ends. The hall only reads its version.
#include <windows.h>

#include <cstring>
#include <string>

#include "ProgramLog_win.h"
#include "platform/Gbk.h"

int main()
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // The program's name may hold a double-byte character whose second byte is 0x5C.
    const char* name = path + platform::FindLastAscii(path, static_cast<int>(std::strlen(path)), '\\') + 1;
    AppendProgramLog((std::string(name) + ".log").c_str(), "game program: %s", ::GetCommandLineA());
    return 0;
}
