// Conversions follow one rule: a member of the expected type converts, anything else (absent,
// null, another type, a number out of range or with a fraction) reads as 0, false or "".
#include "TaskJson.h"

#include "JsonText.h"

#include <json/value.h>

#include <cmath>

#include "platform/CodePage.h"
#include "toolkit/GbkJson.h"

namespace roompanels {
namespace {

// The member's integral value when it has one that fits 64 bits; false otherwise.
bool IntegralMember(const Json::Value& object, const char* key, long long& value)
{
    // Must come before find, which JsonCpp allows only on an object or a null value.
    if (!object.isObject()) return false;
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr) return false;
    switch (member->type()) {
    case Json::intValue:
        value = member->asInt64();
        return true;
    case Json::uintValue:
        // The upper half of the unsigned 64-bit range has no long long value, so it counts as no
        // number instead of turning negative.
        if (member->asUInt64() > static_cast<Json::UInt64>(INT64_MAX)) return false;
        value = static_cast<long long>(member->asUInt64());
        return true;
    case Json::realValue: {
        const double v = member->asDouble();
        // The bound lies below 2 to the 53rd, where a double still holds every whole number
        // exactly, so the cast below is exact and in range. 1001.0 passes as 1001; 2.5 is refused.
        if (!(v >= -9.0e15 && v <= 9.0e15) || std::floor(v) != v) return false;  // NaN fails too
        value = static_cast<long long>(v);
        return true;
    }
    default:
        return false;
    }
}

DWORD UnsignedMember(const Json::Value& object, const char* key)
{
    long long value = 0;
    // Out of range gives 0, not a wrapped value: -1 reads as 0, and so does 4294967296.
    if (!IntegralMember(object, key, value) || value < 0 || value > 0xFFFFFFFFLL) return 0;
    return static_cast<DWORD>(value);
}

int SignedMember(const Json::Value& object, const char* key)
{
    long long value = 0;
    if (!IntegralMember(object, key, value) || value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<int>(value);
}

// A boolean, or a number read as "not zero".
BYTE TruthMember(const Json::Value& object, const char* key)
{
    if (!object.isObject()) return 0;
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr) return 0;
    if (member->isBool()) return member->asBool() ? 1 : 0;
    long long value = 0;
    // A number IntegralMember refuses, such as 0.5, reads as false, and so does a text like "1".
    return IntegralMember(object, key, value) && value != 0 ? 1 : 0;
}

// A text of a web reply (UTF-8) in the program's GBK.
CString TextMember(const Json::Value& object, const char* key)
{
    if (!object.isObject()) return CString();
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr || !member->isString()) return CString();
    const char* begin = nullptr;
    const char* end = nullptr;
    // Hands out pointers into the member's own storage, so the conversion gets the length stored
    // there and does not depend on a terminating NUL.
    member->getString(&begin, &end);
    return CString(platform::ConvertCodePage(begin, static_cast<size_t>(end - begin), CP_UTF8, 936));
}

// Unlike the readers above, this does not check object itself: callers pass one already known to
// be an object. The result points into it and is valid only as long as it lives.
const Json::Value* ObjectMember(const Json::Value& object, const char* key)
{
    const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
    return member != nullptr && member->isObject() ? member : nullptr;
}

}  // namespace

sTaskAttrib TaskFromJson(const Json::Value& object)
{
    sTaskAttrib task;
    task.taskid = UnsignedMember(object, "taskid");
    task.taskclass = UnsignedMember(object, "taskclass");
    task.tasktype = UnsignedMember(object, "tasktype");
    // Keys match by exact case: GameId and RoomId are capitalised, unlike the others.
    task.GameId = UnsignedMember(object, "GameId");
    task.RoomId = UnsignedMember(object, "RoomId");
    task.status = SignedMember(object, "status");
    task.restraintnum = UnsignedMember(object, "restraintnum");
    task.completednum = UnsignedMember(object, "completednum");
    task.isgetaward = TruthMember(object, "isgetaward");
    task.awardtype = UnsignedMember(object, "awardtype");
    task.awardnumber = UnsignedMember(object, "awardnumber");
    task.taskicon = UnsignedMember(object, "taskicon");
    task.taskname = TextMember(object, "taskname");
    task.taskdes = TextMember(object, "taskdes");
    return task;
}

bool ReadTaskList(const char* text, size_t length, CTaskList& list)
{
    Json::Value root;
    if (!ParseJsonText(text, length, root)) return false;
    if (!root.isArray()) return true;
    int added = 0;
    // added counts the tasks this call appended, not the elements passed or the tasks list already
    // held: 100 nulls followed by 70 objects still give 64 tasks.
    for (Json::ArrayIndex n = 0; n < root.size() && added < kTaskListCapacity; ++n) {
        if (!root[n].isObject()) continue;
        list.Add(TaskFromJson(root[n]));
        ++added;
    }
    return true;
}

bool ReadDrawAwardReply(const char* text, size_t length, tagDrawAwardReply& reply)
{
    Json::Value root;
    if (!ParseJsonText(text, length, root) || !root.isObject()) return false;
    reply.re = SignedMember(root, "re");
    reply.text = TextMember(root, "text");
    // Reset here because the caller's reply may hold an earlier result. next keeps its old content
    // when no item is read, so it means something only while hasNext is true.
    reply.hasNext = false;
    if (reply.re == 1) {
        // Only a task with an id follows: a missing item, or one without an id, would show as
        // an empty row.
        const Json::Value* item = ObjectMember(root, "item");
        if (item != nullptr) {
            reply.next = TaskFromJson(*item);
            reply.hasNext = reply.next.taskid != 0;
        }
    }
    return true;
}

bool ReadUserTask(const char* text, size_t length, sTaskAttrib& task)
{
    Json::Value root;
    if (!ParseJsonText(text, length, root) || !root.isObject()) return false;
    // Replaces the whole task: a key the reply lacks goes to 0 or empty instead of keeping the old
    // value, and "{}" succeeds with taskid 0.
    task = TaskFromJson(root);
    return true;
}

bool ReadTaskPush(const char* text, size_t length, tagTaskPush& push)
{
    if (text == nullptr) return false;
    // A push is GBK: a double-byte character's 0x5C second byte must not start an escape.
    const std::string readable = toolkit::GbkJsonForReading(text, length);
    Json::Value root;
    if (!ParseJsonText(readable.data(), readable.size(), root) || !root.isObject()) return false;
    // Cleared only once the text has parsed, so a failed read leaves push as it was, and the
    // fields of the other header stay 0.
    push = tagTaskPush();
    push.header = SignedMember(root, "header");
    const Json::Value* body = ObjectMember(root, "body");
    // A push without an object body still succeeds, with its header set and every other field 0.
    if (body == nullptr) return true;
    // The header decides which fields are filled, so callers look at it before using them. Both
    // branches read numbers only; TextMember takes its input as UTF-8, while a push arrives as
    // GBK.
    if (push.header == tagTaskPush::kProgress) {
        push.taskclass = UnsignedMember(*body, "taskclass");
        push.taskid = UnsignedMember(*body, "taskid");
        push.status = SignedMember(*body, "status");
        push.completednum = UnsignedMember(*body, "completednum");
    } else if (push.header == tagTaskPush::kClaimed) {
        push.oldtaskclass = UnsignedMember(*body, "oldtaskclass");
        push.oldtaskid = UnsignedMember(*body, "oldtaskid");
        push.newtaskid = UnsignedMember(*body, "newtaskid");
    }
    return true;
}

}  // namespace roompanels
