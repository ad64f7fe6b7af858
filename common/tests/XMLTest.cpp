/*
 * Checks the XML model in three groups: reading text, bytes and files into element trees, writing
 * trees back as UTF-8 text, and the ownership, lookup, comparison and archive rules of the tree
 * itself. Many tests are tables of input and expected result. Parse and ParseBytes wrap the
 * readers and return an owning pointer that is null when the input is refused; Stored and
 * LoadFails do the like for the binary archive form. Values in memory are GBK text, so Parse is
 * given GBK or plain ASCII while ParseBytes is given UTF-8 or UTF-16.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/XML.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "testsupport/DelimiterCharacters.h"

namespace {

using Tree = std::unique_ptr<CXMLElement>;

// With header TRUE the text must carry an XML declaration; with FALSE the declaration may be left
// out, as PrologCommentsAndDoctype shows.
Tree Parse(const char* text, BOOL header = FALSE) { return Tree(CXMLElement::FromString(text, header)); }

// Passes the bytes by length, with no terminating zero behind them. The copy is freed on return,
// so the tree must not point into it. An empty string gives size 0 and possibly a null data
// pointer.
Tree ParseBytes(const std::string& bytes)
{
    std::vector<BYTE> copy(bytes.begin(), bytes.end());
    return Tree(CXMLElement::FromBytes(copy.data(), static_cast<DWORD>(copy.size()), FALSE));
}

// Nested(2, "z") gives "<a><a>z</a></a>". An innermost element counts as one more level, innermost
// text does not.
std::string Nested(int depth, const char* innermost = "")
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += innermost;
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

// A CArchive built on a string stores, and one built on a pointer and a length loads, so the same
// Serialize call runs in either direction.
std::string Stored(CXMLElement& e)
{
    std::string bytes;
    CArchive ar(bytes);
    e.Serialize(ar);
    return bytes;
}

// The exception is thrown as a pointer in the MFC manner, so the handler has to release it with
// Delete(). An exception of another type is not caught here and fails the test. The element lives
// outside the try block, so whatever was loaded before the failure is torn down by its destructor
// on return.
bool LoadFails(const std::string& bytes)
{
    CXMLElement e;
    CArchive in(bytes.data(), bytes.size());
    try {
        e.Serialize(in);
    } catch (CArchiveException* x) {
        x->Delete();
        return true;
    }
    return false;
}

// --- Reading -----------------------------------------------------------------------------------

TEST(XMLReader, RepeatedAttributeTheLaterWinsWithItsSpelling)
{
    // Attribute keys ignore case, so b and B are one attribute. The reader takes over the later
    // spelling too, whereas AddAttribute by name keeps the spelling first filed (see the
    // Attributes test).
    Tree e = Parse("<e b='1' B=\"2\"/>");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetAttributeCount(), 1);
    for (const char* name : {"b", "B"}) {
        CXMLAttribute* a = e->GetAttribute(name);
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a->GetValue(), "2");
        EXPECT_EQ(a->GetName(), "B");
        EXPECT_EQ(a->GetParent(), e.get());
    }
}

// Runs of white space become one blank, leading white space is dropped and one trailing blank
// stays. A child or a comment splits the text into pieces joined by a blank, but a joint yields no
// double blank ("text " and " more" give "text more"), and nothing is put in front while the value
// is still empty.
TEST(XMLReader, TextPiecesJoinIntoOneValue)
{
    struct Row {
        const char* text;
        const char* value;
    } rows[] = {
        {"<a>x<b/>y</a>", "x y"},
        {"<a>x<b/></a>", "x "},  // the text after the child is empty, the separating blank stays
        {"<a>  hello   world  </a>", "hello world "},
        {"<a>\t\r\n one\r\n\ttwo</a>", "one two"},
        {"<a>text <b/> more</a>", "text more"},
        {"<a>\r\n  <b>1</b>\r\n</a>", ""},
        {"<a>x<!-- note -->y</a>", "x y"},
        {"<a></a>", ""},
    };
    for (const Row& row : rows) {
        Tree e = Parse(row.text);
        ASSERT_TRUE(e) << row.text;
        EXPECT_EQ(e->GetValue(), row.value) << row.text;
    }
    // The text on both sides of a child goes to the parent; the child's own value stays empty.
    Tree mixed = Parse("<a>x<b/>y</a>");
    ASSERT_EQ(mixed->GetElementCount(), 1);
    EXPECT_EQ(mixed->GetFirstElement()->GetName(), "b");
    EXPECT_EQ(mixed->GetFirstElement()->GetValue(), "");
}

// Names match in any case and unknown ones stay as written. Numbers are decimal or hexadecimal
// with a small x: "&#65;" is A and "&#x42;" is B, but "&#X41;" fails. After the digits the rest up
// to the ';' is skipped, so "&#65abc;z" gives "Az". A number without a character in the code page,
// or out of range, gives "?". Character 0 or missing digits before the ';' fail. At the very end
// digits need no ';', and a bare "&" or "&#" is dropped.
TEST(XMLReader, ReferencesInTextAndAttributes)
{
    // Values are ANSI code page (GBK) text: "中" below is its two GBK bytes.
    struct Row {
        const char* text;
        const char* value;  // null: the element fails
    } rows[] = {
        {"&lt;&#65;&#x42;&unknown;", "<AB&unknown;"},
        {"&AMP;", "&"},
        {"&nbsp;", " "},
        {"&Quot;&apos;&gt;", "\"'>"},
        {"&#20013;", "中"},
        {"&#x4e2d;&#X4E2D", nullptr},
        {"&#x4E2D;", "中"},
        {"&#x1F600;", "?"},
        {"&#99999999999999999999;", "?"},
        {"&#xD800;", "?"},
        {"&#65abc;z", "Az"},
        {"z&#65", "zA"},
        {"&#65 z", nullptr},
        {"a&", "a"},
        {"a&#", "a"},
        {"&#0;", nullptr},
        {"a&#0", nullptr},
        {"&#x0;", nullptr},
        {"&#x;", nullptr},
        {"&#X41;", nullptr},
        {"&#;", nullptr},
        {"&am", "&am"},
    };
    for (const Row& row : rows) {
        // Text and attribute values must follow the same rules. The value ends at the '<' or at
        // the closing quote, so rows such as "a&" show a reference cut off by the end of its
        // range. A refused reference fails the whole element, not just its piece of text.
        const std::string element = std::string("<a>") + row.text + "</a>";
        const std::string attribute = std::string("<a v=\"") + row.text + "\"/>";
        Tree e = Parse(element.c_str());
        Tree a = Parse(attribute.c_str());
        if (!row.value) {
            EXPECT_FALSE(e) << element;
            EXPECT_FALSE(a) << attribute;
            continue;
        }
        ASSERT_TRUE(e) << element;
        ASSERT_TRUE(a) << attribute;
        EXPECT_EQ(e->GetValue(), row.value) << element;
        EXPECT_EQ(a->GetAttributeValue("v"), row.value) << attribute;
    }
}

// The cursor is moved by the call and counts source characters, not characters of the result. A
// caller learns from its position whether the range was used up.
TEST(XMLReader, StringToValueStopsAtTheRangeAndAtZero)
{
    const char* text = "a  b&lt;c";
    const char* cursor = text;
    // The four characters "a  b" shrink to three in the value, yet the cursor moves by four and
    // stands on the '&'.
    EXPECT_EQ(CXMLNode::StringToValue(cursor, 4), "a b");
    EXPECT_EQ(cursor, text + 4);
    cursor = text;
    EXPECT_EQ(CXMLNode::StringToValue(cursor, 0), "");
    EXPECT_EQ(cursor, text);
    const char withZero[] = "x y\0z";
    cursor = withZero;
    // The range of 5 reaches past the 0 byte at index 3; reading stops there and leaves the cursor
    // on it.
    EXPECT_EQ(CXMLNode::StringToValue(cursor, 5), "x y");
    EXPECT_EQ(cursor, withZero + 3);
    const char* bad = "ab&#X41;";
    cursor = bad;
    // The returned text does not matter here: the capital X makes the reference bad, and the
    // cursor staying short of the 8 characters is what reports it.
    CXMLNode::StringToValue(cursor, 8);
    EXPECT_LT(cursor, bad + 8);
}

// Names take ASCII letters, digits, '-', '_' and ':', but no '.' and no double-byte characters. An
// end tag must repeat the name in the same case, although lookups ignore case. Blanks are accepted
// around the name in a start tag ("< a / >") but not in an end tag. Attribute values need quotes
// of the same kind at both ends, and the other kind may stand inside.
TEST(XMLReader, NamesAndTags)
{
    struct Row {
        const char* text;
        bool ok;
    } rows[] = {
        {"<a-b_c:D9/>", true},
        {"<a.b/>", false},
        {"<a b.c='1'/>", false},
        {"<中/>", false},
        {"<a 中='1'/>", false},
        {"<a></A>", false},
        {"<a>x \r\n </a>", true},
        {"<a></a >", false},
        {"<a></ a>", false},
        {"<a k=1/>", false},
        {"<a k='1\"/>", false},
        {"<a k=\"1'/>", false},
        {"<a k='say \"hi\"'/>", true},
        {"< a / >", true},
        {"<a><b></a></b>", false},
        {"<a><!-- open </a>", false},
        {"<a>no end", false},
        {"", false},
        {"   ", false},
    };
    // The cast is needed because unique_ptr converts to bool only explicitly.
    for (const Row& row : rows) EXPECT_EQ(static_cast<bool>(Parse(row.text)), row.ok) << row.text;
    EXPECT_EQ(Parse("<a k='say \"hi\"'/>")->GetAttributeValue("k"), "say \"hi\"");
}

// A declaration with its version in single quotes is refused even where the header is optional,
// and an unclosed declaration, DOCTYPE or comment fails as well. Reading ends with the root
// element, so "<a/>trailing <junk" is accepted; ReadsFilesUpToTheSizeLimit relies on this when it
// pads a file after the root.
TEST(XMLReader, PrologCommentsAndDoctype)
{
    struct Row {
        const char* text;
        bool withoutHeader;
        bool withHeader;
    } rows[] = {
        {"<a/>", true, false},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", true, true},
        {"  \r\n<?xml version=\"1.0\"?>\r\n<!-- c1 --><!-- c2 -->\r\n<a/>", true, true},
        {"<?xml version='1.0'?><a/>", false, false},
        {"<?xml version=\"1.0\"<a/>", false, false},
        {"<!DOCTYPE a><!-- c --><a/>", true, false},
        {"<!DOCTYPE a [x]>\r\n<a/>", true, false},
        {"<!DOCTYPE a<a/>", false, false},
        {"<!-- open <a/>", false, false},
        {"<a/>trailing <junk", true, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(static_cast<bool>(Parse(row.text, FALSE)), row.withoutHeader) << row.text;
        EXPECT_EQ(static_cast<bool>(Parse(row.text, TRUE)), row.withHeader) << row.text;
    }
}

TEST(XMLReader, EveryTruncatedDocumentGivesNull)
{
    // The text must end with the root's last '>'. Since whatever follows the root is ignored, a
    // tail such as a line break would make the longest prefixes readable and the loop below would
    // fail.
    const std::string document =
        "<?xml version=\"1.0\"?><!-- c --><r k='v' n=\"&amp;\">t&#20013;<c a=\"1\"/>"
        "<d>x<e>y</e></d><!-- c2 --></r>";
    ASSERT_TRUE(Parse(document.c_str()));
    for (size_t n = 0; n < document.size(); ++n) {
        // An exact-size copy, so that reading past the end shows under the address sanitizer.
        std::unique_ptr<char[]> prefix(new char[n + 1]);
        // string::copy writes no terminator, hence the 0 on the next line.
        document.copy(prefix.get(), n);
        prefix[n] = '\0';
        EXPECT_FALSE(Parse(prefix.get())) << n;
        EXPECT_FALSE(ParseBytes(document.substr(0, n))) << n;
    }
}

TEST(XMLReader, EncodingsReadAlike)
{
    const std::string utf8 = u8"<a k=\"键\">中文</a>";
    std::string utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    const std::u16string units = u"<a k=\"键\">中文</a>";
    // The low byte goes first in utf16le and last in utf16be: 中 is U+4E2D and becomes 2D 4E in the
    // one and 4E 2D in the other. Each string already starts with the byte order mark that tells
    // the reader which it is.
    for (char16_t u : units) {
        utf16le += static_cast<char>(u & 0xFF);
        utf16le += static_cast<char>(u >> 8);
        utf16be += static_cast<char>(u >> 8);
        utf16be += static_cast<char>(u & 0xFF);
    }
    // Bytes without a byte order mark are read as UTF-8; this tree is the measure for the marked
    // forms below.
    Tree plain = ParseBytes(utf8);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetValue(), "中文");
    EXPECT_EQ(plain->GetAttributeValue("k"), "键");
    // The third entry has one odd byte at its end, half a UTF-16 unit, which must be ignored.
    for (const std::string& bytes : {"\xEF\xBB\xBF" + utf8, utf16le, utf16le + "\x01", utf16be}) {
        Tree other = ParseBytes(bytes);
        ASSERT_TRUE(other);
        EXPECT_TRUE(plain->Equals(other.get()));
    }
    // Characters the code page lacks become its default character.
    Tree lacking = ParseBytes(u8"<a>\U0001F600x</a>");
    ASSERT_TRUE(lacking);
    // Just the first and last characters are checked, because U+1F600 takes two UTF-16 units and
    // the number of default characters it turns into is left open.
    EXPECT_EQ(lacking->GetValue().Right(1), "x");
    EXPECT_EQ(lacking->GetValue().Left(1), "?");
}

// The root is level 1, so Nested(limit) just fits. A child "<b/>" inside Nested(limit - 1) is
// level limit and passes; inside Nested(limit) it is one too many.
TEST(XMLReader, NestingStopsAtTheDepthLimit)
{
    const int limit = CXMLElement::maxDepth;
    EXPECT_TRUE(Parse(Nested(limit).c_str()));
    EXPECT_TRUE(Parse(Nested(limit - 1, "<b/>").c_str()));
    EXPECT_FALSE(Parse(Nested(limit + 1).c_str()));
    EXPECT_FALSE(Parse(Nested(limit, "<b/>").c_str()));
    // Far deeper input fails the same way, without using up the stack.
    EXPECT_FALSE(Parse(Nested(200000).c_str()));
    Tree deepest = Parse(Nested(limit, "z").c_str());
    ASSERT_TRUE(deepest);
    CXMLElement* e = deepest.get();
    // From the root at level 1, limit - 1 steps lead to the innermost element, the one holding
    // "z".
    for (int level = 1; level < limit; ++level) e = e->GetFirstElement();
    EXPECT_EQ(e->GetValue(), "z");
}

TEST(XMLReader, ManyAttributesOnOneElement)
{
    // Enough attributes to use the key hash; repeats in other cases replace earlier ones.
    std::string text = "<a";
    // k0 to k199 make 200 keys. K7 and the second k199 replace attributes already there, so the
    // count stays 200 while their values change.
    for (int i = 0; i < 200; ++i) text += " k" + std::to_string(i) + "='" + std::to_string(i) + "'";
    text += " K7='seven' k199='last'/>";
    Tree e = Parse(text.c_str());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetAttributeCount(), 200);
    EXPECT_EQ(e->GetAttributeValue("k7"), "seven");
    EXPECT_EQ(e->GetAttribute("k7")->GetName(), "K7");
    EXPECT_EQ(e->GetAttributeValue("K199"), "last");
    EXPECT_EQ(e->GetAttributeValue("k150"), "150");
    e->DeleteAttribute("K150");
    EXPECT_FALSE(e->GetAttribute("k150"));
    EXPECT_EQ(e->GetAttributeCount(), 199);
    int seen = 0;
    // The iteration must agree with the count after a deletion: GetNextAttribute moves pos on and
    // sets it to null after the last attribute, which ends the loop.
    for (POSITION pos = e->GetAttributeIterator(); pos;) {
        ASSERT_TRUE(e->GetNextAttribute(pos));
        ++seen;
    }
    EXPECT_EQ(seen, 199);
}

TEST(XMLFile, ReadsFilesUpToTheSizeLimit)
{
    const char* path = "XMLTest.file.xml";  // in the test's working folder
    // Binary mode keeps "\r\n" and the byte count as they are; a text-mode translation would shift
    // the exact sizes tested below.
    FILE* f = std::fopen(path, "wb");
    ASSERT_TRUE(f);
    const std::string body = u8"\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<cfg><k v=\"中\"/></cfg>";
    std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
    Tree e(CXMLElement::FromFile(path, TRUE));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetElementByName("K")->GetAttributeValue("v"), "中");

    // Padding with white space after the root: exactly the limit is read, one byte more is not.
    f = std::fopen(path, "wb");
    std::fwrite(body.data(), 1, body.size(), f);
    // 0x400000 is 4194304 bytes (4 MiB). The limit counts the whole file, byte order mark
    // included, so the padding is what the body leaves of it.
    const std::string padding(0x400000 - body.size(), ' ');
    std::fwrite(padding.data(), 1, padding.size(), f);
    std::fclose(f);
    e.reset(CXMLElement::FromFile(path, TRUE));
    EXPECT_TRUE(e);
    f = std::fopen(path, "ab");
    std::fputc(' ', f);
    std::fclose(f);
    e.reset(CXMLElement::FromFile(path, TRUE));
    EXPECT_FALSE(e);
    std::remove(path);
    // The file is gone by now, and a file that cannot be opened gives null like one that cannot be
    // read.
    EXPECT_FALSE(CXMLElement::FromFile(path, FALSE));
}

// --- Writing -----------------------------------------------------------------------------------

TEST(XMLWriter, DocumentBytes)
{
    CXMLElement r(nullptr, "r");
    r.AddAttribute("k", "a<b");
    r.AddElement("c")->SetValue("x");
    // The first flag writes the declaration, the second the line breaks. The break before the
    // root's start tag does not depend on the declaration, so the form with breaks alone still
    // opens with "\r\n".
    EXPECT_EQ(r.ToString(TRUE, TRUE), "<?xml version=\"1.0\"?>\r\n<r k=\"a&lt;b\">\r\n<c>x</c>\r\n</r>\r\n");
    EXPECT_EQ(r.ToString(FALSE, FALSE), "<r k=\"a&lt;b\"><c>x</c></r>");
    EXPECT_EQ(r.ToString(FALSE, TRUE), "\r\n<r k=\"a&lt;b\">\r\n<c>x</c>\r\n</r>\r\n");
    EXPECT_EQ(r.ToString(TRUE, FALSE), "<?xml version=\"1.0\"?><r k=\"a&lt;b\"><c>x</c></r>");

    CXMLElement empty(nullptr, "e");
    EXPECT_EQ(empty.ToString(), "<e/>");
    // The value follows the children; text is UTF-8 and escaped, names are written as they are.
    CXMLElement mixed(nullptr, "m");
    mixed.SetValue("中\"&'<>\r\n");
    mixed.AddElement("z");
    // CR and LF go out as character references because the reader would collapse the raw
    // characters into a blank.
    EXPECT_EQ(mixed.ToString().str(), std::string(u8"<m><z/>中&quot;&amp;&apos;&lt;&gt;&#x000D;&#x000A;</m>"));
    CString out("prefix");
    // The text is appended to what the string holds. A tab is written raw, unlike CR and LF, so it
    // would be read back as a blank.
    CXMLNode::ValueToString("a\tb", out);
    EXPECT_EQ(out, "prefixa\tb");
}

// A value comes back unchanged except for runs of blanks, which the reader collapses: "two
// blanks" returns with one blank.
TEST(XMLWriter, RoundTrips)
{
    struct Row {
        const char* value;
        const char* back;
    } rows[] = {
        {"line1\r\nline2", "line1\r\nline2"},
        {"two  blanks", "two blanks"},
        {"中文 & <tags>", "中文 & <tags>"},
        {"'quoted\"", "'quoted\""},
    };
    for (const Row& row : rows) {
        CXMLElement e(nullptr, "e");
        e.SetValue(row.value);
        e.AddAttribute("v", row.value);
        const CString text = e.ToString(TRUE, TRUE);
        // The CString holds UTF-8 here, unlike the GBK values of the model, so it has to go back
        // through ParseBytes and not through Parse.
        const std::string utf8 = text.str();
        Tree back = ParseBytes(utf8);
        ASSERT_TRUE(back) << text.str();
        EXPECT_EQ(back->GetValue(), row.back);
        EXPECT_EQ(back->GetAttributeValue("v"), row.back);
    }
}

// The second byte of a GBK character can lie in the ASCII range from 0x40 up, so a scan byte by
// byte may take it for a character of its own. The texts are tried as a value and as an attribute,
// through UTF-8 and directly as GBK.
TEST(XMLWriter, DoubleByteCharactersGoOutAsUtf8AndComeBackWhole)
{
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        CXMLElement e(nullptr, "e");
        e.SetValue(t.gbk.c_str());
        e.AddAttribute("v", t.gbk.c_str());
        const std::string utf8 = e.ToString(FALSE, FALSE).str();
        EXPECT_EQ("<e v=\"" + t.utf8 + "\">" + t.utf8 + "</e>", utf8);
        Tree back = ParseBytes(utf8);
        ASSERT_TRUE(back);
        EXPECT_EQ(t.gbk, back->GetValue().str());
        EXPECT_EQ(t.gbk, back->GetAttributeValue("v").str());
        // GBK text read as it stands: the element's text ends at the '<' after the character.
        const std::string gbk = "<e v=\"" + t.gbk + "\"><c/>" + t.gbk + "</e>";
        Tree direct = Parse(gbk.c_str());
        ASSERT_TRUE(direct);
        EXPECT_EQ(t.gbk, direct->GetValue().str());
        EXPECT_EQ(t.gbk, direct->GetAttributeValue("v").str());
    }
}

// --- The model ---------------------------------------------------------------------------------

TEST(XMLModel, ChildrenListAndIteration)
{
    CXMLElement root(nullptr, "root");
    CXMLElement* a = root.AddElement("a");
    CXMLElement* b = root.AddElement("B");
    EXPECT_EQ(a->GetParent(), &root);
    EXPECT_EQ(root.GetElementByName("b"), b);
    EXPECT_EQ(root.GetElementByName("c"), nullptr);
    // TRUE creates the child when it is missing. The next call finds that same child by "C"
    // instead of making another, which leaves three.
    CXMLElement* c = root.GetElementByName("c", TRUE);
    EXPECT_EQ(root.GetElementByName("C", TRUE), c);
    EXPECT_EQ(root.GetElementCount(), 3);

    std::vector<CXMLElement*> seen;
    // GetNextElement returns the current element and moves pos to the following one, null after
    // the last.
    for (POSITION pos = root.GetElementIterator(); pos;) seen.push_back(root.GetNextElement(pos));
    EXPECT_EQ(seen, (std::vector<CXMLElement*>{a, b, c}));

    POSITION none = nullptr;
    try {
        // A null position is refused with an exception, thrown as a pointer that the handler must
        // release.
        root.GetNextElement(none);
        ADD_FAILURE() << "no exception";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }

    // Deleting the element just returned leaves the iteration intact.
    for (POSITION pos = root.GetElementIterator(); pos;) root.GetNextElement(pos)->Delete();
    EXPECT_EQ(root.GetElementCount(), 0);
    EXPECT_EQ(root.GetFirstElement(), nullptr);
    EXPECT_EQ(root.GetElementIterator(), nullptr);
}

// There are two ways out of a parent's list. RemoveElement takes the child out but leaves its
// parent pointer set, and AddElement refuses it in that state. Detach also clears the pointer,
// after which the element can be adopted again. Either way the caller then has to delete the
// element or hand it on.
TEST(XMLModel, UnlinkingAndAdopting)
{
    CXMLElement root(nullptr, "root");
    CXMLElement* a = root.AddElement("a");
    CXMLElement* b = a->AddElement("b");
    root.RemoveElement(b);  // not root's child: nothing happens
    EXPECT_EQ(a->GetElementCount(), 1);
    a->RemoveElement(b);
    EXPECT_EQ(a->GetElementCount(), 0);
    EXPECT_EQ(b->GetParent(), a);       // kept
    EXPECT_EQ(root.AddElement(b), nullptr);  // still has a parent
    EXPECT_EQ(b->Detach(), b);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(root.AddElement(b), b);
    EXPECT_EQ(root.GetElementCount(), 2);

    std::unique_ptr<CXMLElement> detached(a->Detach());
    EXPECT_EQ(root.GetElementCount(), 1);
    EXPECT_EQ(root.GetFirstElement(), b);
    // An element cannot take in itself or one that holds it.
    EXPECT_EQ(b->AddElement(b), nullptr);
    CXMLElement* inner = detached->AddElement("inner");
    // detached has no parent, so it is the loop check and not the parent check that refuses here:
    // inner is its own child.
    EXPECT_EQ(inner->AddElement(detached.get()), nullptr);
    EXPECT_EQ(inner->GetElementCount(), 0);

    // An element deleted directly leaves no dangling entry in its parent.
    delete root.GetFirstElement();
    EXPECT_EQ(root.GetElementCount(), 0);
    EXPECT_EQ(root.GetFirstElement(), nullptr);
}

// RemoveElement keeps the parent pointer; once that parent is gone the pointer dangles, and the
// loop check of an adoption must not follow it (this read freed memory).
TEST(XMLModel, AnElementOutlivingItsFormerParentStillAdopts)
{
    auto parent = std::make_unique<CXMLElement>(nullptr, "parent");
    Tree kept(parent->AddElement("kept"));
    // This has to come before the reset, as a child still in the list would go with its parent and
    // kept would own a deleted element.
    parent->RemoveElement(kept.get());
    parent.reset();
    CXMLElement* adopted = new CXMLElement(nullptr, "adopted");
    EXPECT_EQ(kept->AddElement(adopted), adopted);
    EXPECT_EQ(kept->GetFirstElement(), adopted);
}

// Nodes come from per-thread block caches. A tree read on one thread is often deleted on
// another, threads end with blocks cached, and classes derived from the model are larger than
// the nodes: in the native build the sanitizers report a block that is too small for its node,
// one used after its delete, or one that a thread's ending leaves behind.
TEST(XMLModel, NodesCrossThreadsAndOutliveThem)
{
    // The extra bytes of Wide and Large are filled with memset below, so a block sized for the
    // base class would be overrun.
    struct Wide : CXMLElement {
        char extra[24];
    };
    struct Large : CXMLElement {
        char extra[400];
    };
    std::string text = "<r>";
    for (int i = 0; i < 300; ++i) text += "<e k='" + std::to_string(i) + "' v='value&amp;" + std::to_string(i) + "'/>";
    text += "</r>";
    std::mutex lock;
    std::vector<CXMLElement*> handed;
    auto work = [&](int seed) {
        for (int round = 0; round < 20; ++round) {
            CXMLElement* tree = CXMLElement::FromString(text.c_str());
            ASSERT_TRUE(tree);
            EXPECT_EQ(tree->GetElementCount(), 300);
            CXMLElement* other = nullptr;
            {
                std::lock_guard<std::mutex> hold(lock);
                handed.push_back(tree);
                // The tree just made was pushed under the same lock, so the list is not empty
                // here. With 4 threads of 20 rounds, 80 trees are handed in; half the rounds are
                // odd and take the oldest one out, which leaves 40 for the main thread.
                if ((round + seed) % 2 && !handed.empty()) {
                    other = handed.front();
                    handed.erase(handed.begin());
                }
            }
            // Deleted after the lock is given up, so that threads can free nodes at the same time.
            delete other;
            std::unique_ptr<Wide> wide(new Wide);
            std::memset(wide->extra, round, sizeof wide->extra);
            std::unique_ptr<Large> large(new Large);
            std::memset(large->extra, round, sizeof large->extra);
            large->AddElement("child")->AddAttribute("k", "v");
        }
    };
    std::vector<std::thread> threads;
    for (int seed = 0; seed < 4; ++seed) threads.emplace_back(work, seed);
    // After the joins handed is used without the lock, and the trees left in it outlive the
    // threads that built them.
    for (std::thread& t : threads) t.join();
    for (CXMLElement* tree : handed) {
        EXPECT_EQ(tree->GetAttributeCount(), 0);
        EXPECT_EQ(tree->GetFirstElement()->GetAttributeValue("v"), "value&0");
        delete tree;
    }
}

TEST(XMLModel, Attributes)
{
    CXMLElement e(nullptr, "e");
    CXMLAttribute* a = e.AddAttribute("Name", "1");
    EXPECT_EQ(a->GetParent(), &e);
    // A null value leaves the present one alone; a real value replaces it. Either way the
    // attribute filed under that key is returned and keeps its first spelling.
    EXPECT_EQ(e.AddAttribute("NAME", nullptr), a);
    EXPECT_EQ(a->GetValue(), "1");
    EXPECT_EQ(e.AddAttribute("name", "2"), a);
    EXPECT_EQ(a->GetName(), "Name");
    EXPECT_EQ(a->GetValue(), "2");
    EXPECT_EQ(e.GetAttributeValue("missing", "d"), "d");
    EXPECT_EQ(e.GetAttributeValue("missing"), "");

    // The iterator is this marker, not a real position, when there are attributes, and null when
    // there are none.
    EXPECT_EQ(e.GetAttributeIterator(), BEFORE_START_POSITION);
    e.RemoveAttribute(a);
    EXPECT_EQ(e.GetAttributeCount(), 0);
    EXPECT_EQ(e.GetAttributeIterator(), nullptr);
    EXPECT_EQ(a->GetParent(), &e);
    EXPECT_EQ(e.AddAttribute(a), nullptr);  // still has a parent
    // Once removed, the attribute belongs to the caller, although it still names e as its parent.
    delete a;

    std::unique_ptr<CXMLAttribute> loose(new CXMLAttribute(nullptr, "X"));
    EXPECT_EQ(e.AddAttribute("x", "old")->GetValue(), "old");
    // Adopting an attribute deletes the one filed under the same key, here "x". Ownership is
    // released after the call has succeeded, so a refusal would leave the attribute with loose.
    EXPECT_EQ(e.AddAttribute(loose.get()), loose.get());
    CXMLAttribute* adopted = loose.release();
    EXPECT_EQ(e.GetAttribute("x"), adopted);  // the one filed before is gone
    EXPECT_EQ(e.GetAttributeCount(), 1);
    e.DeleteAttribute("X");
    // Deleting a missing attribute does nothing.
    e.DeleteAttribute("X");
    EXPECT_EQ(e.GetAttributeCount(), 0);

    e.AddAttribute("p", "1");
    e.AddAttribute("q", "2");
    e.GetAttribute("p")->Delete();
    EXPECT_EQ(e.GetAttributeCount(), 1);
    POSITION pos = e.GetAttributeIterator();
    EXPECT_EQ(pos, BEFORE_START_POSITION);
    EXPECT_EQ(e.GetNextAttribute(pos)->GetName(), "q");
    EXPECT_EQ(pos, nullptr);
}

// An attribute renamed while filed stays under the key it was filed under, whether the element
// looks keys up in its list or, when crowded, in its hash; deleting it then leaves no entry.
TEST(XMLModel, RenamedAttributeKeepsItsKey)
{
    // The small count stands for lookup in the list, the large one for lookup in the hash.
    for (int count : {3, 20}) {
        CXMLElement e(nullptr, "e");
        for (int i = 0; i < count; ++i) e.AddAttribute(("k" + std::to_string(i)).c_str(), "v");
        CXMLAttribute* lower = e.GetAttribute("k1");
        CXMLAttribute* upper = e.AddAttribute("Upper", "u");
        lower->SetName("Other");
        upper->SetName("other2");
        EXPECT_EQ(e.GetAttribute("K1"), lower) << count;
        EXPECT_EQ(e.GetAttribute("upper"), upper) << count;
        EXPECT_EQ(e.GetAttribute("other"), nullptr) << count;
        EXPECT_EQ(e.GetAttribute("other2"), nullptr) << count;
        EXPECT_EQ(lower->GetName(), "Other");

        // Read or loaded in place, the same.
        const char* text = "Fresh='x'";
        EXPECT_TRUE(lower->ParseString(text));
        std::string bytes;
        {
            CXMLAttribute source(nullptr, "loaded");
            CArchive out(bytes);
            source.Serialize(out);
        }
        CArchive in(bytes.data(), bytes.size());
        // Loading gives upper the name "loaded", as ParseString gave lower the name "Fresh";
        // neither may change the key the element files it under.
        upper->Serialize(in);
        EXPECT_EQ(e.GetAttribute("k1"), lower) << count;
        EXPECT_EQ(e.GetAttribute("upper"), upper) << count;
        EXPECT_EQ(e.GetAttribute("fresh"), nullptr) << count;
        EXPECT_EQ(e.GetAttribute("loaded"), nullptr) << count;

        e.DeleteAttribute("k1");
        e.DeleteAttribute("UPPER");
        EXPECT_EQ(e.GetAttribute("k1"), nullptr) << count;
        // With count 3: four attributes after adding Upper, two after both deletions, and three
        // again once K1 is added.
        EXPECT_EQ(e.GetAttributeCount(), count - 1) << count;
        // A new attribute of the old name is filed anew, once.
        CXMLAttribute* again = e.AddAttribute("K1", "new");
        EXPECT_EQ(e.GetAttribute("k1"), again) << count;
        EXPECT_EQ(e.GetAttributeCount(), count) << count;
    }
}

TEST(XMLModel, NodeKinds)
{
    CXMLElement e(nullptr, "Elem");
    CXMLAttribute* a = e.AddAttribute("k", "v");
    // A null name is stored as an empty one.
    CXMLNode plain(nullptr, nullptr);
    EXPECT_EQ(e.GetType(), 1);
    EXPECT_EQ(a->GetType(), 2);
    EXPECT_EQ(plain.GetType(), 0);
    EXPECT_EQ(e.AsElement(), &e);
    EXPECT_EQ(e.AsAttribute(), nullptr);
    EXPECT_EQ(a->AsAttribute(), a);
    EXPECT_EQ(a->AsElement(), nullptr);
    EXPECT_EQ(plain.AsElement(), nullptr);
    EXPECT_EQ(plain.GetName(), "");
    // The whole name is compared, ignoring case; a mere prefix such as "Ele" does not match.
    EXPECT_TRUE(e.IsNamed("eLEM"));
    EXPECT_FALSE(e.IsNamed("Ele"));
    EXPECT_STREQ(CXMLAttribute::xmlnsSchema, "http://www.w3.org/2001/XMLSchema");
    EXPECT_STREQ(CXMLAttribute::xmlnsInstance, "http://www.w3.org/2001/XMLSchema-instance");
    EXPECT_STREQ(CXMLAttribute::schemaName, "xsi:noNamespaceSchemaLocation");
}

// Names compare with case here, unlike in lookups. The order of attributes does not matter, the
// order of children does, and values must match exactly.
TEST(XMLModel, EqualsComparesWholeTrees)
{
    const char* base = "<r a='1' b='2'><c>x</c><d/></r>";
    struct Row {
        const char* other;
        bool equal;
    } rows[] = {
        {"<r b='2' a='1'><c>x</c><d/></r>", true},
        {"<r A='1' b='2'><c>x</c><d/></r>", false},
        {"<r a='1' b='2'><c>X</c><d/></r>", false},
        {"<R a='1' b='2'><c>x</c><d/></R>", false},
        {"<r a='1' b='2'><d/><c>x</c></r>", false},
        {"<r a='1' b='2'><c>x</c></r>", false},
        {"<r a='1' c='2'><c>x</c><d/></r>", false},
        {"<r a='1' b='2'><c>x</c><d/>t</r>", false},
    };
    Tree left = Parse(base);
    ASSERT_TRUE(left);
    for (const Row& row : rows) {
        Tree right = Parse(row.other);
        ASSERT_TRUE(right) << row.other;
        EXPECT_EQ(static_cast<bool>(left->Equals(right.get())), row.equal) << row.other;
        // Compared in both directions, because a tree that lacks a child or some text must differ
        // from the fuller one whichever side it is on.
        EXPECT_EQ(static_cast<bool>(right->Equals(left.get())), row.equal) << row.other;
    }
    EXPECT_TRUE(left->Equals(left.get()));
    EXPECT_FALSE(left->Equals(nullptr));
    CXMLAttribute* a = left->GetAttribute("a");
    EXPECT_FALSE(a->Equals(nullptr));
    EXPECT_TRUE(a->Equals(a));
}

TEST(XMLModel, CloneIsDeepAndUnlinked)
{
    Tree source = Parse("<r a='1' B='2'><c k='v'><d/>x</c>text</r>");
    ASSERT_TRUE(source);
    CXMLElement holder(nullptr, "holder");
    // The argument just becomes the copy's parent pointer. holder does not list the copy, so the
    // caller owns it; holder is declared first and therefore outlives the copy that points to it.
    Tree copy(source->Clone(&holder));
    EXPECT_EQ(copy->GetParent(), &holder);
    EXPECT_EQ(holder.GetElementCount(), 0);
    EXPECT_TRUE(copy->Equals(source.get()));
    EXPECT_EQ(copy->GetAttribute("b")->GetName(), "B");
    EXPECT_EQ(copy->GetAttribute("a")->GetParent(), copy.get());
    CXMLElement* c = copy->GetFirstElement();
    EXPECT_NE(c, source->GetFirstElement());
    EXPECT_EQ(c->GetParent(), copy.get());
    c->SetValue("changed");
    EXPECT_EQ(source->GetFirstElement()->GetValue(), "x");
    std::unique_ptr<CXMLAttribute> attribute(source->GetAttribute("a")->Clone(&holder));
    EXPECT_EQ(attribute->GetParent(), &holder);
    EXPECT_EQ(holder.GetAttributeCount(), 0);
    EXPECT_EQ(attribute->GetValue(), "1");
}

// The words come in the order own attributes, children, own value: "one two", then "three four"
// from c, then "five". The attributes x:y and Sha1 add nothing, and neither does a blank value.
// AddRecursiveWords appends to the string it is given, with a blank between.
TEST(XMLModel, RecursiveWords)
{
    Tree e = Parse("<r a='one' x:y='no' Sha1='no' b='two'><c k='three'>four</c>five</r>");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetRecursiveWords(), "one two three four five");
    CString words("start");
    e->GetFirstElement()->AddRecursiveWords(words);
    EXPECT_EQ(words, "start three four");
    Tree blank = Parse("<r a=' '><c/></r>");
    EXPECT_EQ(blank->GetRecursiveWords(), "");
}

// The string is changed in place. Control characters count as blanks, blanks at the end are cut,
// and some signs, such as '!', '*' and '=', are dropped. In "a !" the blank is not at the end when
// it is met, so it stays. The literal "a\x01\x02" "b" is split because \x02b would be read as one
// hex escape.
TEST(XMLModel, UniformString)
{
    struct Row {
        const char* text;
        const char* uniform;
    } rows[] = {
        {"  Hello,   World!  ", "Hello, World"},
        {"a\x01\x02" "b", "a b"},
        {"x*y+z=1", "xyz1"},
        {"(a)-b/c;d#e&f'g", "(a)-b/c;d#e&f'g"},
        {"\xC0\xFF\x80\xBF", "\xC0\xFF"},
        {"a !", "a "},
        {"", ""},
    };
    for (const Row& row : rows) {
        CString text(row.text);
        CXMLNode::UniformString(text);
        EXPECT_EQ(text, row.uniform) << row.text;
    }
}

TEST(XMLModel, ArchiveForm)
{
    CXMLElement small(nullptr, "a");
    small.SetValue("v");
    small.AddAttribute("k", "1");
    // Name and value are a length byte and the text; the counts are 16 bits with the low byte
    // first. So: 1 "a", 1 "v", one attribute, 1 "k", 1 "1", no children, 12 bytes in all. The
    // length is passed because the zero bytes would otherwise end the literal.
    EXPECT_EQ(Stored(small), std::string("\x01" "a" "\x01" "v" "\x01\x00" "\x01" "k" "\x01" "1" "\x00\x00", 12));

    Tree tree = Parse("<r a='1' B='2'><c k='v'>x<d/></c><e>中</e>text</r>");
    ASSERT_TRUE(tree);
    const std::string bytes = Stored(*tree);
    CXMLElement loaded;
    CArchive in(bytes.data(), bytes.size());
    loaded.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(loaded.Equals(tree.get()));
    EXPECT_EQ(loaded.GetAttribute("b")->GetParent(), &loaded);
    EXPECT_EQ(loaded.GetFirstElement()->GetParent(), &loaded);

    // Loading adds to what the element already holds.
    CXMLElement holder(nullptr, "h");
    holder.AddElement("first");
    holder.AddAttribute("a", "old");
    CArchive again(bytes.data(), bytes.size());
    // The name is replaced, the children c and e are appended after "first" to make three, and the
    // loaded a takes the place of the old one, so with B there are two attributes.
    holder.Serialize(again);
    EXPECT_EQ(holder.GetName(), "r");
    EXPECT_EQ(holder.GetElementCount(), 3);
    EXPECT_EQ(holder.GetFirstElement()->GetName(), "first");
    EXPECT_EQ(holder.GetAttributeValue("a"), "1");
    EXPECT_EQ(holder.GetAttributeCount(), 2);

    // The form ends with the root's child count or its last child, so a cut at any length leaves
    // something unread and must raise the exception.
    for (size_t n = 0; n < bytes.size(); ++n) EXPECT_TRUE(LoadFails(bytes.substr(0, n))) << n;
}

// Names are C strings everywhere else (Clone, Equals, the writer): an archive name holding a
// 0 byte is refused at load, as the text reader refuses such a name. Values keep every byte.
TEST(XMLModel, ArchiveNamesHoldingAZeroByteAreRefused)
{
    struct Row {
        const char* label;
        std::string bytes;
        bool fails;
    } rows[] = {
        {"element name", std::string("\x03" "a\0b" "\x00" "\x00\x00" "\x00\x00", 9), true},
        {"attribute name", std::string("\x01" "r" "\x00" "\x01\x00" "\x03" "a\0b" "\x01" "1" "\x00\x00", 13), true},
        {"child's name", std::string("\x01" "r" "\x00" "\x00\x00" "\x01\x00" "\x02" "\0c" "\x00" "\x00\x00" "\x00\x00", 15),
         true},
        // Filed apart from "a", yet cloned, compared and written as "a": two attributes in one.
        {"beside a", std::string("\x01" "r" "\x00" "\x02\x00" "\x01" "a" "\x01" "1" "\x03" "a\0b" "\x01" "2" "\x00\x00", 17),
         true},
        {"value", std::string("\x01" "r" "\x03" "v\0w" "\x00\x00" "\x00\x00", 10), false},
        {"plain", std::string("\x01" "r" "\x00" "\x01\x00" "\x01" "a" "\x01" "1" "\x00\x00", 11), false},
    };
    // The "value" row shows that the check concerns names alone: a value is kept by its length,
    // zero byte included.
    for (const Row& row : rows) EXPECT_EQ(LoadFails(row.bytes), row.fails) << row.label;
}

TEST(XMLModel, ArchiveNestingStopsAtTheDepthLimit)
{
    // Each level: name "a", empty value, no attributes, then its child count.
    const std::string level("\x01" "a" "\x00" "\x00\x00", 5);
    for (int depth : {static_cast<int>(CXMLElement::maxDepth), CXMLElement::maxDepth + 1}) {
        std::string bytes;
        // depth - 1 levels announce one child each and the last announces none, at 7 bytes a
        // level. The limit must be the same as for text: maxDepth levels load and one more fails.
        for (int i = 1; i < depth; ++i) bytes += level + std::string("\x01\x00", 2);
        bytes += level + std::string("\x00\x00", 2);
        EXPECT_EQ(LoadFails(bytes), depth > CXMLElement::maxDepth) << depth;
    }
}

}  // namespace
