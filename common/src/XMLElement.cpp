/*
 * Keeps an XML element's children and attributes as two ordered lists that it owns, and searches,
 * copies, compares, flattens and archives the whole tree. CXMLNodeList edits the links, while
 * LinkChild, UnlinkChild, FileAttribute and UnfileAttribute wrap it to keep the counts and the
 * attribute index in step. m_bFiled tells whether a node is in its parent's list, and the
 * destructors rely on it to unlink themselves. A parent pointer alone does not prove that, since a
 * removed or half-built node has one too. Attributes are looked up by lower-cased key, which must
 * be settled before filing.
 */
#include <vector>

#include "XMLInternal.h"
#include "common/XML.h"
#include "platform/Exceptions.h"

namespace {

// A POSITION is the node pointer itself, so null marks the end of a list.
CXMLNode* NodeAt(POSITION pos) { return reinterpret_cast<CXMLNode*>(pos); }
POSITION PositionOf(CXMLNode* node) { return reinterpret_cast<POSITION>(node); }

}  // namespace

// Children and attributes are both doubly linked lists threaded through the nodes.
struct CXMLNodeList {
    // The node must not be in a list already, because its old links are overwritten without a
    // look.
    static void Append(CXMLNode*& first, CXMLNode*& last, CXMLNode* node)
    {
        node->m_pPrevSibling = last;
        node->m_pNextSibling = nullptr;
        (last ? last->m_pNextSibling : first) = node;
        last = node;
        node->m_bFiled = true;
    }

    // The node must be in this very list: with no neighbours, it resets first and last to null.
    static void Remove(CXMLNode*& first, CXMLNode*& last, CXMLNode* node)
    {
        CXMLNode* prev = node->m_pPrevSibling;
        CXMLNode* next = node->m_pNextSibling;
        (prev ? prev->m_pNextSibling : first) = next;
        (next ? next->m_pPrevSibling : last) = prev;
        node->m_pPrevSibling = node->m_pNextSibling = nullptr;
        node->m_bFiled = false;
    }
};

CXMLElement::CXMLElement(CXMLElement* pParent, const char* pszName) : CXMLNode(pParent, pszName)
{
    m_nNodeType = xmlElement;
}

CXMLElement::~CXMLElement()
{
    // An element deleted while still linked leaves no dangling entry behind.
    if (m_bFiled && m_pParent) m_pParent->UnlinkChild(this);
    DeleteAllElements();
    DeleteAllAttributes();
}

// --- Children ----------------------------------------------------------------------------------

void CXMLElement::LinkChild(CXMLElement* pChild)
{
    CXMLNodeList::Append(m_pFirstChild, m_pLastChild, pChild);
    ++m_nChildCount;
}

void CXMLElement::UnlinkChild(CXMLElement* pChild)
{
    CXMLNodeList::Remove(m_pFirstChild, m_pLastChild, pChild);
    --m_nChildCount;
}

bool CXMLElement::IsSelfOrAncestor(const CXMLElement* pElement) const
{
    // Only filed links are climbed: an element taken out with RemoveElement keeps a parent
    // pointer that may outlive the parent, and no loop can pass through it.
    for (const CXMLElement* e = this; e; e = e->m_bFiled ? e->m_pParent : nullptr) {
        if (e == pElement) return true;
    }
    return false;
}

CXMLElement* CXMLElement::AddElement(const char* pszName)
{
    CXMLElement* child = new CXMLElement(this, pszName);
    LinkChild(child);
    return child;
}

// Takes ownership only on success; after a null return the element is still the caller's. One
// taken out with RemoveElement keeps its parent pointer and is refused until Detach clears it.
CXMLElement* CXMLElement::AddElement(CXMLElement* pElement)
{
    // An element that holds this one cannot become its child: the tree would turn into a loop.
    if (!pElement || pElement->m_pParent || IsSelfOrAncestor(pElement)) return nullptr;
    pElement->m_pParent = this;
    LinkChild(pElement);
    return pElement;
}

// May be called on a null element, which counts as having no children.
CXMLElement* CXMLElement::GetFirstElement() const
{
    const CXMLElement* self = xmlimpl::Opaque(this);
    if (!self) return nullptr;
    return static_cast<CXMLElement*>(self->m_pFirstChild);
}

POSITION CXMLElement::GetElementIterator() const { return PositionOf(m_pFirstChild); }

CXMLElement* CXMLElement::GetNextElement(POSITION& pos) const
{
    if (!pos) AfxThrowInvalidArgException();
    CXMLNode* node = NodeAt(pos);
    // The position moves on before the element is handed out, so the caller may remove or delete
    // that element and continue. Deleting the next one would leave pos dangling.
    pos = PositionOf(node->m_pNextSibling);
    return static_cast<CXMLElement*>(node);
}

CXMLElement* CXMLElement::GetElementByName(const char* pszName) const
{
    for (CXMLNode* node = m_pFirstChild; node; node = node->m_pNextSibling) {
        if (node->IsNamed(pszName)) return static_cast<CXMLElement*>(node);
    }
    return nullptr;
}

CXMLElement* CXMLElement::GetElementByName(const char* pszName, BOOL bCreate)
{
    CXMLElement* found = static_cast<const CXMLElement*>(this)->GetElementByName(pszName);
    if (!found && bCreate) found = AddElement(pszName);
    return found;
}

// Unlinks without deleting, so the caller becomes responsible for the element. An element that is
// not a child here is ignored.
void CXMLElement::RemoveElement(CXMLElement* pElement)
{
    if (pElement && pElement->m_bFiled && pElement->m_pParent == this) UnlinkChild(pElement);
}

// Unlike RemoveElement, this also clears the parent, which makes the element fit for AddElement
// again.
CXMLElement* CXMLElement::Detach()
{
    if (m_pParent && m_bFiled) m_pParent->UnlinkChild(this);
    m_pParent = nullptr;
    return this;
}

void CXMLElement::DeleteAllElements()
{
    if (!m_pFirstChild) return;
    // Deep trees come down without recursion: each element's children join the work list before
    // the element itself goes.
    std::vector<CXMLNode*> work;
    auto takeChildren = [&work](CXMLElement* e) {
        for (CXMLNode* node = e->m_pFirstChild; node;) {
            CXMLNode* next = node->m_pNextSibling;
            node->m_pPrevSibling = node->m_pNextSibling = nullptr;
            // With the flag cleared, the element's destructor will not call back into a parent
            // that may already be deleted.
            node->m_bFiled = false;
            work.push_back(node);
            node = next;
        }
        e->m_pFirstChild = e->m_pLastChild = nullptr;
        e->m_nChildCount = 0;
    };
    takeChildren(this);
    while (!work.empty()) {
        CXMLElement* e = static_cast<CXMLElement*>(work.back());
        work.pop_back();
        // Must come before the delete: the destructor's own DeleteAllElements then finds no
        // children and does not recurse.
        takeChildren(e);
        delete e;
    }
}

// --- Attributes --------------------------------------------------------------------------------

CXMLAttribute* CXMLElement::FindKey(const std::string& key) const
{
    if (m_pIndex) {
        const auto it = m_pIndex->byKey.find(key);
        return it == m_pIndex->byKey.end() ? nullptr : it->second;
    }
    for (CXMLNode* node = m_pFirstAttribute; node; node = node->m_pNextSibling) {
        CXMLAttribute* a = static_cast<CXMLAttribute*>(node);
        if (a->Key() == key) return a;
    }
    return nullptr;
}

// Takes ownership of an attribute whose parent is already this element. An older attribute with
// the same key is deleted, and the new one goes to the end of the list, not into the old place.
void CXMLElement::FileAttribute(CXMLAttribute* pAttribute)
{
    // A name without capitals is its own key, which saves a second copy of the string.
    if (xmlimpl::HasCapital(pAttribute->m_sName.str())) {
        pAttribute->m_sKey = pAttribute->m_sName;
        xmlimpl::MakeKey(pAttribute->m_sKey);
        pAttribute->m_bKeyIsName = false;
    } else {
        pAttribute->m_sKey.Empty();
        pAttribute->m_bKeyIsName = true;
    }
    const std::string& key = pAttribute->Key();
    // The old attribute's destructor calls UnfileAttribute, which corrects the list, count and
    // index before the new one is added.
    if (CXMLAttribute* old = FindKey(key)) delete old;
    CXMLNodeList::Append(m_pFirstAttribute, m_pLastAttribute, pAttribute);
    ++m_nAttributeCount;
    if (m_pIndex) {
        m_pIndex->byKey.emplace(key, pAttribute);
    } else if (m_nAttributeCount >= xmlimpl::kIndexThreshold) {
        m_pIndex.reset(new CXMLAttributeIndex);
        for (CXMLNode* node = m_pFirstAttribute; node; node = node->m_pNextSibling) {
            CXMLAttribute* a = static_cast<CXMLAttribute*>(node);
            m_pIndex->byKey.emplace(a->Key(), a);
        }
    }
}

void CXMLElement::UnfileAttribute(CXMLAttribute* pAttribute)
{
    CXMLNodeList::Remove(m_pFirstAttribute, m_pLastAttribute, pAttribute);
    --m_nAttributeCount;
    if (m_pIndex) {
        // Needs the key under which the attribute was filed, so this lookup has to happen while
        // that key is intact.
        const auto it = m_pIndex->byKey.find(pAttribute->Key());
        if (it != m_pIndex->byKey.end() && it->second == pAttribute) m_pIndex->byKey.erase(it);
    }
}

// An existing attribute keeps its place and the spelling of its name; only its value changes, and
// a null value leaves even that alone.
CXMLAttribute* CXMLElement::AddAttribute(const char* pszName, const char* pszValue)
{
    CXMLAttribute* attribute = GetAttribute(pszName);
    if (!attribute) {
        attribute = new CXMLAttribute(this, pszName);
        FileAttribute(attribute);
    }
    if (pszValue) attribute->m_sValue = pszValue;
    return attribute;
}

// Replaces an attribute of the same key, unlike the overload above, which updates it. One that
// already has a parent is refused and stays with the caller.
CXMLAttribute* CXMLElement::AddAttribute(CXMLAttribute* pAttribute)
{
    if (!pAttribute || pAttribute->m_pParent) return nullptr;
    pAttribute->m_pParent = this;
    FileAttribute(pAttribute);
    return pAttribute;
}

// Ignores ASCII case: "ID" is turned into the key "id" and finds an attribute written either way.
CXMLAttribute* CXMLElement::GetAttribute(const char* pszName) const
{
    if (!m_nAttributeCount) return nullptr;
    CString key(pszName);
    xmlimpl::MakeKey(key);
    return FindKey(key.str());
}

CString CXMLElement::GetAttributeValue(const char* pszName, const char* pszDefault) const
{
    const CXMLAttribute* attribute = GetAttribute(pszName);
    return attribute ? attribute->m_sValue : CString(pszDefault);
}

POSITION CXMLElement::GetAttributeIterator() const { return m_nAttributeCount ? BEFORE_START_POSITION : nullptr; }

CXMLAttribute* CXMLElement::GetNextAttribute(POSITION& pos) const
{
    if (!pos) AfxThrowInvalidArgException();
    // The start marker is resolved to the first attribute only here, at the first step, not when
    // the iterator is obtained.
    CXMLNode* node = pos == BEFORE_START_POSITION ? m_pFirstAttribute : NodeAt(pos);
    pos = node ? PositionOf(node->m_pNextSibling) : nullptr;
    return static_cast<CXMLAttribute*>(node);
}

void CXMLElement::RemoveAttribute(CXMLAttribute* pAttribute)
{
    if (pAttribute && pAttribute->m_bFiled && pAttribute->m_pParent == this) UnfileAttribute(pAttribute);
}

// The destructor unfiles the attribute, and deleting null does nothing when the name is not found.
void CXMLElement::DeleteAttribute(const char* pszName) { delete GetAttribute(pszName); }

void CXMLElement::DeleteAllAttributes()
{
    for (CXMLNode* node = m_pFirstAttribute; node;) {
        CXMLNode* next = node->m_pNextSibling;
        // Keeps the destructor from unfiling one by one; the list, count and index are reset
        // together below.
        node->m_bFiled = false;
        delete node;
        node = next;
    }
    m_pFirstAttribute = m_pLastAttribute = nullptr;
    m_nAttributeCount = 0;
    m_pIndex.reset();
}

// --- Whole trees -------------------------------------------------------------------------------

CXMLElement* CXMLElement::Clone(CXMLElement* pParent)
{
    CXMLElement* copy = new CXMLElement(pParent, m_sName);
    for (CXMLNode* node = m_pFirstAttribute; node; node = node->m_pNextSibling) {
        copy->FileAttribute(static_cast<CXMLAttribute*>(node)->Clone(copy));
    }
    for (CXMLNode* node = m_pFirstChild; node; node = node->m_pNextSibling) {
        copy->LinkChild(static_cast<CXMLElement*>(node)->Clone(copy));
    }
    copy->m_sValue = m_sValue;
    return copy;
}

// Attribute order does not matter, child order does. Attributes are looked up without regard to
// case, but CXMLAttribute::Equals then compares the names exactly.
BOOL CXMLElement::Equals(CXMLElement* pOther) const
{
    if (!xmlimpl::Opaque(this) || !pOther) return FALSE;
    if (pOther == this) return TRUE;
    // Equal counts let the one-way attribute check suffice and make both child lists end together.
    if (m_sName != pOther->m_sName || m_sValue != pOther->m_sValue || m_nAttributeCount != pOther->m_nAttributeCount ||
        m_nChildCount != pOther->m_nChildCount) {
        return FALSE;
    }
    for (CXMLNode* node = m_pFirstAttribute; node; node = node->m_pNextSibling) {
        CXMLAttribute* mine = static_cast<CXMLAttribute*>(node);
        if (!mine->Equals(pOther->GetAttribute(mine->m_sName))) return FALSE;
    }
    for (CXMLNode *a = m_pFirstChild, *b = pOther->m_pFirstChild; a && b; a = a->m_pNextSibling, b = b->m_pNextSibling) {
        if (!static_cast<CXMLElement*>(a)->Equals(static_cast<CXMLElement*>(b))) return FALSE;
    }
    return TRUE;
}

// Appends attribute values, then the children's words, then the element's own value: an element
// with x="1", text "t" and a child with y="2" gives "1 2 t". Attributes with a colon in the name
// or called SHA1, in any case, are left out.
void CXMLElement::AddRecursiveWords(CString& strWords)
{
    for (CXMLNode* node = m_pFirstAttribute; node; node = node->m_pNextSibling) {
        if (node->m_sName.Find(':') >= 0 || node->m_sName.CompareNoCase("SHA1") == 0) continue;
        if (!strWords.IsEmpty()) strWords += ' ';
        strWords += node->m_sValue;
    }
    for (CXMLNode* node = m_pFirstChild; node; node = node->m_pNextSibling) {
        static_cast<CXMLElement*>(node)->AddRecursiveWords(strWords);
    }
    if (!m_sValue.IsEmpty()) {
        if (!strWords.IsEmpty()) strWords += ' ';
        strWords += m_sValue;
    }
}

CString CXMLElement::GetRecursiveWords()
{
    CString words;
    AddRecursiveWords(words);
    words.Trim();
    return words;
}

// --- Archive form ------------------------------------------------------------------------------

void CXMLElement::Serialize(CArchive& ar) { SerializeTree(ar, 1); }

// Reading must mirror the writing order: node data, attribute count, attributes, child count,
// children. nDepth is 1 at the element where Serialize was called.
void CXMLElement::SerializeTree(CArchive& ar, int nDepth)
{
    CXMLNode::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nAttributeCount));
        for (CXMLNode* node = m_pFirstAttribute; node; node = node->m_pNextSibling) {
            static_cast<CXMLAttribute*>(node)->Serialize(ar);
        }
        ar.WriteCount(static_cast<DWORD_PTR>(m_nChildCount));
        for (CXMLNode* node = m_pFirstChild; node; node = node->m_pNextSibling) {
            static_cast<CXMLElement*>(node)->SerializeTree(ar, nDepth + 1);
        }
        return;
    }
    // Counts come from the archive: nothing is reserved ahead, an archive that ends early
    // throws at its first missing byte.
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
        // The pointer owns the attribute until it is filed, so an exception while reading frees
        // it. Filing comes last because the key is made from the name just read.
        std::unique_ptr<CXMLAttribute> attribute(new CXMLAttribute(this, nullptr));
        attribute->Serialize(ar);
        FileAttribute(attribute.release());
    }
    const DWORD_PTR children = ar.ReadCount();
    // Bounds the recursion when loading: an element at depth maxDepth is accepted only if it has
    // no children.
    if (children > 0 && nDepth >= maxDepth) AfxThrowArchiveException(CArchiveException::badSchema);
    for (DWORD_PTR n = children; n > 0; --n) {
        std::unique_ptr<CXMLElement> child(new CXMLElement(this, nullptr));
        child->SerializeTree(ar, nDepth + 1);
        // Linked only once its subtree is complete; if reading throws earlier, the child is freed
        // and this element's list is untouched by it.
        LinkChild(child.release());
    }
}
