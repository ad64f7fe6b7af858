#include "Allowance.h"

#include <cstdio>
#include <vector>

#include "common/Packet.h"
#include "dataengine/BankerMessages.h"
#include "platform/CodePage.h"

const char kAllowanceUnreadable[] = "暂时无法领取低保，请稍后再试。";

std::string FormatUserToken(DWORD high, DWORD low)
{
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(high), static_cast<unsigned>(low));
    return text;
}

int AllowanceDialogMode(int hRet)
{
    return hRet == ALLOWANCE_NEEDS_RECHARGE ? ALLOWANCE_MODE_RECHARGE : ALLOWANCE_MODE_MESSAGE;
}

TAllowanceReply ReadAllowanceReply(CPacket* packet, const char* utf8, size_t length)
{
    TAllowanceReply reply;
    reply.hReason = kAllowanceUnreadable;
    if (!packet) return reply;
    // The service answers in UTF-8; the data engine's records hold the program's GBK.
    const std::string gbk = platform::ConvertCodePage(utf8 ? utf8 : "", utf8 ? length : 0, CP_UTF8, 936);
    std::vector<BYTE> bytes(gbk.begin(), gbk.end());
    bytes.push_back(0);
    if (!packet->LoadPacket(bytes.data(), static_cast<DWORD>(gbk.size()))) return reply;
    auto* record = dynamic_cast<sRespBasicLiving*>(packet);
    if (!record) return reply;
    reply.read = true;
    reply.hRet = record->hRet;
    reply.hReason = record->hReason;
    reply.money = record->money;
    return reply;
}
