// libFuzzer target for the GBK JSON helpers: any bytes written as a JSON string read back
// through the GBK reading as the same bytes (a lead byte that is no character before an escaped
// byte reads as the '?' it was written as) and write the same again; any bytes read as a UTF-8
// reply either are refused or give GBK text that reads back and writes the same.
#include <json/reader.h>
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/GbkJson.h"

namespace {

bool ReadGbk(const std::string& text, Json::Value& root)
{
    const std::string readable = toolkit::GbkJsonForReading(text.data(), text.size());
    Json::Reader reader;
    return reader.parse(readable.data(), readable.data() + readable.size(), root, false);
}

// Whether a lead byte that is no character stands before a byte written as an escape.
bool HasLoneLeadBeforeAnEscape(const std::string& bytes)
{
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const unsigned char next = static_cast<unsigned char>(bytes[i + 1]);
        if (c >= 0x81 && c <= 0xFE) {
            if (next >= 0x40 && next <= 0xFE && next != 0x7F) {
                ++i;
                continue;
            }
            if (next == '"' || next < 0x20) return true;
        }
    }
    return false;
}

void StringsComeBackWhole(const std::string& bytes)
{
    std::string written;
    toolkit::AppendJsonString(bytes.data(), bytes.size(), written);
    Json::Value root;
    if (!ReadGbk("{\"k\":" + written + "}", root) || !root.isObject()) __builtin_trap();
    static const char kKey[] = "k";
    const Json::Value* member = root.find(kKey, kKey + 1);
    if (member == nullptr || !member->isString()) __builtin_trap();
    const char* begin = nullptr;
    const char* end = nullptr;
    member->getString(&begin, &end);
    const std::string read(begin, end);
    if (!HasLoneLeadBeforeAnEscape(bytes) && read != bytes) __builtin_trap();
    std::string again;
    toolkit::AppendJsonString(read.data(), read.size(), again);
    if (again != written) __builtin_trap();
}

void RepliesRecodeStably(const std::string& bytes)
{
    std::string gbk;
    if (!toolkit::Utf8JsonToGbk(bytes.data(), bytes.size(), gbk)) return;
    Json::Value root;
    if (!ReadGbk(gbk, root)) __builtin_trap();
    std::string again;
    toolkit::WriteCompactJson(root, again);
    if (again != gbk) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    StringsComeBackWhole(bytes);
    RepliesRecodeStably(bytes);
    try {
        Json::Value root;
        ReadGbk(bytes, root);  // anything at all: no fault, no read past the bytes
    } catch (...) {
        // the reader's nesting limit
    }
    return 0;
}
