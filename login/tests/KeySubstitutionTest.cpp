/*
 * Checks the rules by which key presses in a password edit are swapped for shifted ones and turned
 * back. The first test covers which key events qualify, the second the shift by k and its inverse,
 * and the third the shadow text that rebuilds the real password from mixed input.
 */
#include "KeySubstitution.h"

#include <gtest/gtest.h>

namespace {

// A plain key press in the focused password edit; each case below then changes what it is about.
TKeyEventFacts KeyDown(DWORD vk)
{
    TKeyEventFacts facts;
    facts.keyDown = true;
    facts.vk = vk;
    facts.passwordFocused = true;
    return facts;
}

TEST(KeySubstitution, OnlyPlainLettersAndDigitsInThePasswordEditAreReplaced)
{
    struct Row {
        const char* label;
        TKeyEventFacts facts;
        bool substituted;
    } rows[] = {
        {"letter", KeyDown('A'), true},
        {"top-row digit", KeyDown('7'), true},
        {"number-pad digit", KeyDown(0x67), true},
        {"space", KeyDown(0x20), false},
        {"below space", KeyDown(0x10), false},
        {"left Windows key", KeyDown(0x5B), false},
        {"right Windows key", KeyDown(0x5C), false},
        {"punctuation", KeyDown(0xBA), false},
    };
    for (const Row& row : rows) EXPECT_EQ(row.substituted, ShouldSubstituteKey(row.facts)) << row.label;

    // Shift+1 types a punctuation mark rather than a digit, while Shift+Z still types a letter, so
    // only the first is left alone.
    TKeyEventFacts facts = KeyDown('1');
    facts.shiftHeld = true;
    EXPECT_FALSE(ShouldSubstituteKey(facts)) << "Shift+1";
    facts = KeyDown('Z');
    facts.shiftHeld = true;
    EXPECT_TRUE(ShouldSubstituteKey(facts)) << "Shift+Z";
    facts = KeyDown('V');
    facts.winOrCtrlHeld = true;
    EXPECT_FALSE(ShouldSubstituteKey(facts)) << "Ctrl+V";
    facts = KeyDown('F');
    facts.altFlag = true;
    EXPECT_FALSE(ShouldSubstituteKey(facts)) << "Alt+F";
    facts = KeyDown('A');
    facts.injected = true;
    EXPECT_FALSE(ShouldSubstituteKey(facts)) << "injected";
    facts = KeyDown('A');
    facts.passwordFocused = false;
    EXPECT_FALSE(ShouldSubstituteKey(facts)) << "another window";
    facts = KeyDown('A');
    facts.keyDown = false;
    EXPECT_FALSE(ShouldSubstituteKey(facts)) << "key-up";
    // Builds on the case before: keyDown is still false, so the system key-down alone must qualify
    // the event.
    facts.sysKeyDown = true;
    EXPECT_TRUE(ShouldSubstituteKey(facts)) << "system key-down without Alt";
    facts = KeyDown('A');
    facts.action = false;
    EXPECT_FALSE(ShouldSubstituteKey(facts)) << "not HC_ACTION";
}

TEST(KeySubstitution, KeysMoveAndTurnBackWithTheShift)
{
    // k = 3: A gives D, Shift+Z gives C, 7 gives 0, number-pad 7 gives 0.
    EXPECT_EQ(DWORD('D'), SubstituteVirtualKey('A', 3));
    EXPECT_EQ(DWORD('C'), SubstituteVirtualKey('Z', 3));
    EXPECT_EQ(DWORD('0'), SubstituteVirtualKey('7', 3));
    // The number-pad code comes back as the top-row digit: 7 + 3 = 10 wraps to 0.
    EXPECT_EQ(DWORD('0'), SubstituteVirtualKey(0x67, 3));
    EXPECT_EQ(DWORD('Q'), SubstituteVirtualKey('Q', 0));
    EXPECT_EQ('a', UnshiftPasswordChar('d', 3));
    // C is letter 2, and 2 - 3 wraps to 25, Z; the case is kept.
    EXPECT_EQ('Z', UnshiftPasswordChar('C', 3));
    EXPECT_EQ('7', UnshiftPasswordChar('0', 3));
    EXPECT_EQ('!', UnshiftPasswordChar('!', 3));
    // Both ends of each range are used, so the wrap is met for every k above 0: with k = 6, 9
    // gives 5 and turns back to 9.
    for (int k = 0; k <= 6; ++k)
        for (char c : std::string("AZaz09")) {
            char typed = c;
            // Virtual keys have no case, so a small letter is sent as its capital and the result
            // is made small again below.
            DWORD vk = (c >= 'a' && c <= 'z') ? DWORD(c - 'a' + 'A') : DWORD(c);
            char shown = char(SubstituteVirtualKey(vk, k));
            if (c >= 'a' && c <= 'z') shown = char(shown - 'A' + 'a');
            EXPECT_EQ(typed, UnshiftPasswordChar(shown, k)) << "k=" << k << " " << c;
        }
}

TEST(KeySubstitution, ShadowKeepsRealCharactersOfMixedInput)
{
    const int k = 3;
    CPasswordShadow shadow;
    // The flags run parallel to the text: 1 marks a substituted character to be turned back by k,
    // 0 one to be kept as it is. The steps that follow build on the same shadow.
    shadow.Replace(0, 0, "dC0", std::string("\1\1\1", 3), k);  // typed a, Z, 7
    EXPECT_EQ("aZ7", shadow.Text());
    // The length is given because a literal starting with a zero byte would otherwise make an
    // empty string. Flagged 1, the x would become u.
    shadow.Replace(3, 3, "x", std::string("\0", 1), k);  // one soft-keyboard character
    EXPECT_EQ("aZ7x", shadow.Text());
    shadow.Replace(4, 4, "Pw9!", std::string(4, '\0'), k);  // pasted
    EXPECT_EQ("aZ7xPw9!", shadow.Text());
    shadow.Replace(7, 8, "", "", k);  // back-space
    EXPECT_EQ("aZ7xPw9", shadow.Text());
    // The end position is exclusive: 1 to 3 covers Z7, and e turns back to b.
    shadow.Replace(1, 3, "e", std::string("\1", 1), k);  // a selection typed over
    EXPECT_EQ("abxPw9", shadow.Text());
    shadow.Replace(50, 99, "!", std::string("\0", 1), k);  // positions past the end are clamped
    EXPECT_EQ("abxPw9!", shadow.Text());
    shadow.Reset("");
    EXPECT_EQ(0u, shadow.Length());
}

}  // namespace
