// libFuzzer target for the banker body forms: SOAP or JSON, the enciphered form and the
// payment notifications' form data. The first byte picks the message; the second, when odd,
// has the rest enciphered first so the fuzzer reaches the plain readers behind the cipher.
#include <cstdlib>

#include "FuzzCommon.h"
#include "MessageNames.h"
#include "dataengine/BankerMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 2) return 0;
    const char* name = kBankerNames[data[0] % kBankerNameCount];
    auto make = [name]() -> CPacket* { return CreateBankerPacket(name); };
    CPacket* packet = make();
    if (packet == nullptr) __builtin_trap();
    std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    if ((data[1] & 1) && body.size() <= 0xFFF0) {
        char* cipher = nullptr;
        const WORD count = EncryptBuffer(body.data(), &cipher, static_cast<WORD>(body.size()));
        body.assign(cipher ? cipher : "", count);
        std::free(cipher);
    }
    const bool notification = dynamic_cast<sAlipayNotify*>(packet) != nullptr;
    const bool enciphered = dynamic_cast<CBankerEncrypt*>(packet) != nullptr;
    const bool soap = static_cast<CBankerPacket*>(packet)->m_nBodyForm == CBankerPacket::kSoapBody;
    if (LoadBytes(packet, body) && !notification) {
        // An enciphered message read from SOAP answers in plain SOAP, which it cannot read.
        const bool plainAnswer = enciphered && static_cast<CBankerPacket*>(packet)->m_nBodyForm == CBankerPacket::kSoapBody;
        if (!plainAnswer) CheckStableRoundTrip(make, packet);
    }
    (void)soap;
    packet->Release();
    return 0;
}
