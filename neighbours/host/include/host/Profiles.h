// CProfiles: the host's profile store, an XML element whose children are loaded documents.
#pragma once

#include "common/XML.h"
#include "host/HostApi.h"
#include "platform/CString.h"

// Each loaded file is one child element: the file's root element, found again by its name
// (without regard to case). Used on the user-interface thread only.
//
// Sections and keys, as the login view's result texts use them (Diction.xml):
//
//   <Diction>
//     <Keyword>
//       <Logon>
//         <Item Key="5" Text="..."/>
//       </Logon>
//       <Sys> ... </Sys>
//     </Keyword>
//   </Diction>
//
// SeekXML("Diction", "Keyword", "Logon") gives the Logon element; LookupKey(that, "5") the
// Item whose Key is "5".
class OSTRAVINE_API CProfiles : public CXMLElement {
public:
    CProfiles();
    ~CProfiles() override;

    // Folder that relative paths are taken from (the install folder); empty keeps them as given.
    void SetBaseFolder(const char* folder);
    const CString& GetBaseFolder() const { return m_strBaseFolder; }

    // Loads an XML file as a document. A loaded document of the same root name is replaced
    // (its elements are deleted). FALSE, with the store unchanged, when the file is missing
    // or not well-formed.
    BOOL LoadXML(const char* path);
    // Writes the document named root to path, replacing the file in one step; FALSE when
    // there is no such document or the file cannot be written.
    BOOL SaveXML(const char* path, const char* root);
    // Deletes the document named root, if loaded.
    void FreeXML(const char* root);
    // The document named root; null when none is loaded.
    CXMLElement* operator[](const char* root) const;
    // The document's child named group, then that element's child named section; null when
    // any of the three is missing.
    CXMLElement* SeekXML(const char* document, const char* group, const char* section) const;
    // The first child of section whose "Key" attribute equals key (exactly); null when none,
    // or when section or key is null.
    CXMLElement* LookupKey(CXMLElement* section, const char* key) const;

    // The path LoadXML and SaveXML use for path.
    CString ResolvePath(const char* path) const;

private:
    CString m_strBaseFolder;
};

// The host's profile store.
extern OSTRAVINE_API CProfiles Profiles;
