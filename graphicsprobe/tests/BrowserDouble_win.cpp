// Stands in for the web browser while the probe runs: appends the address it was given (its
// command line after the program name) to the file named by PROBE_BROWSER_LOG.
#include <windows.h>

#include <cstdio>

#include "graphicsprobe/ProbeCommandLine.h"

int main()
{
    char path[MAX_PATH];
    if (!GetEnvironmentVariableA("PROBE_BROWSER_LOG", path, sizeof path))
        return 1;
    FILE* file = fopen(path, "ab");
    if (!file)
        return 1;
    fprintf(file, "%s\n", graphicsprobe::CommandLineTail(GetCommandLineA()).GetString());
    fclose(file);
    return 0;
}
