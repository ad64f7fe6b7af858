// libFuzzer target for the JSON bodies: the first byte picks a message of the object, online,
// proxy or banker families, the rest is its body. A body that loads writes text that loads
// again and writes the same.
#include <cstring>

#include "FuzzCommon.h"
#include "dataengine/QuillarestEngine.h"
#include "MessageNames.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 1) return 0;
    const char* name = kJsonNames[data[0] % kJsonNameCount];
    auto make = [name]() {
        CPacket* packet = nullptr;
        GetQuillarestEngine()->CreatePacketJson(&packet, name, 0);
        return packet;
    };
    CPacket* packet = make();
    if (packet == nullptr) __builtin_trap();
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    if (LoadBytes(packet, body)) CheckStableRoundTrip(make, packet);
    packet->Release();
    return 0;
}
