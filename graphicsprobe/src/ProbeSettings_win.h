// Where the probe reports to: the hosts of the service's client web API and of its web site,
// read from Ferrolynde.ini beside the program (section [Service], keys ApiHost and WebHost),
// with built-in defaults for an installation without the file.
#pragma once

#include <string>

#include "platform/CString.h"

namespace graphicsprobe {

struct ProbeSettings {
    CString apiHost;
    CString webHost;
};

// The defaults, used for each key the file does not give.
extern const char kDefaultApiHost[];
extern const char kDefaultWebHost[];

ProbeSettings LoadProbeSettings();

// The program's full path, however long.
std::wstring ProgramPath();

}  // namespace graphicsprobe
