// The bytes of the logon and apply-service links, for the servers that tests play: a frame is
// the 12-byte header ("KQ", the body length, two spare bytes, the command at offset 6, a spare
// word) and the body; numbers are little-endian and strings a u16 length and the bytes. Header
// only, both builds.
//   PutValue, PutLinkString, LinkFrame, LinkFrameParts
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Appends value's bytes as it is held (little-endian on every machine the tests run on).
template <typename T>
void PutValue(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Appends a string of the links: its u16 length, then its bytes.
inline void PutLinkString(std::string& bytes, const std::string& text)
{
    PutValue<uint16_t>(bytes, static_cast<uint16_t>(text.size()));
    bytes += text;
}

// A whole frame with the command and the body.
inline std::string LinkFrame(uint32_t command, const std::string& body)
{
    std::string bytes = "KQ";
    PutValue<uint16_t>(bytes, static_cast<uint16_t>(body.size()));
    bytes.append(2, '\0');
    PutValue<uint32_t>(bytes, command);
    bytes.append(2, '\0');
    return bytes + body;
}

// The body length and the command of a 12-byte header.
inline void LinkFrameParts(const std::string& header, uint16_t& length, uint32_t& command)
{
    std::memcpy(&length, header.data() + 2, 2);
    std::memcpy(&command, header.data() + 6, 4);
}
