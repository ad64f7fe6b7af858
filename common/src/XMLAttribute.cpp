/*
 * Holds one name and value pair of an element and writes it as name="value". The owning element
 * files it in its list and index, and the destructor takes it out again.
 */
#include "XMLInternal.h"
#include "common/XML.h"

const char* const CXMLAttribute::xmlnsSchema = "http://www.w3.org/2001/XMLSchema";
const char* const CXMLAttribute::xmlnsInstance = "http://www.w3.org/2001/XMLSchema-instance";
const char* const CXMLAttribute::schemaName = "xsi:noNamespaceSchemaLocation";

CXMLAttribute::CXMLAttribute(CXMLElement* pParent, const char* pszName) : CXMLNode(pParent, pszName)
{
    m_nNodeType = xmlAttribute;
}

CXMLAttribute::~CXMLAttribute()
{
    // An attribute deleted while still filed leaves no dangling entry behind.
    if (m_bFiled && m_pParent) m_pParent->UnfileAttribute(this);
}

// The copy has a parent but is not filed yet; the caller does that.
CXMLAttribute* CXMLAttribute::Clone(CXMLElement* pParent)
{
    CXMLAttribute* copy = new CXMLAttribute(pParent, m_sName);
    copy->m_sValue = m_sValue;
    return copy;
}

void CXMLAttribute::ToString(CString& strOut)
{
    strOut += m_sName;
    strOut += "=\"";
    ValueToString(m_sValue, strOut);
    strOut += '"';
}

BOOL CXMLAttribute::Equals(CXMLAttribute* pOther) const
{
    if (!xmlimpl::Opaque(this) || !pOther) return FALSE;
    if (pOther == this) return TRUE;
    return m_sName == pOther->m_sName && m_sValue == pOther->m_sValue;
}

// Loading overwrites m_sName. Saving the old key first lets an attribute that is already filed
// still be found under it.
void CXMLAttribute::KeepKey()
{
    if (!m_bKeyIsName) return;
    m_sKey = m_sName;
    m_bKeyIsName = false;
}

void CXMLAttribute::Serialize(CArchive& ar)
{
    if (!ar.IsStoring()) KeepKey();
    CXMLNode::Serialize(ar);
}
