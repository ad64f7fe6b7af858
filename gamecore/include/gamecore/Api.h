// Export and import of the game kernel library's classes and functions.
#pragma once

#if defined(_WIN32)
#if defined(MORWENTHAL_BUILD)
#define MORWENTHAL_API __declspec(dllexport)
#else
#define MORWENTHAL_API __declspec(dllimport)
#endif
#else
#define MORWENTHAL_API
#endif
