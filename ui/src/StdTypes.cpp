/*
 * Implements string formatting with resource tokens, a growable pointer array and a string-keyed
 * hash. Format and ProcessResourceTokens both expand "%{id}" through ReplaceResourceTokens,
 * passing the port's string loader; tests can pass another. The array and the hash store bare
 * pointers and never delete what those point to, so ownership stays with the caller.
 */
#include <cctype>
#include <cstdio>

#include "Port.h"
#include "platform/Gbk.h"
#include "ui/UIStd.h"

void CStdString::Format(const char* format, ...)
{
    // Tokens are expanded before formatting, so conversions inside a loaded string take arguments
    // as well.
    const CStdString expanded = ReplaceResourceTokens(format, &uiport::LoadStringResource);
    // Formatted with room past the 1024-character limit, so the cut can see the character
    // that straddles it.
    char buffer[1030];
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int written = std::vsnprintf(buffer, sizeof buffer, expanded.GetString(), args);
#pragma GCC diagnostic pop
    va_end(args);
    if (written < 0) written = 0;
    // vsnprintf returns the length the full text would have had, which can exceed what the buffer
    // holds; 1029 characters is the most it can contain.
    if (written > static_cast<int>(sizeof buffer) - 1) written = static_cast<int>(sizeof buffer) - 1;
    *this = CStdString(buffer, platform::SafeCut(buffer, written, 1024));
}

void CStdString::ProcessResourceTokens()
{
    *this = ReplaceResourceTokens(GetString(), &uiport::LoadStringResource);
}

// Loaded text is appended without being scanned again. A malformed token is copied as it stands,
// and null text gives an empty string.
CStdString CStdString::ReplaceResourceTokens(const char* text, CStdString (*load)(UINT id))
{
    CStdString result;
    if (!text) return result;
    const char* p = text;
    while (*p) {
        if (p[0] == '%' && p[1] == '{' && std::isdigit(static_cast<unsigned char>(p[2]))) {
            const char* q = p + 2;
            UINT id = 0;
            bool tooLong = false;
            while (std::isdigit(static_cast<unsigned char>(*q))) {
                // The flag stays set once raised, so later digits may wrap the unsigned id without
                // the token being accepted.
                if (id > 0xFFFFFFu / 10) tooLong = true;  // ids are 16-bit; bound the digits
                id = id * 10 + static_cast<UINT>(*q - '0');
                ++q;
            }
            if (*q == '}' && !tooLong) {
                result += load(id);
                p = q + 1;
                continue;
            }
        }
        // Just one character is copied before scanning resumes, so in "%%{12}" the second percent
        // sign still opens a token.
        result += *p;
        ++p;
    }
    return result;
}

bool CStdPtrArray::Add(void* item)
{
    if (m_items.capacity() == 0) m_items.reserve(11);
    if (m_items.size() == m_items.capacity()) m_items.reserve(m_items.capacity() * 2);
    m_items.push_back(item);
    return true;
}

bool CStdPtrArray::InsertAt(int index, void* item)
{
    // An index equal to the size is allowed and appends.
    if (index < 0 || index > GetSize()) return false;
    if (m_items.capacity() == 0) m_items.reserve(11);
    if (m_items.size() == m_items.capacity()) m_items.reserve(m_items.capacity() * 2);
    m_items.insert(m_items.begin() + index, item);
    return true;
}

bool CStdPtrArray::Remove(int index)
{
    if (index < 0 || index >= GetSize()) return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

int CStdPtrArray::Find(const void* item) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_items[static_cast<size_t>(i)] == item) return i;
    return -1;
}

void* CStdPtrArray::GetAt(int index) const
{
    if (index < 0 || index >= GetSize()) return nullptr;
    return m_items[static_cast<size_t>(index)];
}

UINT CStdStringHash::HashKey(const char* key)
{
    UINT h = 0;
    size_t length = 0;
    while (key[length]) ++length;
    // Runs from the last byte to the first, sign-extending each: "ab" gives 98 * 33 + 97 = 3331.
    for (size_t i = length; i-- > 0;) h = h * 33 + static_cast<UINT>(static_cast<int>(static_cast<signed char>(key[i])));
    return h;
}

bool CStdStringHash::Insert(const char* key, void* value)
{
    if (!key) return false;
    auto& bucket = m_buckets[HashKey(key) % kBuckets];
    // A duplicate key is refused and the first value stays.
    for (const Item& item : bucket)
        if (item.key == key) return false;
    bucket.push_back(Item{CStdString(key), value});
    ++m_count;
    return true;
}

void* CStdStringHash::Find(const char* key) const
{
    if (!key) return nullptr;
    for (const Item& item : m_buckets[HashKey(key) % kBuckets])
        if (item.key == key) return item.value;
    // Null also comes back for a key stored with a null value.
    return nullptr;
}

bool CStdStringHash::Remove(const char* key)
{
    if (!key) return false;
    auto& bucket = m_buckets[HashKey(key) % kBuckets];
    for (auto it = bucket.begin(); it != bucket.end(); ++it) {
        if (it->key == key) {
            bucket.erase(it);
            --m_count;
            // Return at once, since the erase invalidated the iterator.
            return true;
        }
    }
    return false;
}

void CStdStringHash::RemoveAll()
{
    for (auto& bucket : m_buckets) bucket.clear();
    m_count = 0;
}
