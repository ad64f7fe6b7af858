#include "MatchReply.h"

#include <json/reader.h>

#include <climits>
#include <cstdio>
#include <memory>

#include "hall/RoomId.h"
#include "platform/CodePage.h"

namespace {

constexpr UINT kGbk = 936;

// A whole number of the reply: integers, and reals without a fraction, within 64 bits.
std::optional<long long> WholeNumber(const Json::Value* value)
{
    if (!value) return std::nullopt;
    if (value->isInt64()) return value->asInt64();
    // Larger than the signed range: a count or id no row has.
    if (value->isUInt64()) return LLONG_MAX;
    return std::nullopt;
}

// A text of the reply in GBK: strings, and whole numbers written out.
std::optional<std::string> Text(const Json::Value* value)
{
    if (!value) return std::nullopt;
    if (value->isString()) {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (!value->getString(&begin, &end) || !begin) return std::string();
        return platform::ConvertCodePage(begin, static_cast<size_t>(end - begin), CP_UTF8, kGbk);
    }
    if (const std::optional<long long> number = WholeNumber(value)) return std::to_string(*number);
    return std::nullopt;
}

// "len" as the rows count with it: a whole number as it is, a number with a fraction cut to
// its whole part, and anything else (missing, a text, a truth value) 0.
long long ItemCount(const Json::Value* len)
{
    if (const std::optional<long long> whole = WholeNumber(len)) return *whole;
    if (!len || !len->isDouble()) return 0;
    const double value = len->asDouble();
    if (value <= -9.0e18) return LLONG_MIN;
    if (value >= 9.0e18) return LLONG_MAX;
    return static_cast<long long>(value);
}

const Json::Value* Member(const Json::Value& object, const char* key)
{
    return object.isObject() ? object.find(key, key + std::char_traits<char>::length(key)) : nullptr;
}

// The number of items that "len" counts and the array holds.
Json::ArrayIndex CountedItems(long long len, const Json::Value* items)
{
    if (len <= 0 || !items || !items->isArray()) return 0;
    const unsigned long long held = items->size();
    return static_cast<Json::ArrayIndex>(static_cast<unsigned long long>(len) < held ? static_cast<unsigned long long>(len)
                                                                                       : held);
}

void ReadDaily(const Json::Value& root, long long len, TMatchReply& reply)
{
    if (len <= 0) {
        reply.ended = true;
        return;
    }
    const Json::Value* items = Member(root, "items");
    if (CountedItems(len, items) == 0) return;
    reply.signedUp = Text(Member((*items)[0u], "userNum"));
}

void ReadTimed(const Json::Value& root, long long len, DWORD roomId, TMatchReply& reply)
{
    const Json::Value* items = Member(root, "items");
    const Json::ArrayIndex count = CountedItems(len, items);
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value& item = (*items)[i];
        const std::optional<long long> id = WholeNumber(Member(item, "froomid"));
        if (!id || *id != static_cast<long long>(roomId)) continue;
        // A match of the room whose start is not a text says nothing of it.
        if (const std::optional<std::string> start = Text(Member(item, "fdatebeginChar"))) {
            reply.start = start;
            return;
        }
    }
}

}  // namespace

std::string MatchRequestPath(bool daily, DWORD roomId, bool loggedIn, DWORD userId)
{
    char path[128];
    const unsigned game = static_cast<unsigned>(CRoomId(roomId).GameId());
    if (!daily)
        std::snprintf(path, sizeof path, "/pub/g%u.php?act=matchs", game);
    else if (loggedIn)
        std::snprintf(path, sizeof path, "/pub/g%u.php?act=matchsToday&roomId=%u&uid=%u", game,
                      static_cast<unsigned>(roomId), static_cast<unsigned>(userId));
    else
        std::snprintf(path, sizeof path, "/pub/g%u.php?act=matchsToday&roomId=%u", game, static_cast<unsigned>(roomId));
    return path;
}

TMatchReply ReadMatchReply(bool daily, DWORD roomId, const std::string& utf8)
{
    TMatchReply reply;
    if (utf8.size() <= 1) return reply;
    reply.status = TMatchReply::Unreadable;
    try {
        // The JSON is read as it came (UTF-8) and only its texts are turned into GBK: a GBK
        // byte sequence may end in a backslash and would escape a quote.
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        if (!reader->parse(utf8.data(), utf8.data() + utf8.size(), &root, nullptr) || !root.isObject()) return reply;
        reply.status = TMatchReply::Read;
        const long long len = ItemCount(Member(root, "len"));
        if (daily)
            ReadDaily(root, len, reply);
        else
            ReadTimed(root, len, roomId, reply);
    } catch (...) {
        // JsonCpp throws past its nesting limit; such a reply is not read.
        TMatchReply unread;
        unread.status = TMatchReply::Unreadable;
        return unread;
    }
    return reply;
}

std::optional<std::string> DailyColumnText(const TMatchReply& reply)
{
    if (reply.status != TMatchReply::Read) return std::nullopt;
    if (reply.ended) return std::string("比赛已结束");
    if (reply.signedUp) return *reply.signedUp + "人报名";
    return std::nullopt;
}
