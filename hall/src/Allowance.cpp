#include "Allowance.h"

#include <vector>

#include "common/Packet.h"
#include "dataengine/BankerMessages.h"
#include "toolkit/GbkJson.h"

const char kAllowanceUnreadable[] = "暂时无法领取低保，请稍后再试。";

int AllowanceDialogMode(int hRet)
{
    return hRet == ALLOWANCE_NEEDS_RECHARGE ? ALLOWANCE_MODE_RECHARGE : ALLOWANCE_MODE_MESSAGE;
}

TAllowanceReply ReadAllowanceReply(CPacket* packet, const char* utf8, size_t length)
{
    TAllowanceReply reply;
    reply.hReason = kAllowanceUnreadable;
    if (!packet) return reply;
    // The service answers in UTF-8; the data engine's records hold the program's GBK. The JSON
    // is read as UTF-8 and its strings converted one by one: converted whole first, a GBK
    // character whose second byte is a backslash would escape the quote after it. A reply that
    // is no JSON goes to the engine as it came.
    std::string body(utf8 ? utf8 : "", utf8 ? length : 0);
    std::string gbk;
    if (toolkit::Utf8JsonToGbk(body.data(), body.size(), gbk)) body.swap(gbk);
    std::vector<BYTE> bytes(body.begin(), body.end());
    bytes.push_back(0);
    if (!packet->LoadPacket(bytes.data(), static_cast<DWORD>(body.size()))) return reply;
    auto* record = dynamic_cast<sRespBasicLiving*>(packet);
    if (!record) return reply;
    reply.read = true;
    reply.hRet = record->hRet;
    reply.hReason = record->hReason;
    reply.money = record->money;
    return reply;
}
