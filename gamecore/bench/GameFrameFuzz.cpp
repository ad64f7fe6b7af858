// libFuzzer target for the frame reader: the input arrives as a stream in pieces whose sizes
// its first byte chooses. The reader takes whole acceptable frames only, never holds more
// than one frame's worth, and every packet it makes loads into the message classes safely.
#include <memory>

#include "FuzzLoads.h"
#include "common/Buffer.h"
#include "gamecore/Data.h"
#include "gamecore/FrameReader.h"

using gamecore::FrameStatus;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size == 0) return 0;
    const size_t piece = 1 + data[0] % 64;
    ++data;
    --size;
    CBuffer input;
    for (size_t at = 0; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        input.Add(data + at, static_cast<DWORD>(n));
        for (;;) {
            const DWORD before = input.m_dwLength;
            const gamecore::FrameResult result = gamecore::ReadFrame(&input);
            std::unique_ptr<CData> packet(static_cast<CData*>(result.packet));
            if (result.status == FrameStatus::Refused) {
                if (input.m_dwLength != before) __builtin_trap();
                return 0;  // the connection would be dropped here
            }
            if (result.status == FrameStatus::NeedMore) {
                if (input.m_dwLength != before || before > 3 + gamecore::kMaxFrameBody) __builtin_trap();
                break;
            }
            if ((result.status == FrameStatus::Packet) != (packet != nullptr)) __builtin_trap();
            if (packet) LoadIntoEveryClass(packet->m_Buffer, static_cast<size_t>(packet->m_nSize));
        }
    }
    return 0;
}
