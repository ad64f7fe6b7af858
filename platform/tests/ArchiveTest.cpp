/*
 * Pins the archive's byte format by comparing stored bytes with literal ones and reading them
 * back, and checks how a truncated input fails.
 */
#include <gtest/gtest.h>

#include "platform/Archive.h"
#include "platform/Exceptions.h"

namespace {

std::string Stored(const CString& s)
{
    std::string bytes;
    CArchive ar(bytes);
    ar << s;
    return bytes;
}

// The rows sit on both sides of each change of form: one byte up to 254, then FF and 16 bits, then
// FF FF FF and 32 bits. The last form already starts at 0xFFFE, since that 16-bit value marks wide
// text.
TEST(Archive, StringPrefixesFollowTheLength)
{
    struct Row {
        int length;
        std::string prefix;
    } rows[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {0xFFFD, "\xFF\xFD\xFF"},
        {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
    };
    for (const Row& row : rows) {
        const CString text('x', row.length);
        const std::string bytes = Stored(text);
        EXPECT_EQ(bytes.substr(0, row.prefix.size()), row.prefix) << row.length;
        EXPECT_EQ(bytes.size(), row.prefix.size() + static_cast<size_t>(row.length));
        CArchive in(bytes.data(), bytes.size());
        CString back;
        in >> back;
        EXPECT_EQ(back, text);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(Archive, ReadsTheWideForm)
{
    // 0xFF, 0xFFFE (wide marker), length 2, then UTF-16LE "中A".
    const std::string bytes("\xFF\xFE\xFF\x02\x2D\x4E\x41\x00", 8);
    CArchive in(bytes.data(), bytes.size());
    CString text;
    in >> text;
    // The literal is split because "\xD0A" would be read as one hexadecimal escape.
    EXPECT_EQ(text, "\xD6\xD0" "A");
}

TEST(Archive, CountsUseSixteenBitsThenThirtyTwo)
{
    std::string bytes;
    CArchive out(bytes);
    out.WriteCount(3);
    // 0x12345 does not fit in 16 bits, so FF FF comes first and the low-order byte leads the
    // 32-bit value.
    out.WriteCount(0x12345);
    EXPECT_EQ(bytes, std::string("\x03\x00\xFF\xFF\x45\x23\x01\x00", 8));
    CArchive in(bytes.data(), bytes.size());
    EXPECT_EQ(in.ReadCount(), 3u);
    EXPECT_EQ(in.ReadCount(), 0x12345u);
}

TEST(Archive, ReadingPastTheEndThrows)
{
    // The prefix promises five characters but only two follow.
    const std::string bytes("\x05" "ab", 3);
    CArchive in(bytes.data(), bytes.size());
    CString text;
    try {
        in >> text;
        FAIL() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        // Exceptions are thrown by pointer, so the catcher has to release them.
        e->Delete();
    }
}

}  // namespace
