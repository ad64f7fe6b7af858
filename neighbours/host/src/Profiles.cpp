// The host's profile store.
#include "host/Profiles.h"

#include "HostFiles.h"
#include "platform/Gbk.h"

// Keeps parsed XML documents as child elements of one "Profiles" root, so a document is found by
// the name of its own root element. LoadXML adds a document or replaces the one of the same root
// name, and SaveXML writes one back. Both resolve relative paths against the base folder, which
// therefore has to be set before them. SeekXML and LookupKey walk down from a document to a single
// entry and hand null on when a step finds nothing.
CProfiles Profiles;

namespace {
#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif
}  // namespace

CProfiles::CProfiles() : CXMLElement(nullptr, "Profiles") {}

CProfiles::~CProfiles() = default;

void CProfiles::SetBaseFolder(const char* folder)
{
    m_strBaseFolder = folder;
}

// With base "C:\Game", "a.xml" becomes "C:\Game\a.xml", while "D:a.xml" and "\a.xml" count as
// absolute and come back unchanged.
CString CProfiles::ResolvePath(const char* path) const
{
    CString given = path;
    bool absolute = (given.GetLength() >= 2 && given[1] == ':') ||
                    (!given.IsEmpty() && (given[0] == '\\' || given[0] == '/'));
    if (absolute || m_strBaseFolder.IsEmpty() || given.IsEmpty()) return given;
    CString full = m_strBaseFolder;
    if (!platform::EndsWithPathSeparator(full.GetString(), full.GetLength())) full += kSeparator;
    return full + given;
}

BOOL CProfiles::LoadXML(const char* path)
{
    if (!path || !*path) return FALSE;
    CXMLElement* document = CXMLElement::FromFile(ResolvePath(path), FALSE);
    if (!document) return FALSE;
    // Parsing has succeeded by now, so a failed load leaves the earlier document of that name in
    // place.
    FreeXML(document->GetName());
    AddElement(document);
    return TRUE;
}

BOOL CProfiles::SaveXML(const char* path, const char* root)
{
    CXMLElement* document = (*this)[root];
    if (!document || !path || !*path) return FALSE;
    CString text = document->ToString(TRUE, TRUE);
    return host::WriteFileReplacing(ResolvePath(path), text.GetString(), static_cast<size_t>(text.GetLength()));
}

void CProfiles::FreeXML(const char* root)
{
    if (CXMLElement* document = (*this)[root]) document->Delete();
}

CXMLElement* CProfiles::operator[](const char* root) const
{
    return root ? GetElementByName(root) : nullptr;
}

CXMLElement* CProfiles::SeekXML(const char* document, const char* group, const char* section) const
{
    CXMLElement* element = (*this)[document];
    element = (element && group) ? element->GetElementByName(group) : nullptr;
    return (element && section) ? element->GetElementByName(section) : nullptr;
}

// Returns the first entry in document order whose "Key" attribute equals key; a null section is
// accepted, so SeekXML's result can be passed straight in.
CXMLElement* CProfiles::LookupKey(CXMLElement* section, const char* key) const
{
    if (!section || !key) return nullptr;
    POSITION pos = section->GetElementIterator();
    while (pos) {
        CXMLElement* entry = section->GetNextElement(pos);
        const CXMLAttribute* attribute = entry->GetAttribute("Key");
        if (attribute && attribute->GetValue() == key) return entry;
    }
    return nullptr;
}
