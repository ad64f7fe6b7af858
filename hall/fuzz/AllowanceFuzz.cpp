// libFuzzer target for the allowance reply: any bytes as the service's answer (UTF-8 on the
// wire), read as JSON with its strings converted to GBK, and read into the data engine's
// RespBasicLiving. A reply that is not read
// must leave the defined values: result -1 and no money.
#include <cstddef>
#include <cstdint>

#include "Allowance.h"
#include "dataengine/BankerMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRespBasicLiving packet;
    const TAllowanceReply reply = ReadAllowanceReply(&packet, reinterpret_cast<const char*>(data), size);
    if (!reply.read && (reply.hRet != -1 || reply.money != 0 || reply.hReason != kAllowanceUnreadable))
        __builtin_trap();
    return 0;
}
