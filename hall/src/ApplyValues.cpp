/*
 * Turns the raw bytes of an attribute packet into ids and values without reading past their end.
 * ReadHallPlayerValues walks the body with one CBodyReader, whose position moves forward as reads
 * succeed, and the two id tables decide whether a number, a string or four skipped bytes follow an
 * id. Pairs go into out as they are read, so a failure further on leaves the earlier ones there.
 */
#include "ApplyValues.h"

namespace {

const WORD kNumericIds[] = {11, 4, 5, 16, 12, 7, 8, 9, 21, 15, 80, 81, 85, 86, 87, 88};
const WORD kTextIds[] = {10, 14, 27, 28, 20, 23, 26, 24, 32};

template <size_t N>
bool Contains(const WORD (&ids)[N], WORD id)
{
    for (WORD known : ids)
        if (known == id) return true;
    return false;
}

// Little-endian reads that never pass the end of the body.
class CBodyReader {
public:
    CBodyReader(const BYTE* data, size_t length) : m_data(data), m_length(data ? length : 0) {}
    bool AtEnd() const { return m_pos >= m_length; }
    template <typename T>
    bool Read(T& value)
    {
        // The position never exceeds the length, so the unsigned subtraction cannot wrap.
        if (m_length - m_pos < sizeof(T)) return false;
        value = 0;
        // The bytes 2C 01 give 0x2C | 0x01 << 8, which is 300, whatever the host's byte order.
        for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(m_data[m_pos + i]) << (8 * i));
        m_pos += sizeof(T);
        return true;
    }
    bool Skip(size_t count)
    {
        if (m_length - m_pos < count) return false;
        m_pos += count;
        return true;
    }
    bool ReadString(std::string& text)
    {
        WORD size;
        // A length larger than what is left fails with the position already past the length field.
        if (!Read(size) || m_length - m_pos < size) return false;
        text.assign(reinterpret_cast<const char*>(m_data + m_pos), size);
        m_pos += size;
        return true;
    }

private:
    const BYTE* m_data;
    size_t m_length;
    size_t m_pos = 0;
};

}  // namespace

bool IsHallNumericId(WORD id) { return Contains(kNumericIds, id); }
bool IsHallTextId(WORD id) { return Contains(kTextIds, id); }

PlayerValuesStatus ReadHallPlayerValues(const BYTE* body, size_t length, THallPlayerValues& out)
{
    CBodyReader reader(body, length);
    WORD spare;
    if (!reader.Read(spare) || !reader.Read(out.userId)) return PlayerValuesStatus::NoUser;
    out.userRead = true;
    bool textPart = false;
    WORD id;
    // A single byte left over fails this read too and still counts as Complete.
    while (reader.Read(id)) {
        if (IsHallNumericId(id)) {
            if (textPart) break;  // numbers come before texts; one after them ends the packet
            DWORD value;
            if (!reader.Read(value)) return PlayerValuesStatus::CutShort;
            out.numbers.emplace_back(id, value);
        } else if (IsHallTextId(id)) {
            textPart = true;
            std::string text;
            if (!reader.ReadString(text)) return PlayerValuesStatus::CutShort;
            out.texts.emplace_back(id, std::move(text));
        } else if (!reader.Skip(4)) {
            return PlayerValuesStatus::CutShort;
        }
    }
    return PlayerValuesStatus::Complete;
}
