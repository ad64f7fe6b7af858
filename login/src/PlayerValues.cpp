/*
 * Decodes a binary body into calls on a sink while it reads. ReadPlayerValues pulls fields through
 * a CBodyReader, and the id table lookups decide how the bytes after each id are parsed. Pairs may
 * come in any order, and nothing is buffered, so values reach the sink before a later failure is
 * known.
 */
#include "PlayerValues.h"

#include <cstring>

namespace {

const WORD kNumericIds[] = {11, 4, 5, 16, 12, 7, 8, 9, 21, 15, 29, 35, 80, 81, 85, 86, 87, 88};
const WORD kTextIds[] = {10, 14, 27, 28, 20, 23, 26, 24, 32};

template <size_t N>
bool Contains(const WORD (&ids)[N], WORD id)
{
    for (WORD known : ids)
        if (known == id) return true;
    return false;
}

// A little-endian reader over the body that never reads past its end.
class CBodyReader {
public:
    CBodyReader(const BYTE* data, size_t length) : m_data(data), m_length(length) {}
    bool AtEnd() const { return m_pos >= m_length; }
    template <typename T>
    bool Read(T& value)
    {
        // The subtraction cannot wrap because m_pos stays at or below m_length. With 3 bytes left
        // a DWORD read fails and leaves the position as it was.
        if (m_length - m_pos < sizeof(T)) return false;
        value = 0;
        // Built byte by byte, so host byte order and alignment do not matter: 0x34, 0x12 gives
        // 0x1234.
        for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(m_data[m_pos + i]) << (8 * i));
        m_pos += sizeof(T);
        return true;
    }
    bool Take(size_t count, const char*& bytes)
    {
        if (m_length - m_pos < count) return false;
        // Points into the body itself, so it is good only as long as the caller's buffer.
        bytes = reinterpret_cast<const char*>(m_data + m_pos);
        m_pos += count;
        return true;
    }

private:
    const BYTE* m_data;
    size_t m_length;
    size_t m_pos = 0;
};

}  // namespace

bool IsLogonNumericId(WORD id) { return Contains(kNumericIds, id); }
bool IsLogonTextId(WORD id) { return Contains(kTextIds, id); }

bool ReadPlayerValues(const BYTE* body, size_t length, IPlayerValueSink& sink)
{
    CBodyReader reader(body, body ? length : 0);
    WORD spare;
    DWORD userId;
    if (!reader.Read(spare) || !reader.Read(userId)) return false;
    sink.OnUser(userId);
    while (!reader.AtEnd()) {
        WORD id;
        if (!reader.Read(id)) return false;
        if (IsLogonTextId(id)) {
            WORD size;
            const char* text;
            if (!reader.Read(size) || !reader.Take(size, text)) return false;
            sink.OnText(id, text, size);
            continue;
        }
        DWORD value;
        if (!reader.Read(value)) return false;
        if (IsLogonNumericId(id)) sink.OnNumber(id, value);
    }
    return true;
}
