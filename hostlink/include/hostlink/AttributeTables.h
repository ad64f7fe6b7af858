// The id tables with which each view reads the attribute packet (command 5): which ids of a
// packet the login view and the hall take as numbers and which as texts. The ids themselves, as
// the player object knows them, are named beside it (host/AttributeIds.h). Platform-free.
//   TAttributeTable, kLogonAttributeTable, kHallAttributeTable
#pragma once

#include <cstddef>

#include "platform/Types.h"

// Which ids of an attribute packet a view reads as numbers (a u32 value) and which as texts
// (a u16-length string); an id in neither is skipped with its four-byte value.
struct TAttributeTable {
    const WORD* numeric;
    size_t numericCount;
    const WORD* text;
    size_t textCount;

    bool IsNumeric(WORD id) const { return Contains(numeric, numericCount, id); }
    bool IsText(WORD id) const { return Contains(text, textCount, id); }

private:
    static bool Contains(const WORD* ids, size_t count, WORD id)
    {
        for (size_t i = 0; i < count; ++i)
            if (ids[i] == id) return true;
        return false;
    }
};

namespace attribute_tables {
// The hall's 16 numeric ids in the order the service lists them, and both views' 9 text ids.
inline constexpr WORD kHallNumeric[] = {11, 4, 5, 16, 12, 7, 8, 9, 21, 15, 80, 81, 85, 86, 87, 88};
// The login view stores two more numbers, 29 and 35.
inline constexpr WORD kLogonNumeric[] = {11, 4, 5, 16, 12, 7, 8, 9, 21, 15, 29, 35, 80, 81, 85, 86, 87, 88};
inline constexpr WORD kText[] = {10, 14, 27, 28, 20, 23, 26, 24, 32};
}  // namespace attribute_tables

inline constexpr TAttributeTable kHallAttributeTable = {
    attribute_tables::kHallNumeric, sizeof attribute_tables::kHallNumeric / sizeof(WORD),
    attribute_tables::kText, sizeof attribute_tables::kText / sizeof(WORD)};
inline constexpr TAttributeTable kLogonAttributeTable = {
    attribute_tables::kLogonNumeric, sizeof attribute_tables::kLogonNumeric / sizeof(WORD),
    attribute_tables::kText, sizeof attribute_tables::kText / sizeof(WORD)};
