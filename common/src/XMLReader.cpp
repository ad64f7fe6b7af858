// The reader: markup primitives, elements and attributes, whole documents from text and bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "XMLInternal.h"
#include "common/XML.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace {

// "</name>" after white space, with the name exactly as given.
bool MatchClosingTag(const char*& cursor, const CString& name)
{
    const char* p = xmlimpl::SkipMarkupSpace(cursor);
    const size_t length = static_cast<size_t>(name.GetLength());
    if (p[0] != '<' || p[1] != '/' || std::strncmp(p + 2, name, length) != 0 || p[2 + length] != '>') return false;
    cursor = p + 3 + length;
    return true;
}

// The offset of the first byte of [p, p + count) that is 0x80 or above; count when none is.
size_t FirstHighByte(const char* p, size_t count)
{
    size_t i = 0;
    for (; count - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (i < count && static_cast<unsigned char>(p[i]) < 0x80) ++i;
    return i;
}

// UTF-8 to the ANSI code page. ASCII bytes stand for themselves in both and never belong to a
// longer sequence, so only the runs between them go through the converter.
std::string Utf8ToAnsi(const unsigned char* bytes, size_t count)
{
    const char* const chars = reinterpret_cast<const char*>(bytes);
    size_t high = FirstHighByte(chars, count);
    if (high == count) return std::string(chars, count);
    std::string text;
    text.reserve(count);
    size_t i = 0;
    for (;;) {
        text.append(chars + i, high - i);
        if (high == count) break;
        size_t k = high;
        while (k < count && bytes[k] >= 0x80) ++k;
        text += platform::ConvertCodePage(chars + high, k - high, CP_UTF8, CP_ACP);
        i = k;
        high = i + FirstHighByte(chars + i, count - i);
    }
    return text;
}

std::string Utf16ToAnsi(const unsigned char* bytes, size_t units, bool bigEndian)
{
    std::u16string utf16(units, u'\0');
    for (size_t i = 0; i < units; ++i) {
        const unsigned hi = bytes[2 * i + (bigEndian ? 0 : 1)];
        const unsigned lo = bytes[2 * i + (bigEndian ? 1 : 0)];
        utf16[i] = static_cast<char16_t>(hi << 8 | lo);
    }
    const std::wstring wide = platform::WideFromUtf16(utf16.data(), utf16.size());
    return platform::WideToMultiByte(CP_ACP, wide.data(), wide.size());
}

}  // namespace

// --- Primitives --------------------------------------------------------------------------------

BOOL CXMLNode::ParseMatch(const char*& pszCursor, const char* pszToken)
{
    const char* p = xmlimpl::SkipMarkupSpace(pszCursor);
    if (!*p) return FALSE;
    for (const char* t = pszToken; *t; ++t, ++p) {
        if (*p != *t) return FALSE;  // also where the text ends first
    }
    pszCursor = p;
    return TRUE;
}

BOOL CXMLNode::ParseIdentifier(const char*& pszCursor, CString& strName)
{
    const char* start = xmlimpl::SkipMarkupSpace(pszCursor);
    const char* p = start;
    while (xmlimpl::IsNameByte(static_cast<unsigned char>(*p))) ++p;
    if (p == start) return FALSE;
    const int length = static_cast<int>(p - start);
    strName.Empty();
    strName.Append(start, length);
    pszCursor = p;
    return TRUE;
}

// --- Attributes and elements -------------------------------------------------------------------

BOOL CXMLAttribute::ParseString(const char*& pszCursor)
{
    KeepKey();
    if (!ParseIdentifier(pszCursor, m_sName) || !xmlimpl::MatchChar(pszCursor, '=')) return FALSE;
    char quote = '"';
    if (!xmlimpl::MatchChar(pszCursor, '"')) {
        quote = '\'';
        if (!xmlimpl::MatchChar(pszCursor, '\'')) return FALSE;
    }
    const char* close = std::strchr(pszCursor, quote);
    if (!close) return FALSE;
    const xmlimpl::ValueBytes bytes = xmlimpl::ScanValueBytes(pszCursor, close);
    if (bytes.high) {
        // A double-byte character before it may hold that byte: the quote is searched for by
        // characters.
        close = xmlimpl::FindChar(pszCursor, quote);
        if (!close) return FALSE;
    }
    m_sValue.Empty();
    if (!bytes.high && !bytes.special) {
        // Mostly a value is plain ASCII: it is taken as it stands.
        m_sValue.Append(pszCursor, static_cast<int>(close - pszCursor));
        pszCursor = close + 1;
        return TRUE;
    }
    pszCursor = xmlimpl::ReadValue(pszCursor, close, m_sValue);
    return xmlimpl::MatchChar(pszCursor, quote);
}

BOOL CXMLElement::ParseStartTag(const char*& pszCursor, BOOL& bEmpty)
{
    bEmpty = FALSE;
    if (!xmlimpl::MatchChar(pszCursor, '<') || !ParseIdentifier(pszCursor, m_sName)) return FALSE;
    if (xmlimpl::MatchChar(pszCursor, '>')) return TRUE;
    for (;;) {
        if (xmlimpl::MatchChar(pszCursor, '/')) {
            bEmpty = TRUE;
            return xmlimpl::MatchChar(pszCursor, '>');
        }
        if (!*pszCursor) return FALSE;
        std::unique_ptr<CXMLAttribute> attribute(new CXMLAttribute(this, nullptr));
        if (!attribute->ParseString(pszCursor)) return FALSE;
        // A repeated attribute replaces the earlier one, spelling of the name included.
        FileAttribute(attribute.release());
        if (xmlimpl::MatchChar(pszCursor, '>')) return TRUE;
    }
}

// One step of an element's content: the text up to the next "<", then the closing tag, a
// comment or a child's start tag. A child with content still to read comes back in pOpened.
BOOL CXMLElement::ParseContentStep(const char*& pszCursor, int nDepth, CXMLElement*& pOpened, BOOL& bClosed)
{
    pOpened = nullptr;
    bClosed = FALSE;
    if (!*pszCursor) return FALSE;
    const char* next = xmlimpl::FindChar(pszCursor, '<');
    if (!next) return FALSE;
    // Text before, between and after the children joins into the one value.
    if (!m_sValue.IsEmpty() && m_sValue.str().back() != ' ') m_sValue.AppendChar(' ');
    if (next != pszCursor) {
        pszCursor = xmlimpl::ReadValue(pszCursor, next, m_sValue);
        if (pszCursor != next) return FALSE;
    }
    if (MatchClosingTag(pszCursor, m_sName)) {
        bClosed = TRUE;
        return TRUE;
    }
    if (ParseMatch(pszCursor, "<!--")) {
        const char* close = std::strstr(pszCursor, "-->");
        if (!close) return FALSE;
        pszCursor = close + 3;
        return TRUE;
    }
    if (nDepth >= maxDepth) return FALSE;
    std::unique_ptr<CXMLElement> child(new CXMLElement(this, nullptr));
    BOOL bEmpty = FALSE;
    if (!child->ParseStartTag(pszCursor, bEmpty)) return FALSE;
    LinkChild(child.get());
    CXMLElement* read = child.release();
    if (!bEmpty) pOpened = read;
    return TRUE;
}

BOOL CXMLElement::ParseString(const char*& pszCursor)
{
    BOOL bEmpty = FALSE;
    if (!ParseStartTag(pszCursor, bEmpty)) return FALSE;
    if (bEmpty) return TRUE;
    // The elements whose content is being read, outermost first: nesting costs heap, not stack,
    // and stops at maxDepth.
    std::vector<CXMLElement*> open(1, this);
    while (!open.empty()) {
        CXMLElement* opened = nullptr;
        BOOL bClosed = FALSE;
        if (!open.back()->ParseContentStep(pszCursor, static_cast<int>(open.size()), opened, bClosed)) {
            // What was read before the failing child stays; the failing child goes.
            if (open.size() > 1) delete open[1];
            return FALSE;
        }
        if (bClosed) {
            open.pop_back();
        } else if (opened) {
            open.push_back(opened);
        }
    }
    return TRUE;
}

// --- Documents ---------------------------------------------------------------------------------

CXMLElement* CXMLElement::FromString(const char* pszText, BOOL bHeader)
{
    if (!pszText) return nullptr;
    // Skips comments at the cursor; false when one is not closed.
    auto skipComments = [](const char*& p) {
        while (ParseMatch(p, "<!--")) {
            const char* close = std::strstr(p, "-->");
            if (!close) return false;
            p = close + 3;
        }
        return true;
    };
    try {
        const char* p = pszText;
        if (ParseMatch(p, "<?xml version=\"")) {
            const char* end = std::strstr(p, "?>");
            if (!end) return nullptr;
            p = end + 2;
        } else if (bHeader) {
            return nullptr;
        }
        if (!skipComments(p)) return nullptr;
        if (ParseMatch(p, "<!DOCTYPE")) {
            const char* end = std::strchr(p, '>');
            if (!end) return nullptr;
            p = end + 1;
            if (!skipComments(p)) return nullptr;
        }
        std::unique_ptr<CXMLElement> root(new CXMLElement(nullptr, nullptr));
        if (!root->ParseString(p)) return nullptr;
        return root.release();
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

CXMLElement* CXMLElement::FromBytes(BYTE* pBytes, DWORD nCount, BOOL bHeader)
{
    if (!pBytes) return nullptr;
    const unsigned char* b = pBytes;
    std::string text;
    try {
        if (nCount >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE))) {
            text = Utf16ToAnsi(b + 2, nCount / 2 - 1, b[0] == 0xFE);
        } else {
            const DWORD skip = (nCount >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) ? 3 : 0;
            text = Utf8ToAnsi(b + skip, nCount - skip);
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return FromString(text.c_str(), bHeader);
}
