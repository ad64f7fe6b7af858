// Tessamond's module in the library's window tests: the test program itself, which carries the
// library's sources and resources beside the host's own objects.
#include <windows.h>

HINSTANCE g_hTessamond = ::GetModuleHandleA(nullptr);
