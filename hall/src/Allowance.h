// The allowance's platform-free parts: the dialog's mode by the service's result, and the
// reading of its reply. The token that identifies the player to the service is the player
// reader's (host/PlayerReader.h).
//   AllowanceDialogMode, TAllowanceReply, ReadAllowanceReply
#pragma once

#include <cstddef>

#include "platform/CString.h"
#include "platform/Types.h"

class CPacket;

// The allowance dialog's modes: the message alone, or the message with the recharge link.
constexpr int ALLOWANCE_MODE_MESSAGE = 0;
constexpr int ALLOWANCE_MODE_RECHARGE = 1;
// The service's result that offers the recharge link.
constexpr int ALLOWANCE_NEEDS_RECHARGE = 102;
// The dialog's result of the recharge link.
constexpr int ALLOWANCE_RESULT_RECHARGE = 9;

// The mode for a result: the recharge link for 102 only.
int AllowanceDialogMode(int hRet);

// What a reply says. A reply that could not be read as RespBasicLiving has read false, the
// result -1, a text of its own and no money: the dialog still tells the player, and the shown
// money stays as it was.
struct TAllowanceReply {
    bool read = false;
    int hRet = -1;
    CString hReason;
    int money = 0;
};

// The text shown when the reply could not be read.
extern const char kAllowanceUnreadable[];

// Loads the reply (UTF-8 on the wire) into packet, the data engine's RespBasicLiving: read as
// UTF-8 JSON, its strings converted to GBK; the packet stays the caller's. A null packet, a load
// that fails or a packet of another kind give the unread reply.
TAllowanceReply ReadAllowanceReply(CPacket* packet, const char* utf8, size_t length);
