// libFuzzer target for the message classes' loads: whatever packet bytes come in, every class
// loads them within the data or refuses them, and a load that succeeds packs back the same.
#include "FuzzLoads.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    LoadIntoEveryClass(data, size);
    return 0;
}
