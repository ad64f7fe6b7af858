// Export and import of the common services library's classes and functions.
#pragma once

#if defined(_WIN32)
#if defined(PELLUCINOR_BUILD)
#define PELLUCINOR_API __declspec(dllexport)
#else
#define PELLUCINOR_API __declspec(dllimport)
#endif
#else
#define PELLUCINOR_API
#endif
