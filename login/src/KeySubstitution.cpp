/*
 * Shifts letters and digits by k places on their way into the password edit and back again for the
 * dialog. ShouldSubstituteKey picks the events, SubstituteVirtualKey gives the new key, and
 * CPasswordShadow repeats the edit's changes, turning the flagged characters back. Both directions
 * need the same k.
 */
#include "KeySubstitution.h"

namespace {

bool IsLetterKey(DWORD vk) { return vk >= 'A' && vk <= 'Z'; }
bool IsDigitKey(DWORD vk) { return vk >= '0' && vk <= '9'; }
bool IsNumpadDigitKey(DWORD vk) { return vk >= 0x60 && vk <= 0x69; }

char Rotate(char c, char base, int count, int by)
{
    // Adding count a second time keeps the result from going negative: 'A' moved by -3 gives (-3 +
    // 26) % 26 = 23, which is 'X'.
    return static_cast<char>(base + ((c - base + by) % count + count) % count);
}

}  // namespace

bool ShouldSubstituteKey(const TKeyEventFacts& facts)
{
    if (!((facts.action && facts.keyDown) || facts.sysKeyDown)) return false;
    if (facts.vk == 0x5B || facts.vk == 0x5C) return false;
    if (facts.winOrCtrlHeld || facts.altFlag) return false;
    if (facts.vk < 0x20 || facts.injected || !facts.passwordFocused) return false;
    return IsLetterKey(facts.vk) || (IsDigitKey(facts.vk) && !facts.shiftHeld) || IsNumpadDigitKey(facts.vk);
}

DWORD SubstituteVirtualKey(DWORD vk, int k)
{
    // 0x60 to 0x69 become '0' to '9', so number-pad 7 with k = 5 ends as '2'.
    if (IsNumpadDigitKey(vk)) vk -= 0x30;
    if (IsLetterKey(vk)) return static_cast<BYTE>(Rotate(static_cast<char>(vk), 'A', 26, k));
    if (IsDigitKey(vk)) return static_cast<BYTE>(Rotate(static_cast<char>(vk), '0', 10, k));
    return vk;
}

char UnshiftPasswordChar(char c, int k)
{
    if (c >= 'A' && c <= 'Z') return Rotate(c, 'A', 26, -k);
    if (c >= 'a' && c <= 'z') return Rotate(c, 'a', 26, -k);
    if (c >= '0' && c <= '9') return Rotate(c, '0', 10, -k);
    return c;
}

void CPasswordShadow::Replace(size_t start, size_t end, const std::string& inserted,
                              const std::string& substitutedFlags, int k)
{
    if (start > m_text.size()) start = m_text.size();
    if (end > m_text.size()) end = m_text.size();
    if (end < start) end = start;
    std::string real;
    real.reserve(inserted.size());
    for (size_t i = 0; i < inserted.size(); ++i) {
        bool substituted = i < substitutedFlags.size() && substitutedFlags[i] != 0;
        real += substituted ? UnshiftPasswordChar(inserted[i], k) : inserted[i];
    }
    m_text.replace(start, end - start, real);
}
