/*
 * Checks how JSON from the task service becomes task records, covering task lists, single tasks,
 * claim replies and pushed messages. Each reader takes a pointer and a length and returns false
 * for text that isn't complete JSON. They differ in the shape they accept: the list reader takes
 * any valid JSON and picks out the objects of an array, while the others insist on an object. A
 * member of the wrong type doesn't fail the read but counts as zero or empty. Replies are read as
 * UTF-8 and their texts handed out in GBK.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TaskJson.h"
#include "testsupport/DelimiterCharacters.h"

namespace {

using namespace roompanels;
using testsupport::DelimiterTexts;
using testsupport::TDelimiterText;

// The list is passed on as it is, not emptied, so a test that needs a clean start has to bring a
// new one.
bool ReadList(const std::string& text, CTaskList& list) { return ReadTaskList(text.data(), text.size(), list); }

// Kept without array brackets so that it serves both as a list element and as the whole text of a
// single-task reply.
const char* const kFullTask =
    R"({"taskid":4001,"taskclass":2,"tasktype":7,"GameId":259,"RoomId":259003,"status":1,)"
    R"("restraintnum":10,"completednum":3,"isgetaward":false,"awardtype":1,"awardnumber":500,)"
    R"("taskicon":12,"taskname":"name","taskdes":"play 10 games"})";

TEST(TaskJson, ReadsEveryFieldOfATask)
{
    CTaskList list;
    ASSERT_TRUE(ReadList(std::string("[") + kFullTask + "]", list));
    ASSERT_EQ(list.GetCount(), 1);
    const sTaskAttrib& task = list[0];
    EXPECT_EQ(task.taskid, 4001u);
    EXPECT_EQ(task.taskclass, 2u);
    EXPECT_EQ(task.tasktype, 7u);
    EXPECT_EQ(task.GameId, 259u);
    EXPECT_EQ(task.RoomId, 259003u);
    EXPECT_EQ(task.status, 1);
    EXPECT_EQ(task.restraintnum, 10u);
    EXPECT_EQ(task.completednum, 3u);
    EXPECT_EQ(task.isgetaward, 0);
    EXPECT_EQ(task.awardtype, 1u);
    EXPECT_EQ(task.awardnumber, 500u);
    EXPECT_EQ(task.taskicon, 12u);
    EXPECT_STREQ(task.taskname, "name");
    EXPECT_STREQ(task.taskdes, "play 10 games");
}

TEST(TaskJson, TaskListReplies)
{
    // Being read and holding tasks are separate outcomes: valid JSON that is no array succeeds
    // with no tasks, so a true result doesn't mean there is something to show. Broken text adds
    // nothing at all, even in the row cut short, where one complete task stands before the cut.
    const struct {
        const char* label;
        std::string text;
        bool read;
        int tasks;
    } cases[] = {
        {"a null and one task", "[null,{\"taskid\":1}]", true, 1},
        {"empty array", "[]", true, 0},
        {"empty object", "{}", true, 0},
        {"a number", "5", true, 0},
        {"elements that are no objects", "[1,\"x\",[],true,{\"taskid\":2},{\"taskid\":3}]", true, 2},
        {"empty text", "", false, 0},
        {"not JSON", "<html>busy</html>", false, 0},
        {"cut short", "[{\"taskid\":1}", false, 0},
        {"trailing bytes", "[{\"taskid\":1}] x", false, 0},
        // The reader's nesting limit: deep arrays are refused, not recursed into.
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), false, 0},
    };
    for (const auto& c : cases) {
        CTaskList list;
        EXPECT_EQ(ReadList(c.text, list), c.read) << c.label;
        EXPECT_EQ(list.GetCount(), c.tasks) << c.label;
    }
}

// A list of n task objects, numbered from 1, with a non-object between each two.
std::string NumberedTasks(int n)
{
    std::string text = "[";
    // For n = 2 this gives a task, a null and a task. With a null between tasks there are 2n - 1
    // elements, so a limit that counted elements instead of objects would stop about halfway and
    // fail the test.
    for (int id = 1; id <= n; ++id) text += (id > 1 ? ",null,{\"taskid\":" : "{\"taskid\":") + std::to_string(id) + "}";
    return text + "]";
}

// A reply adds at most kTaskListCapacity tasks, counting its objects only, whatever the list held.
TEST(TaskJson, AListReplyAddsAtMostItsCapacity)
{
    // The limit applies to one reply, not to the list: in the last row 3 held tasks plus a full
    // reply leave the list above the capacity.
    const struct {
        const char* label;
        int held;
        int inReply;
        int added;
    } cases[] = {
        {"one below the capacity", 0, kTaskListCapacity - 1, kTaskListCapacity - 1},
        {"at the capacity", 0, kTaskListCapacity, kTaskListCapacity},
        {"one past the capacity", 0, kTaskListCapacity + 1, kTaskListCapacity},
        {"far past it", 0, 5000, kTaskListCapacity},
        {"past it, after tasks the list held", 3, kTaskListCapacity + 1, kTaskListCapacity},
    };
    for (const auto& c : cases) {
        CTaskList list;
        for (int n = 0; n < c.held; ++n) list.Add(sTaskAttrib());
        // A reply with too many tasks is still a successful read; the excess is dropped silently.
        ASSERT_TRUE(ReadList(NumberedTasks(c.inReply), list)) << c.label;
        ASSERT_EQ(list.GetCount(), c.held + c.added) << c.label;
        // The first new task sits right after the held ones. As ids count from 1, the last id
        // equals the number added, which shows that the front of the reply is kept and its end
        // dropped.
        EXPECT_EQ(list[c.held].taskid, 1u) << c.label;
        EXPECT_EQ(list[list.GetCount() - 1].taskid, static_cast<DWORD>(c.added)) << c.label;
    }
}

TEST(TaskJson, AppendsInArrayOrderToWhatTheListHeld)
{
    CTaskList list;
    ASSERT_TRUE(ReadList("[{\"taskid\":1}]", list));
    ASSERT_TRUE(ReadList("[{\"taskid\":2},{\"taskid\":3}]", list));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0].taskid, 1u);
    EXPECT_EQ(list[2].taskid, 3u);
    // A reply that is not JSON leaves the list as it was.
    EXPECT_FALSE(ReadList("busy", list));
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(TaskJson, ValuesOfAnotherTypeReadAsNothing)
{
    // An id may be any whole number from 0 to 4294967295, so 12.0 counts as 12 but 12.5 as 0, and
    // -1 gives 0 instead of wrapping to the largest id. The status is signed: -1 is kept, while
    // 2147483648 is one too large and gives 0. The claimed flag takes true or a number, but no
    // string.
    const struct {
        const char* member;
        DWORD taskid;
        int status;
        BYTE claimed;
        const char* text;
    } cases[] = {
        {R"("taskid":"12")", 0, 0, 0, ""},
        {R"("taskid":-1)", 0, 0, 0, ""},
        {R"("taskid":4294967295)", 4294967295u, 0, 0, ""},
        {R"("taskid":4294967296)", 0, 0, 0, ""},
        {R"("taskid":12.0)", 12, 0, 0, ""},
        {R"("taskid":12.5)", 0, 0, 0, ""},
        {R"("taskid":1e300)", 0, 0, 0, ""},
        {R"("taskid":null)", 0, 0, 0, ""},
        {R"("taskid":{"a":1})", 0, 0, 0, ""},
        {R"("status":-1)", 0, -1, 0, ""},
        {R"("status":2147483648)", 0, 0, 0, ""},
        {R"("status":true)", 0, 0, 0, ""},
        {R"("isgetaward":true)", 0, 0, 1, ""},
        {R"("isgetaward":1)", 0, 0, 1, ""},
        {R"("isgetaward":0)", 0, 0, 0, ""},
        {R"("isgetaward":"yes")", 0, 0, 0, ""},
        {R"("taskdes":7)", 0, 0, 0, ""},
        {R"("taskdes":["a"])", 0, 0, 0, ""},
        {R"("taskdes":"a\u0000b")", 0, 0, 0, "a"},
    };
    for (const auto& c : cases) {
        CTaskList list;
        // The read succeeds and the task is added although its only member may be unusable, so
        // callers can meet tasks with id 0.
        ASSERT_TRUE(ReadList(std::string("[{") + c.member + "}]", list)) << c.member;
        ASSERT_EQ(list.GetCount(), 1) << c.member;
        EXPECT_EQ(list[0].taskid, c.taskid) << c.member;
        EXPECT_EQ(list[0].status, c.status) << c.member;
        EXPECT_EQ(list[0].isgetaward, c.claimed) << c.member;
        // The comparison ends at the first zero byte, so for the text with an escaped zero only
        // the part before it is checked.
        EXPECT_STREQ(list[0].taskdes, c.text) << c.member;
    }
}

TEST(TaskJson, RepliesAreReadAsUtf8AndTheirTextsComeInGbk)
{
    CTaskList list;
    // The literals are split before the 5 because a hex escape swallows every hex digit that
    // follows, and the 5 would become part of it.
    ASSERT_TRUE(ReadList("[{\"taskdes\":\"\xE8\xB5\xA2" "5\xE5\xB1\x80\"},{\"taskdes\":\"\\u8aa0\"}]", list));
    EXPECT_STREQ(list[0].taskdes, "\xD3\xAE" "5\xBE\xD6");  // 赢5局
    // The second GBK byte of this character is 5C, the ASCII backslash. Converting to GBK before
    // parsing would let the parser take it for the start of an escape, so the conversion has to
    // follow the parsing.
    EXPECT_STREQ(list[1].taskdes, "\xD5\x5C");          // 誠, escaped in the reply

    for (const TDelimiterText& t : DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        // The award number stands after both texts, so a text that swallowed its closing quote or
        // ended early would show up there too.
        const std::string task = "{\"taskid\":9,\"taskname\":\"" + t.Utf8InJson() + "\",\"taskdes\":\"" +
                                 t.Utf8InJson() + "\",\"awardnumber\":500}";
        CTaskList tasks;
        ASSERT_TRUE(ReadList("[" + task + "]", tasks));
        ASSERT_EQ(tasks.GetCount(), 1);
        EXPECT_EQ(t.gbk, tasks[0].taskdes.GetString());
        EXPECT_EQ(t.gbk, tasks[0].taskname.GetString());
        EXPECT_EQ(tasks[0].awardnumber, 500u);

        // The claim must carry re 1, or the reader would ignore the item and there would be no
        // next text to compare.
        const std::string claim = "{\"re\":1,\"text\":\"" + t.Utf8InJson() + "\",\"item\":" + task + "}";
        tagDrawAwardReply reply;
        ASSERT_TRUE(ReadDrawAwardReply(claim.data(), claim.size(), reply));
        EXPECT_EQ(t.gbk, reply.text.GetString());
        EXPECT_TRUE(reply.hasNext);
        EXPECT_EQ(t.gbk, reply.next.taskdes.GetString());

        sTaskAttrib one;
        ASSERT_TRUE(ReadUserTask(task.data(), task.size(), one));
        EXPECT_EQ(t.gbk, one.taskdes.GetString());
    }
}

TEST(TaskJson, ClaimReplies)
{
    // A next task is reported only when re is the number 1 and the item is an object that names a
    // task. A string "1" reads as 0 and so counts as a refusal. When members are missing, the read
    // still succeeds and the text becomes empty.
    const struct {
        const char* label;
        const char* text;
        bool read;
        int re;
        const char* message;
        bool hasNext;
        DWORD nextId;
    } cases[] = {
        {"claimed with a next task", R"({"re":1,"text":"ok","item":{"taskid":9,"status":0}})", true, 1, "ok", true, 9},
        {"refused: the text and no next task", R"({"re":0,"text":"not yet","item":{"taskid":9}})", true, 0, "not yet", false, 0},
        {"claimed without an item", R"({"re":1,"text":"ok"})", true, 1, "ok", false, 0},
        {"claimed with an item that names no task", R"({"re":1,"item":{}})", true, 1, "", false, 0},
        {"claimed with an item that is no object", R"({"re":1,"item":[{"taskid":9}]})", true, 1, "", false, 0},
        {"re of another type", R"({"re":"1","item":{"taskid":9}})", true, 0, "", false, 0},
        {"an array", R"([{"re":1}])", false, -7, "before", false, 0},
        {"not JSON", "Server Error", false, -7, "before", false, 0},
    };
    for (const auto& c : cases) {
        tagDrawAwardReply reply;
        // These marks show what a read touches: a refused text leaves both as they were, while a
        // successful one overwrites both, even when the reply has no text.
        reply.re = -7;
        reply.text = "before";
        EXPECT_EQ(ReadDrawAwardReply(c.text, std::strlen(c.text), reply), c.read) << c.label;
        EXPECT_EQ(reply.re, c.re) << c.label;
        EXPECT_STREQ(reply.text, c.message) << c.label;
        EXPECT_EQ(reply.hasNext, c.hasNext) << c.label;
        // Without a next task the content of next is left open, so callers must look at hasNext
        // first.
        if (c.hasNext) {
            EXPECT_EQ(reply.next.taskid, c.nextId) << c.label;
        }
    }
}

TEST(TaskJson, OneTask)
{
    sTaskAttrib task;
    task.taskid = 77;
    // An empty array is valid JSON but no task. Unlike the list reader, this one refuses it and
    // leaves the task's earlier id in place.
    EXPECT_FALSE(ReadUserTask("[]", 2, task));
    EXPECT_EQ(task.taskid, 77u);
    EXPECT_TRUE(ReadUserTask(kFullTask, std::strlen(kFullTask), task));
    EXPECT_EQ(task.taskid, 4001u);
    EXPECT_STREQ(task.taskdes, "play 10 games");
}

TEST(TaskJson, Pushes)
{
    // One object is used for all the reads below, so that fields left over from an earlier push
    // would be noticed.
    tagTaskPush push;
    const char* progress = R"({"header":1001,"body":{"taskclass":2,"taskid":11,"status":2,"completednum":10}})";
    ASSERT_TRUE(ReadTaskPush(progress, std::strlen(progress), push));
    EXPECT_EQ(push.header, tagTaskPush::kProgress);
    EXPECT_EQ(push.taskclass, 2u);
    EXPECT_EQ(push.taskid, 11u);
    EXPECT_EQ(push.status, 2);
    EXPECT_EQ(push.completednum, 10u);

    const char* claimed = R"({"header":1002,"body":{"oldtaskclass":3,"oldtaskid":11,"newtaskid":12}})";
    ASSERT_TRUE(ReadTaskPush(claimed, std::strlen(claimed), push));
    EXPECT_EQ(push.header, tagTaskPush::kClaimed);
    EXPECT_EQ(push.oldtaskclass, 3u);
    EXPECT_EQ(push.oldtaskid, 11u);
    EXPECT_EQ(push.newtaskid, 12u);
    EXPECT_EQ(push.taskid, 0u) << "fields of the other kind are not kept";

    // A header of an unknown kind is still read as true, with the header kept and the body
    // ignored. Callers must therefore branch on the header, not on the result.
    const char* other = R"({"header":1003,"body":{"taskclass":2,"taskid":11,"status":2}})";
    ASSERT_TRUE(ReadTaskPush(other, std::strlen(other), push));
    EXPECT_EQ(push.header, 1003);
    EXPECT_EQ(push.taskid, 0u);

    // Valid JSON isn't enough here: a bare number and an array are refused just like the empty and
    // the cut text.
    for (const char* bad : {"", "1001", "[{\"header\":1001}]", "{\"header\":1001"})
        EXPECT_FALSE(ReadTaskPush(bad, std::strlen(bad), push)) << bad;
}

TEST(TaskJson, PushesCarryingGbkTextsStillRead)
{
    for (const TDelimiterText& t : DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        // The GBK bytes are put in raw, so they need not be valid UTF-8, and a reader that checked
        // the encoding would reject the push. The id and status come after the texts to show that
        // parsing got past them.
        const std::string text = "{\"header\":1001,\"note\":\"" + t.GbkInJson() + "\",\"body\":{\"taskdes\":\"" +
                                 t.GbkInJson() + "\",\"taskid\":11,\"status\":2}}";
        tagTaskPush push;
        ASSERT_TRUE(ReadTaskPush(text.data(), text.size(), push));
        EXPECT_EQ(push.header, tagTaskPush::kProgress);
        EXPECT_EQ(push.taskid, 11u);
        EXPECT_EQ(push.status, 2);
    }
}

TEST(TaskJson, ReadsOnlyTheGivenLength)
{
    // The text is not terminated: the reader must stop at its length.
    const std::string text = "[{\"taskid\":5}]";
    // The copy leaves out the string's terminating zero, so the buffer ends exactly with the
    // closing bracket.
    std::vector<char> bytes(text.begin(), text.end());
    CTaskList list;
    ASSERT_TRUE(ReadTaskList(bytes.data(), bytes.size(), list));
    EXPECT_EQ(list.GetCount(), 1);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // Each prefix gets a buffer of its own, so the rest of the text isn't there to be found
        // beyond the length. The first cut is empty, and its data pointer may be null.
        std::vector<char> prefix(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        CTaskList partial;
        EXPECT_FALSE(ReadTaskList(prefix.data(), prefix.size(), partial)) << cut;
    }
}

}  // namespace
