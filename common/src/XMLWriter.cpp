// The writer: document text without indentation, CR LF between elements when asked.
#include "XMLInternal.h"
#include "common/XML.h"

CString CXMLElement::ToString(BOOL bHeader, BOOL bNewline)
{
    CString text;
    if (bHeader) text += "<?xml version=\"1.0\"?>";
    if (bNewline) text += "\r\n";
    ToString(text, bNewline);
    return text;
}

void CXMLElement::ToString(CString& strOut, BOOL bNewline)
{
    strOut += '<';
    strOut += m_sName;
    for (CXMLNode* node = m_pFirstAttribute; node; node = node->m_pNextSibling) {
        strOut += ' ';
        static_cast<CXMLAttribute*>(node)->ToString(strOut);
    }
    if (m_nChildCount || !m_sValue.IsEmpty()) {
        strOut += '>';
        if (bNewline && m_nChildCount) strOut += "\r\n";
        for (CXMLNode* node = m_pFirstChild; node; node = node->m_pNextSibling) {
            static_cast<CXMLElement*>(node)->ToString(strOut, bNewline);
        }
        // The text follows the children: readers join all text into one value anyway.
        ValueToString(m_sValue, strOut);
        strOut += "</";
        strOut += m_sName;
        strOut += '>';
    } else {
        strOut += "/>";
    }
    if (bNewline) strOut += "\r\n";
}
