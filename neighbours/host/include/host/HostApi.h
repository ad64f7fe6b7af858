// Export and import of what the host program lends the libraries it loads (the application
// object, the settings record, the player manager, the profile store, the download helper).
// The program itself exports them; the libraries link its import library.
#pragma once

#if defined(_WIN32)
#if defined(OSTRAVINE_BUILD)
#define OSTRAVINE_API __declspec(dllexport)
#else
#define OSTRAVINE_API __declspec(dllimport)
#endif
#else
#define OSTRAVINE_API
#endif
