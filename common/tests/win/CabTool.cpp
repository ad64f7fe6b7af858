// Command-line face of CCabinet for the interoperability test with Debian's cabinet tools.
//   CabTool c <folder> <cab>     CompressFolder
//   CabTool f <file> <cab>       Compress
//   CabTool x <cab> <folder>     Decompress
// Exit code 0 on success, 1 on failure, 2 on bad usage.
#include <cstdio>
#include <cstring>

#include "common/Cabinet.h"

int main(int argc, char** argv)
{
    if (argc != 4 || std::strlen(argv[1]) != 1) {
        std::fprintf(stderr, "usage: %s c|f|x <source> <target>\n", argv[0]);
        return 2;
    }
    CCabinet cabinet;
    BOOL ok = FALSE;
    switch (argv[1][0]) {
    case 'c': ok = cabinet.CompressFolder(argv[2], argv[3]); break;
    case 'f': ok = cabinet.Compress(argv[2], argv[3]); break;
    case 'x': ok = cabinet.Decompress(argv[2], argv[3]); break;
    default: std::fprintf(stderr, "unknown command %s\n", argv[1]); return 2;
    }
    if (!ok) std::fprintf(stderr, "%s %s %s failed\n", argv[1], argv[2], argv[3]);
    return ok ? 0 : 1;
}
