// Export macro of Brennomastic.dll: its functions and classes are exported while the library
// itself is built (BRENNOMASTIC_BUILD) and imported by every other module.
#pragma once

#if defined(BRENNOMASTIC_BUILD)
#define BRENNOMASTIC_API __declspec(dllexport)
#else
#define BRENNOMASTIC_API __declspec(dllimport)
#endif
