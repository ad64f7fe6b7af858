/*
 * Turns the bytes of an attribute packet into lists of numbers and texts. CBodyReader keeps the
 * position and checks the bytes left before each step; ReadUser takes the head for both public
 * functions, and the given id table then decides how ReadPlayerValues treats each pair.
 */
#include "hostlink/PlayerValues.h"

namespace {

// Little-endian reads that never pass the end of the body.
class CBodyReader {
public:
    // Null data counts as an empty body, whatever length says.
    CBodyReader(const BYTE* data, size_t length) : m_data(data), m_length(data ? length : 0) {}

    template <typename T>
    bool Read(T& value)
    {
        // m_pos never passes m_length, so this difference cannot wrap, while m_pos plus a large
        // count could. Nothing is written to value before the check, so a failed read leaves it as
        // it was.
        if (m_length - m_pos < sizeof(T)) return false;
        value = 0;
        // The lowest byte comes first: 39 30 gives 0x3039, which is 12345.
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

// The head of every body: a spare u16, then the user id.
bool ReadUser(CBodyReader& reader, DWORD& userId)
{
    WORD spare;
    return reader.Read(spare) && reader.Read(userId);
}

}  // namespace

bool PeekPlayerValuesUser(const BYTE* body, size_t length, DWORD& userId)
{
    CBodyReader reader(body, length);
    return ReadUser(reader, userId);
}

PlayerValuesStatus ReadPlayerValues(const BYTE* body, size_t length, const TAttributeTable& table,
                                    TPlayerValues& out)
{
    // Pairs are appended to out, which is not cleared here; a used one would keep its old values
    // in front.
    CBodyReader reader(body, length);
    if (!ReadUser(reader, out.userId)) return PlayerValuesStatus::NoUser;
    out.userRead = true;
    bool textPart = false;
    WORD id;
    // Fewer than two bytes left end the loop, and the packet counts as Complete.
    while (reader.Read(id)) {
        if (table.IsNumeric(id)) {
            if (textPart) break;  // the numbers come before the texts
            DWORD value;
            if (!reader.Read(value)) return PlayerValuesStatus::CutShort;
            out.numbers.emplace_back(id, value);
        } else if (table.IsText(id)) {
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
