// CXMLNode, CXMLElement, CXMLAttribute: the program's XML document model with its reader and
// writer.
//
// A document is a tree of elements. Each element has a name, one text value (all text of the
// element joined), an ordered list of child elements and a set of attributes looked up by name
// without regard to case. Names and values in memory are text in the ANSI code page; documents
// on disk and on the wire are UTF-8 and are converted when read (FromBytes) and when values are
// written (ValueToString).
#pragma once

#include "common/Api.h"
#include "platform/Archive.h"
#include "platform/CString.h"
#include "platform/Types.h"

#include <cstddef>
#include <memory>
#include <string>

class CXMLElement;
class CXMLAttribute;
struct CXMLAttributeIndex;
struct CXMLNodeList;

class PELLUCINOR_API CXMLNode {
public:
    enum { xmlNode = 0, xmlElement = 1, xmlAttribute = 2 };

    CXMLNode(CXMLElement* pParent = nullptr, const char* pszName = nullptr);
    virtual ~CXMLNode();
    CXMLNode(const CXMLNode&) = delete;
    CXMLNode& operator=(const CXMLNode&) = delete;
    // Nodes come from per-thread caches of blocks (documents are read and freed a tree at a
    // time). The deleting destructors live in this library, so a node deleted anywhere comes
    // back through this operator delete, on whatever thread.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    int GetType() const { return m_nNodeType; }
    CXMLNode* AsNode() const { return const_cast<CXMLNode*>(this); }
    CXMLElement* AsElement() const;
    CXMLAttribute* AsAttribute() const;
    CXMLElement* GetParent() const { return m_pParent; }
    CString GetName() const { return m_sName; }
    void SetName(const char* pszName);
    CString GetValue() const { return m_sValue; }
    void SetValue(const char* pszValue) { m_sValue = pszValue; }

    // Safe on a null node (FALSE).
    BOOL IsNamed(const char* pszName) const;
    // Unlinks the node from its parent and destroys it; safe on a null node.
    void Delete();

    // Appends text as written in documents: UTF-8, escaped.
    static void ValueToString(const char* pszText, CString& strOut);
    // Reads at most nLength bytes at the cursor as a value (white space folded, references
    // resolved) and leaves the cursor where the reading stopped.
    static CString StringToValue(const char*& pszCursor, int nLength);
    // Normalises a text for word searches.
    static void UniformString(CString& strText);

protected:
    static BOOL ParseMatch(const char*& pszCursor, const char* pszToken);
    static BOOL ParseIdentifier(const char*& pszCursor, CString& strName);
    static void ValueToUniform(const char* pszText, CString& strOut);
    void Serialize(CArchive& ar);

    int m_nNodeType;
    CXMLElement* m_pParent;
    CString m_sName;
    CString m_sValue;

private:
    friend class CXMLElement;
    friend class CXMLAttribute;
    friend struct CXMLNodeList;

    // Where the node is filed in its parent: the child list of an element, or the attribute
    // set. A node is filed in at most one parent and only in its own parent.
    CXMLNode* m_pPrevSibling = nullptr;
    CXMLNode* m_pNextSibling = nullptr;
    bool m_bFiled = false;
};

class PELLUCINOR_API CXMLAttribute : public CXMLNode {
public:
    // Namespace names bound to xsd and xsi in SOAP 1.1 envelopes, and the attribute that names
    // a schema without a namespace.
    static const char* const xmlnsSchema;
    static const char* const xmlnsInstance;
    static const char* const schemaName;

    CXMLAttribute(CXMLElement* pParent = nullptr, const char* pszName = nullptr);
    ~CXMLAttribute() override;

    // A copy with that parent, not filed in it.
    CXMLAttribute* Clone(CXMLElement* pParent = nullptr);
    // Appends name="value" with the value escaped.
    void ToString(CString& strOut);
    // Reads name="value" or name='value'.
    BOOL ParseString(const char*& pszCursor);
    BOOL Equals(CXMLAttribute* pOther) const;
    void Serialize(CArchive& ar);

private:
    friend class CXMLElement;
    friend class CXMLNode;

    // The key it is filed under: the name lower-cased. Most names are in lower case already,
    // and then the name itself serves until it changes.
    const std::string& Key() const { return m_bKeyIsName ? m_sName.str() : m_sKey.str(); }
    // Called before the name changes: the attribute stays filed under the key it has.
    void KeepKey();

    CString m_sKey;
    bool m_bKeyIsName = false;
};

class PELLUCINOR_API CXMLElement : public CXMLNode {
public:
    CXMLElement(CXMLElement* pParent = nullptr, const char* pszName = nullptr);
    ~CXMLElement() override;

    // Children, in document order.
    CXMLElement* AddElement(const char* pszName);
    // Adopts an element that has no parent; null when it has one.
    CXMLElement* AddElement(CXMLElement* pElement);
    int GetElementCount() const { return m_nChildCount; }
    // Safe on a null element (null).
    CXMLElement* GetFirstElement() const;
    POSITION GetElementIterator() const;
    // Throws CInvalidArgException* for a null position.
    CXMLElement* GetNextElement(POSITION& pos) const;
    CXMLElement* GetElementByName(const char* pszName) const;
    CXMLElement* GetElementByName(const char* pszName, BOOL bCreate);
    // Unlinks without deleting; the element keeps its parent pointer.
    void RemoveElement(CXMLElement* pElement);
    CXMLElement* Detach();
    void DeleteAllElements();

    // Attributes, one per lower-cased name.
    CXMLAttribute* AddAttribute(const char* pszName, const char* pszValue = nullptr);
    // Adopts an attribute that has no parent; null when it has one. One already filed under the
    // same name is deleted.
    CXMLAttribute* AddAttribute(CXMLAttribute* pAttribute);
    CXMLAttribute* GetAttribute(const char* pszName) const;
    CString GetAttributeValue(const char* pszName, const char* pszDefault = nullptr) const;
    int GetAttributeCount() const { return m_nAttributeCount; }
    POSITION GetAttributeIterator() const;
    CXMLAttribute* GetNextAttribute(POSITION& pos) const;
    // Unlinks without deleting.
    void RemoveAttribute(CXMLAttribute* pAttribute);
    void DeleteAttribute(const char* pszName);
    void DeleteAllAttributes();

    // A deep copy with that parent, not linked into it.
    CXMLElement* Clone(CXMLElement* pParent = nullptr);
    BOOL Equals(CXMLElement* pOther) const;
    void AddRecursiveWords(CString& strWords);
    CString GetRecursiveWords();

    // The document text of this element's tree, with the prolog when bHeader is set.
    CString ToString(BOOL bHeader = FALSE, BOOL bNewline = FALSE);
    void ToString(CString& strOut, BOOL bNewline = FALSE);

    // Reads one element with its attributes, text and children, advancing the cursor.
    BOOL ParseString(const char*& pszCursor);
    // Whole documents; null on failure (no partial tree).
    static CXMLElement* FromString(const char* pszText, BOOL bHeader = FALSE);
    static CXMLElement* FromBytes(BYTE* pBytes, DWORD nCount, BOOL bHeader = FALSE);
    static CXMLElement* FromFile(const char* pszPath, BOOL bHeader = FALSE);
#if defined(_WIN32)
    static CXMLElement* FromFile(HANDLE hFile, BOOL bHeader = FALSE);
#endif

    void Serialize(CArchive& ar);

    // Elements nest at most this deep in what the reader and the archive form accept.
    enum { maxDepth = 256 };
    // FromFile takes no file larger than this many bytes.
    enum { maxFileBytes = 0x400000 };

private:
    friend class CXMLNode;
    friend class CXMLAttribute;

    void LinkChild(CXMLElement* pChild);
    void UnlinkChild(CXMLElement* pChild);
    bool IsSelfOrAncestor(const CXMLElement* pElement) const;
    // Files an attribute under its lower-cased name; one already filed there is deleted.
    void FileAttribute(CXMLAttribute* pAttribute);
    void UnfileAttribute(CXMLAttribute* pAttribute);
    CXMLAttribute* FindKey(const std::string& key) const;
    BOOL ParseStartTag(const char*& pszCursor, BOOL& bEmpty);
    BOOL ParseContentStep(const char*& pszCursor, int nDepth, CXMLElement*& pOpened, BOOL& bClosed);
    void SerializeTree(CArchive& ar, int nDepth);

    CXMLNode* m_pFirstChild = nullptr;
    CXMLNode* m_pLastChild = nullptr;
    int m_nChildCount = 0;
    CXMLNode* m_pFirstAttribute = nullptr;
    CXMLNode* m_pLastAttribute = nullptr;
    int m_nAttributeCount = 0;
    // A hash of the attribute keys, built once an element holds many attributes, so that
    // reading stays linear in the number of attributes.
    std::unique_ptr<CXMLAttributeIndex> m_pIndex;
};
