// libFuzzer target for SOAP envelopes and faults: the bytes go to ParseSoap, and to the
// reader of the message the first byte picks; what loads writes an envelope that loads
// again and writes the same.
#include "FuzzCommon.h"
#include "MessageNames.h"
#include "dataengine/QuillarestEngine.h"
#include "dataengine/PacketRaw.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 1) return 0;
    CQuillarestEngine* engine = GetQuillarestEngine();
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    if (body.size() <= 0xFFFF) {
        CPacket* parsed = nullptr;
        if (engine->ParseSoap(&parsed, reinterpret_cast<const BYTE*>(body.data()), static_cast<WORD>(body.size()))) {
            const char* name = static_cast<CPacketRaw*>(parsed)->GetName();
            CheckStableRoundTrip(
                [engine, name]() {
                    CPacket* packet = nullptr;
                    engine->CreatePacket(&packet, name);
                    return packet;
                },
                parsed);
            parsed->Release();
        } else if (parsed != nullptr) {
            __builtin_trap();
        }
    }
    const char* name = kSoapNames[data[0] % kSoapNameCount];
    auto make = [engine, name]() {
        CPacket* packet = nullptr;
        engine->CreatePacket(&packet, name);
        return packet;
    };
    CPacket* packet = make();
    if (packet == nullptr) __builtin_trap();
    if (LoadBytes(packet, body)) CheckStableRoundTrip(make, packet);
    packet->Release();
    return 0;
}
