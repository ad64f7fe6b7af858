/*
 * Checks CBuffer, a growing block of bytes that is filled at the end and consumed from the front.
 * The tests read its public pointer, length and capacity directly, because when the block grows,
 * shrinks or stays is part of what is promised. Most cases are tables of rows, each run on a fresh
 * buffer and named through SCOPED_TRACE. The later tests cover reading lines and strings, where
 * bytes are converted from a given code page into the program's GBK text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/Buffer.h"
#include "platform/Exceptions.h"

namespace {

// An empty buffer may have no block at all, so the pointer is used only when the length is not 0.
std::string Content(const CBuffer& b)
{
    return b.m_dwLength ? std::string(reinterpret_cast<const char*>(b.m_pData), b.m_dwLength) : std::string();
}

// Takes the size from the string, so zero bytes inside it are added too.
void Fill(CBuffer& b, const std::string& bytes) { b.Add(bytes.data(), static_cast<DWORD>(bytes.size())); }

TEST(Buffer, GrowsInWholeKilobytes)
{
    CBuffer b;
    EXPECT_EQ(b.m_pData, nullptr);
    const std::vector<BYTE> kilo(1024, 'x');
    b.Add("a", 1);
    EXPECT_EQ(b.m_dwCapacity, 1024u);
    b.Add(kilo.data(), 1023);
    EXPECT_EQ(b.m_dwCapacity, 1024u);  // exactly full
    b.Add("b", 1);
    EXPECT_EQ(b.m_dwCapacity, 2048u);
    // The length goes from 1025 to 2049, one byte more than two kilobytes, so the capacity becomes
    // three.
    b.Add(kilo.data(), 1024);
    EXPECT_EQ(b.m_dwLength, 2049u);
    EXPECT_EQ(b.m_dwCapacity, 3072u);
    EXPECT_EQ(b.m_pData[0], 'a');
    EXPECT_EQ(b.m_pData[1024], 'b');
}

// Add moves the content into a block of 256 KiB when the present one is above 512 KiB and the
// bytes needed, those kept plus those added, are below 256 KiB. Both limits are exclusive.
TEST(Buffer, ShrinksBackOnlyFromALargeBlockHoldingLittle)
{
    struct Row {
        const char* label;
        DWORD grownTo;   // bytes added, then removed down to `kept`
        DWORD kept;
        DWORD added;
        DWORD capacity;  // expected afterwards
    };
    // 0x80001 bytes round up to a capacity of 0x80400, just over the first limit. For the second
    // limit, keeping 0x40000 - 11 and adding 10 needs 0x3FFFF bytes, one below it.
    const Row rows[] = {
        {"1 MiB holding 10, add 10", 0x100000, 10, 10, 0x40000},
        {"512 KiB is not above the limit", 0x80000, 10, 10, 0x80000},
        {"just above 512 KiB", 0x80001, 10, 10, 0x40000},
        {"needed exactly 256 KiB stays", 0x100000, 0x40000 - 10, 10, 0x100000},
        {"needed just below 256 KiB shrinks", 0x100000, 0x40000 - 11, 10, 0x40000},
        {"adding nothing still shrinks", 0x100000, 10, 0, 0x40000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<BYTE> bytes(row.grownTo);
        // The pattern repeats after 251 bytes, which does not divide 1024, so content displaced by
        // one kilobyte would not compare equal.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i % 251);
        CBuffer b;
        b.Add(bytes.data(), row.grownTo);
        // Remove takes bytes from the front, so what stays is the end of the source; the
        // comparison below starts at grownTo - kept for that reason.
        b.Remove(row.grownTo - row.kept);
        // One byte more than needed, so the vector has a block to point to even when nothing is
        // added.
        const std::vector<BYTE> more(row.added + 1, 0xEE);
        b.Add(more.data(), row.added);
        EXPECT_EQ(b.m_dwCapacity, row.capacity);
        ASSERT_EQ(b.m_dwLength, row.kept + row.added);
        // The content survives the move into the smaller block.
        EXPECT_EQ(0, std::memcmp(b.m_pData, bytes.data() + (row.grownTo - row.kept), row.kept));
        if (row.added) {
            EXPECT_EQ(b.m_pData[b.m_dwLength - 1], 0xEE);
        }
    }
}

// The argument is the free room wanted behind the content, not a total size.
TEST(Buffer, EnsureBufferMakesRoomAndNeverShrinks)
{
    CBuffer b;
    b.EnsureBuffer(0);
    EXPECT_EQ(b.m_dwCapacity, 0u);
    b.EnsureBuffer(1);
    EXPECT_EQ(b.m_dwCapacity, 1024u);
    EXPECT_EQ(b.m_dwLength, 0u);
    Fill(b, std::string(1000, 'z'));
    b.EnsureBuffer(24);  // free room is exactly 24
    EXPECT_EQ(b.m_dwCapacity, 1024u);
    // 1000 bytes held plus 25 make 1025, one more than the block has.
    b.EnsureBuffer(25);
    EXPECT_EQ(b.m_dwCapacity, 2048u);

    CBuffer big;
    big.EnsureBuffer(0x100000);
    EXPECT_EQ(big.m_dwCapacity, 0x100000u);
    // So little content in a block of 1 MiB would make Add shrink it; this call must leave it as
    // it is.
    big.EnsureBuffer(1);
    big.AddReversed("ab", 2);  // goes through EnsureBuffer, so no shrink either
    EXPECT_EQ(big.m_dwCapacity, 0x100000u);
    EXPECT_EQ(Content(big), "ba");
}

// Growth that would need a block of 4 GiB or more must be refused before anything is written:
// rounding 0xFFFFFC01 up to a kilobyte wraps a 32-bit capacity to 0.
TEST(Buffer, GrowthPast32BitsIsRefusedAndLeavesTheBufferAlone)
{
    struct Row {
        const char* label;
        DWORD length;
        DWORD n;
    };
    // In 32 bits the second sum wraps to 0 and the third, 16 + 0xFFFFFFFF, to 15, which would seem
    // to fit into the 16 bytes held.
    const Row rows[] = {
        {"rounding wraps to 0", 0xFFFFFC00, 1},
        {"length plus n wraps", 0xFFFFFFFF, 1},
        {"n alone too large", 16, 0xFFFFFFFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row is tried with the three calls that can make the block grow.
        for (int op = 0; op < 3; ++op) {
            CBuffer b;
            // A small real block passed off as a full huge one: any write would overrun it.
            BYTE* block = static_cast<BYTE*>(std::malloc(16));
            b.m_pData = block;
            b.m_dwLength = b.m_dwCapacity = row.length;
            const char source[4] = "abc";
            bool thrown = false;
            try {
                if (op == 0) b.Add(source, row.n);
                if (op == 1) b.Insert(0, source, row.n);
                if (op == 2) b.EnsureBuffer(row.n);
            } catch (CMemoryException* e) {
                thrown = true;
                e->Delete();
            }
            EXPECT_TRUE(thrown) << "operation " << op;
            EXPECT_EQ(b.m_pData, block);
            EXPECT_EQ(b.m_dwLength, row.length);
            EXPECT_EQ(b.m_dwCapacity, row.length);
            // The fields must describe the real block of 16 bytes again before the buffer is
            // destroyed.
            b.m_dwLength = 0;
            b.m_dwCapacity = 16;
        }
    }
}

TEST(Buffer, InsertAndPrefix)
{
    CBuffer b;
    Fill(b, "held");
    b.Insert(2, "XY", 2);
    EXPECT_EQ(Content(b), "heXYld");
    // A position equal to the length is valid and appends.
    b.Insert(6, "!", 1);
    EXPECT_EQ(Content(b), "heXYld!");
    b.Prefix(">> ");
    EXPECT_EQ(Content(b), ">> heXYld!");
    b.Prefix(nullptr);
    b.Prefix("");
    EXPECT_EQ(Content(b), ">> heXYld!");

    // Past the length nothing changes, not even the block.
    const DWORD capacity = b.m_dwCapacity;
    b.Insert(b.m_dwLength + 1, "zz", 2);
    EXPECT_EQ(Content(b), ">> heXYld!");
    EXPECT_EQ(b.m_dwCapacity, capacity);
    // With nothing held, position 1 is already past the end, so no block is allocated either.
    CBuffer empty;
    empty.Insert(1, "zz", 2);
    EXPECT_EQ(empty.m_pData, nullptr);
    EXPECT_EQ(empty.m_dwLength, 0u);
}

// The source may be this buffer's own block, which the growth moves (caught by ASan).
TEST(Buffer, AddingItsOwnBytesSurvivesGrowth)
{
    CBuffer b;
    // 1024 bytes fill the first kilobyte exactly, which forces the next Add to move the block
    // while it still reads from it.
    Fill(b, std::string(1023, 'q') + "E");
    ASSERT_EQ(b.m_dwCapacity, b.m_dwLength);
    b.Add(b.m_pData, b.m_dwLength);
    EXPECT_EQ(Content(b), std::string(1023, 'q') + "E" + std::string(1023, 'q') + "E");
    b.Clear();
    Fill(b, "abcdef");
    // The source "def" lies behind the insertion point, so making room shifts it by three. What is
    // inserted must be the bytes as they were before the shift.
    b.Insert(1, b.m_pData + 3, 3);
    EXPECT_EQ(Content(b), "adefbcdef");
    b.AddReversed(b.m_pData, 3);
    EXPECT_EQ(Content(b), "adefbcdefeda");
}

// Asking for more than is held removes nothing, rather than all there is. The capacity stays the
// same even when the buffer becomes empty.
TEST(Buffer, RemoveDropsFromTheFrontOrNothing)
{
    struct Row {
        DWORD n;
        const char* left;
    };
    const Row rows[] = {{0, "abcdef"}, {7, "abcdef"}, {0xFFFFFFFF, "abcdef"}, {2, "cdef"}, {6, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        CBuffer b;
        Fill(b, "abcdef");
        b.Remove(row.n);
        EXPECT_EQ(Content(b), row.left);
        EXPECT_EQ(b.m_dwCapacity, 1024u);
    }
    CBuffer b;
    Fill(b, "abc");
    b.Clear();
    EXPECT_EQ(b.m_dwLength, 0u);
    EXPECT_EQ(b.m_dwCapacity, 1024u);
    EXPECT_NE(b.m_pData, nullptr);
}

// The number wanted is limited to what the source holds, and the number copied is returned. With
// peek set the source keeps its bytes, otherwise they are removed from its front.
TEST(Buffer, AddBufferPeeksOrMoves)
{
    struct Row {
        DWORD n;
        BOOL peek;
        DWORD count;
        const char* dst;
        const char* src;
    };
    const Row rows[] = {
        {0xFFFFFFFF, FALSE, 5, "<hello", ""},
        {0xFFFFFFFF, TRUE, 5, "<hello", "hello"},
        {3, FALSE, 3, "<hel", "lo"},
        {3, TRUE, 3, "<hel", "hello"},
        {100, FALSE, 5, "<hello", ""},
        {0, FALSE, 0, "<", "hello"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.n << " peek " << row.peek);
        CBuffer src, dst;
        Fill(src, "hello");
        Fill(dst, "<");
        EXPECT_EQ(dst.AddBuffer(&src, row.n, row.peek), row.count);
        EXPECT_EQ(Content(dst), row.dst);
        EXPECT_EQ(Content(src), row.src);
    }
    CBuffer dst;
    EXPECT_EQ(dst.AddBuffer(nullptr, 4, FALSE), 0u);
}

// A request for more than is held fails and takes nothing, so a caller can try again once more
// bytes have arrived.
TEST(Buffer, ReadTakesExactlyWhatIsAskedOrNothing)
{
    CBuffer b;
    Fill(b, "abcdef");
    char out[8] = {};
    EXPECT_FALSE(b.Read(out, 7));
    EXPECT_EQ(Content(b), "abcdef");
    EXPECT_TRUE(b.Read(out, 4));
    EXPECT_STREQ(out, "abcd");
    EXPECT_EQ(Content(b), "ef");
    EXPECT_TRUE(b.Read(out, 0));
    EXPECT_TRUE(b.Read(out, 2));
    EXPECT_EQ(b.m_dwLength, 0u);
}

TEST(Buffer, ReadLineCutsAtTheLineFeedAndTheLastCarriageReturn)
{
    struct Row {
        const char* label;
        std::string bytes;
        BOOL ok;
        std::string line;
        std::string left;
    };
    // The line ends at the first line feed, and its text at the last carriage return before that.
    // In "ab\rcd\n" the "cd" is therefore in neither the line nor the rest, as everything up to
    // the line feed is removed.
    const Row rows[] = {
        {"CR LF", "ab\r\ncd", TRUE, "ab", "cd"},
        {"CR inside", "a\rb\r\n", TRUE, "a\rb", ""},
        {"bare LF", "x\ny\n", TRUE, "x", "y\n"},
        {"empty line", "\n", TRUE, "", ""},
        {"CR then text", "ab\rcd\n", TRUE, "ab", ""},
        {"no line feed", "abc", FALSE, "", "abc"},
        {"CR without LF", "abc\r", FALSE, "", "abc\r"},
        {"nothing held", "", FALSE, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        for (BOOL peek : {FALSE, TRUE}) {
            CBuffer b;
            Fill(b, row.bytes);
            // Old text in the result shows that a failed read empties it instead of leaving it
            // alone.
            CString line = "stale";
            EXPECT_EQ(b.ReadLine(line, CP_ACP, peek), row.ok);
            EXPECT_EQ(line.str(), row.line);
            EXPECT_EQ(Content(b), peek ? row.bytes : row.left);
        }
    }
}

TEST(Buffer, TextIsDecodedFromTheGivenCodePageIntoGbk)
{
    // "中文" as UTF-8 bytes and as GBK bytes; the program's text is GBK.
    const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87";
    const std::string gbk = "\xD6\xD0\xCE\xC4";
    ASSERT_EQ(std::string("中文"), gbk);  // sources are compiled to GBK

    CBuffer b;
    Fill(b, utf8 + "\r\n" + gbk + "\n");
    CString line;
    ASSERT_TRUE(b.ReadLine(line, CP_UTF8, FALSE));
    EXPECT_EQ(line.str(), gbk);
    ASSERT_TRUE(b.ReadLine(line, 936, FALSE));
    EXPECT_EQ(line.str(), gbk);

    Fill(b, utf8 + "tail");
    // The number counts bytes in the buffer, not characters: six UTF-8 bytes are two characters
    // and become four GBK bytes.
    EXPECT_EQ(b.ReadString(6, CP_UTF8).str(), gbk);
    EXPECT_EQ(Content(b), "tail");
    // Added behind the "tail" that is still held, so the next two reads return that first and the
    // GBK bytes second.
    Fill(b, gbk);
    EXPECT_EQ(b.ReadString(4, CP_ACP).str(), "tail");
    EXPECT_EQ(b.ReadString(4, 936).str(), gbk);
    EXPECT_EQ(b.m_dwLength, 0u);

    // Asking for more than is held gives it all and, as documented, keeps it.
    Fill(b, utf8);
    EXPECT_EQ(b.ReadString(100, CP_UTF8).str(), gbk);
    EXPECT_EQ(Content(b), utf8);
    CBuffer empty;
    EXPECT_TRUE(empty.ReadString(3, CP_ACP).IsEmpty());
}

TEST(Buffer, PrintWritesTextWithoutItsTerminator)
{
    CBuffer b;
    b.Print("GET ");
    b.Print(static_cast<const char*>(nullptr));
    // The same character is written as three bytes in UTF-8 and as two in code page 936. Null and
    // empty texts add nothing.
    b.Print(L"\x4E2D", CP_UTF8);
    b.Print(L"\x4E2D", 936);
    b.Print(static_cast<const wchar_t*>(nullptr), CP_UTF8);
    b.Print(L"", CP_UTF8);
    EXPECT_EQ(Content(b), "GET \xE4\xB8\xAD\xD6\xD0");
}

TEST(Buffer, StartsWithComparesAsCStrings)
{
    struct Row {
        const char* label;
        std::string held;
        std::string prefix;
        DWORD n;
        BOOL match;
    };
    // A zero byte at the same place in both ends the comparison, so X and Y are never compared.
    // "GE" with n = 3 fails because only two bytes are held, although the texts are equal.
    const Row rows[] = {
        {"request line", "GET / HTTP/1.1", "GET ", 4, TRUE},
        {"differs", "POST /", "GET ", 4, FALSE},
        {"too few bytes", "GE", "GE", 3, FALSE},
        {"whole content", "GET ", "GET ", 4, TRUE},
        {"0 byte in both ends the comparison", std::string("A\0X", 3), std::string("A\0Y", 3), 3, TRUE},
        {"0 byte in one only", std::string("AB", 2), std::string("A\0", 2), 2, FALSE},
        {"nothing to compare", "abc", "", 0, TRUE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        for (BOOL remove : {FALSE, TRUE}) {
            CBuffer b;
            Fill(b, row.held);
            // A match with remove set takes away all n bytes, including those behind a zero byte
            // that were not compared. Without a match nothing is removed.
            EXPECT_EQ(b.StartsWith(row.prefix.c_str(), row.n, remove), row.match);
            EXPECT_EQ(Content(b), row.match && remove ? row.held.substr(row.n) : row.held);
        }
    }
}

TEST(Buffer, ReversedBytes)
{
    const BYTE src[] = {1, 2, 3, 4, 5};
    BYTE dst[5] = {};
    CBuffer::ReverseBuffer(src, dst, 5);
    EXPECT_EQ(std::vector<BYTE>(dst, dst + 5), (std::vector<BYTE>{5, 4, 3, 2, 1}));
    CBuffer::ReverseBuffer(dst, dst, 5);  // in place
    EXPECT_EQ(std::vector<BYTE>(dst, dst + 5), (std::vector<BYTE>{1, 2, 3, 4, 5}));
    BYTE shifted[6] = {1, 2, 3, 4, 5, 0};
    // The target starts one byte into the source. Byte 0 is outside the target and keeps its 1,
    // and the five bytes after it must come from the source as it was before the first write.
    CBuffer::ReverseBuffer(shifted, shifted + 1, 5);  // overlapping
    EXPECT_EQ(std::vector<BYTE>(shifted, shifted + 6), (std::vector<BYTE>{1, 5, 4, 3, 2, 1}));

    CBuffer b;
    b.Add("<", 1);
    b.AddReversed("\x01\x02\x03\x04", 4);
    EXPECT_EQ(Content(b), "<\x04\x03\x02\x01");
}

}  // namespace
