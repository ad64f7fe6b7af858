// Readers of the task web API's JSON: the task list, a claim's reply, one task, a push. They
// take untrusted text of a given length: every value's type is checked before it is
// converted, and no input ends the program. The web API's replies are read as they come
// (UTF-8), and each text is converted to GBK after; a push is GBK.
#pragma once

#include <cstddef>

#include "TaskRecords.h"

namespace Json {
class Value;
}

namespace roompanels {

// The fields of a JSON object as a task; a value that is not an object gives an empty task.
sTaskAttrib TaskFromJson(const Json::Value& object);

// The most tasks one list reply adds (a room has a handful), as a reward reply's entries are
// bounded: the objects past it are not read.
constexpr int kTaskListCapacity = 64;

// The task list reply: each object of the array appended to list in order, at most
// kTaskListCapacity of them (null elements and elements that are no objects are skipped). False,
// with list unchanged, when the text is not JSON; an object or any other JSON value adds nothing
// and is true.
bool ReadTaskList(const char* text, size_t length, CTaskList& list);

// A claim's reply: "re" and "text" always, the next task ("item") only when "re" is 1. False,
// with reply unchanged, when the text is not a JSON object.
bool ReadDrawAwardReply(const char* text, size_t length, tagDrawAwardReply& reply);

// One task's reply. False, with task unchanged, when the text is not a JSON object.
bool ReadUserTask(const char* text, size_t length, sTaskAttrib& task);

// A push text (GBK, as the caller passes it on): "header" and the fields of its "body". False when the text is not a JSON
// object; a push of another header reads as that header with no fields.
bool ReadTaskPush(const char* text, size_t length, tagTaskPush& push);

}  // namespace roompanels
