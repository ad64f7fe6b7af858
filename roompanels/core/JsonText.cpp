/*
 * Wraps the JsonCpp reader so that callers get a plain result instead of an exception or an error
 * text; the array count is built on the same parse, so bad text ends as 0.
 */
#include "JsonText.h"

#include <json/reader.h>
#include <json/value.h>

#include <climits>
#include <cstring>
#include <memory>

namespace roompanels {

bool ParseJsonText(const char* text, size_t length, Json::Value& root)
{
    if (text == nullptr) return false;
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["failIfExtra"] = true;
        builder["stackLimit"] = 64;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        // The end pointer bounds the read, so text needs no terminator; the null last argument
        // drops the reader's error message.
        return reader->parse(text, text + length, &root, nullptr);
    } catch (...) {
        return false;  // the reader throws past its nesting limit
    }
}

int JsonArrayLength(const char* text, size_t length, const char* key)
{
    Json::Value root;
    if (!ParseJsonText(text, length, root) || !root.isObject()) return 0;
    const Json::Value* member = root.find(key, key + std::strlen(key));
    if (member == nullptr || !member->isArray()) return 0;
    // size() is unsigned, so it is capped before the cast to int.
    return member->size() > INT_MAX ? INT_MAX : static_cast<int>(member->size());
}

}  // namespace roompanels
