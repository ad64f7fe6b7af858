#include <cstring>
#include <string>

#include "XMLInternal.h"
#include "common/XML.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

CXMLNode::CXMLNode(CXMLElement* pParent, const char* pszName) : m_nNodeType(xmlNode), m_pParent(pParent)
{
    // The reader makes its nodes without a name and reads it in afterwards.
    if (pszName) m_sName = pszName;
}

CXMLNode::~CXMLNode() = default;

void CXMLNode::SetName(const char* pszName)
{
    if (CXMLAttribute* attribute = AsAttribute()) attribute->KeepKey();
    m_sName = pszName;
}

CXMLElement* CXMLNode::AsElement() const
{
    return m_nNodeType == xmlElement ? static_cast<CXMLElement*>(AsNode()) : nullptr;
}

CXMLAttribute* CXMLNode::AsAttribute() const
{
    return m_nNodeType == xmlAttribute ? static_cast<CXMLAttribute*>(AsNode()) : nullptr;
}

BOOL CXMLNode::IsNamed(const char* pszName) const
{
    const CXMLNode* self = xmlimpl::Opaque(this);
    if (!self) return FALSE;
    return self->m_sName.CompareNoCase(pszName) == 0;
}

void CXMLNode::Delete()
{
    // The destructors take the node out of its parent's list or attribute set.
    CXMLNode* self = xmlimpl::Opaque(this);
    delete self;
}

void CXMLNode::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_sName << m_sValue;
    } else {
        ar >> m_sName >> m_sValue;
        // Names are used as C strings (cloning, comparing, writing): one holding a 0 byte
        // would stop short there, so it is refused as the text reader refuses it.
        if (m_sName.str().find('\0') != std::string::npos) AfxThrowArchiveException(CArchiveException::badSchema);
    }
}

void CXMLNode::ValueToString(const char* pszText, CString& strOut)
{
    if (!pszText) return;
    // Text of ASCII bytes is the same in every ANSI code page and in UTF-8.
    const char* p = pszText;
    while (*p && static_cast<unsigned char>(*p) < 0x80) ++p;
    if (!*p) {
        ValueToUniform(pszText, strOut);
        return;
    }
    const std::string utf8 = platform::ConvertCodePage(pszText, std::strlen(pszText), CP_ACP, CP_UTF8);
    ValueToUniform(utf8.c_str(), strOut);
}

void CXMLNode::ValueToUniform(const char* pszText, CString& strOut)
{
    if (!pszText) return;
    const char* run = pszText;
    for (const char* p = pszText;; ++p) {
        const char* escape;
        switch (*p) {
        case '\0': strOut.Append(run, static_cast<int>(p - run)); return;
        case '\n': escape = "&#x000A;"; break;
        case '\r': escape = "&#x000D;"; break;
        case '"': escape = "&quot;"; break;
        case '&': escape = "&amp;"; break;
        case '\'': escape = "&apos;"; break;
        case '<': escape = "&lt;"; break;
        case '>': escape = "&gt;"; break;
        default: continue;
        }
        strOut.Append(run, static_cast<int>(p - run));
        strOut += escape;
        run = p + 1;
    }
}

void CXMLNode::UniformString(CString& strText)
{
    strText.Trim();
    static const char kKept[] = "'-&/,;#()";
    std::string out;
    out.reserve(static_cast<size_t>(strText.GetLength()));
    for (const char ch : strText.str()) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x21) {
            // Control bytes and blanks fold into single blanks between words.
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0xC0 ||
                   std::strchr(kKept, ch)) {
            out.push_back(ch);
        }
    }
    strText = CString(std::move(out));
}
