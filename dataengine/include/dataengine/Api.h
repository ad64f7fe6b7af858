// Export and import of the data engine library's classes and functions.
#pragma once

#if defined(_WIN32)
#if defined(QUILLAREST_BUILD)
#define QUILLAREST_API __declspec(dllexport)
#else
#define QUILLAREST_API __declspec(dllimport)
#endif
#else
#define QUILLAREST_API
#endif
