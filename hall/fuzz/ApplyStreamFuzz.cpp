// Feeds arbitrary bytes to the apply-service link's reading as a stream from the server: frames
// are cut off the front as the socket item cuts them, loaded into the host's packet, and read as
// the hall reads them: an attribute packet (command 5) into the player's values, a server notice
// (0x80000064) as its text, which the hall copies to the C heap to post it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "hostengine/HostFrame.h"
#include "hostengine/HostPacket.h"
#include "hostlink/PlayerValues.h"

namespace {

constexpr DWORD kAttributes = 5;
constexpr DWORD kNotice = 0x80000064;

void ReadFrame(CHostPacket& packet)
{
    if (packet.dwCommand == kAttributes) {
        TPlayerValues values;
        ReadPlayerValues(packet.GetBuffer(), packet.GetSize(), kHallAttributeTable, values);
        size_t read = 0;
        for (const auto& text : values.texts) read += 4 + text.second.size();
        if (read > packet.GetSize()) __builtin_trap();
    } else if (packet.dwCommand == kNotice) {
        CString text;
        if (!packet.ReadString(text)) return;
        if (static_cast<size_t>(text.GetLength()) + 2 > packet.GetSize()) __builtin_trap();
        char* copy = ::strdup(text.GetString());
        if (!copy) return;
        if (std::strlen(copy) > static_cast<size_t>(text.GetLength())) __builtin_trap();
        std::free(copy);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CHostPacket packet(tagPacketHeader{});
    // The socket item's copy of what it received, as a mutable block.
    BYTE* bytes = static_cast<BYTE*>(std::malloc(size ? size : 1));
    if (!bytes) return 0;
    std::memcpy(bytes, data, size);
    size_t at = 0;
    for (;;) {
        size_t frameSize = 0;
        const host::FrameStatus status = host::InspectFrame(bytes + at, size - at, frameSize);
        if (status != host::FrameStatus::Complete) break;
        if (frameSize < host::kFrameHeaderSize || frameSize > size - at ||
            frameSize > host::kFrameHeaderSize + host::kMaxFrameBody)
            __builtin_trap();
        if (!packet.LoadPacket(bytes + at, static_cast<DWORD>(frameSize))) __builtin_trap();
        if (packet.GetSize() != frameSize - host::kFrameHeaderSize) __builtin_trap();
        ReadFrame(packet);
        at += frameSize;
    }
    std::free(bytes);
    return 0;
}
