// Export and import of the networking kernel's classes.
#pragma once

#if defined(QUENTERBROOKE_BUILD)
#define QUENTERBROOKE_API __declspec(dllexport)
#else
#define QUENTERBROOKE_API __declspec(dllimport)
#endif
