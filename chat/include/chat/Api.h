// Export and import of the chat service library's classes and functions.
#pragma once

#if defined(_WIN32)
#if defined(DUNMARROWEL_BUILD)
#define DUNMARROWEL_API __declspec(dllexport)
#else
#define DUNMARROWEL_API __declspec(dllimport)
#endif
#else
#define DUNMARROWEL_API
#endif
