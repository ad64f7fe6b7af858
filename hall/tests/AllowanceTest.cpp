// The allowance dialog's mode by result, and the reading of the service's reply with the data
// engine's RespBasicLiving.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Allowance.h"
#include "dataengine/BankerMessages.h"
#include "testsupport/DelimiterCharacters.h"

namespace {

// The neighbours 101 and 103, negative results and both int extremes must all fall to the message
// mode, so a range check or a test for nonzero would fail here.
TEST(Allowance, OnlyANeededRechargeOffersTheLink)
{
    for (int hRet : {-4, 0, 1, 101, -1, 2, 100, 103, INT_MIN, INT_MAX})
        EXPECT_EQ(ALLOWANCE_MODE_MESSAGE, AllowanceDialogMode(hRet)) << hRet;
    EXPECT_EQ(ALLOWANCE_MODE_RECHARGE, AllowanceDialogMode(102));
}

TEST(Allowance, RepliesAreReadFromUtf8)
{
    // "领取成功" in UTF-8 on the wire and in GBK in the record.
    const std::string granted = "{\"hRet\":0,\"hReason\":\"\xe9\xa2\x86\xe5\x8f\x96\xe6\x88\x90\xe5\x8a\x9f\",\"money\":1000}";
    // Missing fields still count as read, with an empty reason and no money. The row cut short
    // keeps 20 bytes, up to the colon after hReason: a complete hRet has gone by, yet the reply
    // must count as unread with -1.
    const struct {
        const char* label;
        std::string text;
        bool read;
        int hRet;
        const char* reason;  // null: the text for an unreadable reply
        int money;
    } rows[] = {
        {"granted", granted, true, 0, "\xc1\xec\xc8\xa1\xb3\xc9\xb9\xa6", 1000},
        {"needs a recharge", "{\"hRet\":102,\"hReason\":\"r\",\"money\":0}", true, 102, "r", 0},
        {"fields missing", "{\"hRet\":1}", true, 1, "", 0},
        {"not JSON", "<html>502</html>", false, -1, nullptr, 0},
        {"empty", "", false, -1, nullptr, 0},
        {"cut short", granted.substr(0, 20), false, -1, nullptr, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // A new packet for each row, so no value carries over from the row before.
        CRespBasicLiving packet;
        const TAllowanceReply reply = ReadAllowanceReply(&packet, row.text.data(), row.text.size());
        EXPECT_EQ(row.read, reply.read);
        EXPECT_EQ(row.hRet, reply.hRet);
        EXPECT_EQ(CString(row.reason ? row.reason : kAllowanceUnreadable), reply.hReason);
        EXPECT_EQ(row.money, reply.money);
    }
}

// Each text goes in as UTF-8 and must come out as its GBK bytes. The money stands behind the
// reason, so 1000 shows that reading went on correctly past it.
TEST(Allowance, ReasonsKeepEveryDoubleByteCharacterWhole)
{
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        const std::string text = "{\"hRet\":0,\"hReason\":\"" + t.Utf8InJson() + "\",\"money\":1000}";
        CRespBasicLiving packet;
        const TAllowanceReply reply = ReadAllowanceReply(&packet, text.data(), text.size());
        EXPECT_TRUE(reply.read);
        EXPECT_EQ(t.gbk, reply.hReason.GetString());
        EXPECT_EQ(1000, reply.money);
    }
}

TEST(Allowance, NoRecordGivesTheUnreadReply)
{
    const std::string text = "{\"hRet\":0,\"hReason\":\"x\",\"money\":1000}";
    // A reply read into a packet of another kind says nothing of the allowance.
    CResponsePayInfo other;
    // Both elements are cast because the braced list needs a single element type.
    for (CPacket* packet : {static_cast<CPacket*>(nullptr), static_cast<CPacket*>(&other)}) {
        const TAllowanceReply reply = ReadAllowanceReply(packet, text.data(), text.size());
        EXPECT_FALSE(reply.read);
        EXPECT_EQ(-1, reply.hRet);
        EXPECT_EQ(0, reply.money);
        EXPECT_EQ(CString(kAllowanceUnreadable), reply.hReason);
    }
    CRespBasicLiving packet;
    // With the right kind of packet, null data must still give an unread reply, even though the
    // length says 5.
    EXPECT_FALSE(ReadAllowanceReply(&packet, nullptr, 5).read);
}

}  // namespace
