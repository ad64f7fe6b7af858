// What the reader does with a text attribute whose value points where nothing may be read: the
// side panels take the player object from a caller outside the system, and no value it holds
// may end the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "host/PlayerReader.h"
#include "testsupport/FakePlayer.h"

namespace {

// Two pages: the first readable and filled with 'a' (no terminator), the second not readable.
class CTwoPages {
public:
    CTwoPages()
    {
        SYSTEM_INFO info{};
        ::GetSystemInfo(&info);
        m_page = info.dwPageSize;
        m_base = static_cast<char*>(::VirtualAlloc(nullptr, 2 * m_page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        std::memset(m_base, 'a', m_page);
        DWORD old = 0;
        ::VirtualProtect(m_base + m_page, m_page, PAGE_NOACCESS, &old);
    }
    ~CTwoPages() { ::VirtualFree(m_base, 0, MEM_RELEASE); }
    char* Readable() const { return m_base; }
    char* NoAccess() const { return m_base + m_page; }
    size_t Page() const { return m_page; }

private:
    char* m_base = nullptr;
    size_t m_page = 0;
};

TEST(PlayerReaderWin, TextsThatCannotBeReadAreNoTexts)
{
    CTwoPages pages;
    ASSERT_NE(nullptr, pages.Readable());
    char* reserved = static_cast<char*>(::VirtualAlloc(nullptr, 65536, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(nullptr, reserved);

    CFakePlayer player;
    const struct {
        const char* label;
        DWORD_PTR value;
        int length;
    } rows[] = {
        {"a no-access page", reinterpret_cast<DWORD_PTR>(pages.NoAccess()), 0},
        {"reserved, not committed", reinterpret_cast<DWORD_PTR>(reserved), 0},
        {"a text that runs into a no-access page", reinterpret_cast<DWORD_PTR>(pages.NoAccess() - 10), 10},
        {"past the cap before the no-access page", reinterpret_cast<DWORD_PTR>(pages.Readable()),
         static_cast<int>(pages.Page() < kPlayerTextCap ? pages.Page() : kPlayerTextCap)},
    };
    for (const auto& row : rows) {
        player.SetValue(UA_LEVEL_NAME, row.value);
        EXPECT_EQ(row.length, PlayerText(&player, UA_LEVEL_NAME).GetLength()) << row.label;
    }
    ::VirtualFree(reserved, 0, MEM_RELEASE);
}

}  // namespace
