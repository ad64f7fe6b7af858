// GBK characters whose second byte is an ASCII delimiter, and texts that place them: the one
// table the readers and writers of GBK text are tested with. Header only; the bytes are
// written out, so the table is the same in every build (clang keeps literals in UTF-8).
//   TDelimiterCharacter, DelimiterCharacters, TDelimiterText, DelimiterTexts
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct TDelimiterCharacter {
    const char* gbk;   // its two bytes in GBK
    const char* utf8;  // the same character in UTF-8
    char delimiter;    // the ASCII byte its second byte is
};

// 誠 淺 衆 (0x5C), 億 (0x7C), 遊 (0x5B), 閉 (0x5D), 藍 (0x7B), 題 (0x7D), 這 (0x40), 誤 (0x60).
inline const std::vector<TDelimiterCharacter>& DelimiterCharacters()
{
    static const std::vector<TDelimiterCharacter> characters = {
        {"\xD5\x5C", "\xE8\xAA\xA0", '\\'}, {"\x9C\x5C", "\xE6\xB7\xBA", '\\'}, {"\xD0\x5C", "\xE8\xA1\x86", '\\'},
        {"\x83\x7C", "\xE5\x84\x84", '|'},  {"\xDF\x5B", "\xE9\x81\x8A", '['},  {"\xE9\x5D", "\xE9\x96\x89", ']'},
        {"\xCB\x7B", "\xE8\x97\x8D", '{'},  {"\xEE\x7D", "\xE9\xA1\x8C", '}'},  {"\xDF\x40", "\xE9\x80\x99", '@'},
        {"\xD5\x60", "\xE8\xAA\xA4", '`'},
    };
    return characters;
}

struct TDelimiterText {
    std::string label;  // where the character stands and which delimiter its second byte is
    std::string gbk;
    std::string utf8;
    char delimiter;  // the ASCII byte the character's second byte is
    int aloneAt;     // where that delimiter stands as a character of its own in gbk, or -1

    // The text inside a JSON string as a peer writes it: only a backslash standing as a
    // character of its own is escaped (no other of these delimiters needs an escape).
    std::string GbkInJson() const { return InJson(gbk, aloneAt); }
    std::string Utf8InJson() const
    {
        return InJson(utf8, aloneAt < 0 ? -1 : static_cast<int>(utf8.size()) - 1);
    }

private:
    std::string InJson(std::string text, int at) const
    {
        if (at >= 0 && delimiter == '\\') text.insert(static_cast<size_t>(at), "\\");
        return text;
    }
};

// Every character alone, among ASCII letters, at the end of a text, and followed by the very
// delimiter its second byte is (which a scan must still find; it ends the text).
inline std::vector<TDelimiterText> DelimiterTexts()
{
    std::vector<TDelimiterText> texts;
    for (const TDelimiterCharacter& c : DelimiterCharacters()) {
        const std::string second(1, c.delimiter);
        const std::string which = std::string("second byte '") + second + "'";
        texts.push_back({"alone, " + which, c.gbk, c.utf8, c.delimiter, -1});
        texts.push_back({"among ASCII, " + which, std::string("ab") + c.gbk + "cd", std::string("ab") + c.utf8 + "cd",
                         c.delimiter, -1});
        texts.push_back(
            {"at the end, " + which, std::string("name ") + c.gbk, std::string("name ") + c.utf8, c.delimiter, -1});
        texts.push_back({"before its delimiter, " + which, c.gbk + second, c.utf8 + second, c.delimiter, 2});
    }
    return texts;
}

}  // namespace testsupport
