/*
 * Answers each question about the configuration by joining a folder with a file name, loading that
 * file into a document and picking an attribute out of it. The Provider and PlayerCenter readers
 * share one lookup, which reports apart whether the element exists and whether it has a Url,
 * because the callers differ in which of the two replaces their default. The object itself holds
 * just the three folder paths, so nothing read is kept between calls.
 */
#include "toolkit/HallConfig.h"

#include <cstdlib>
#include <memory>

#include "ConfigDocument.h"
#include "platform/Gbk.h"

namespace {

#if defined(_WIN32)
const char kSeparator = '\\';
#else
const char kSeparator = '/';
#endif

// App.config is read with the header flag: a file without its XML declaration is refused.
std::unique_ptr<CXMLElement> LoadDocument(const CString& path, BOOL header = TRUE)
{
    return LoadConfigDocument(path, header);
}

// root/group/name of the data folder's App.config, read once; found tells whether the element
// exists, hasUrl whether it carries the attribute.
struct TUrlLookup {
    // An element written with Url="" sets both flags and leaves url empty; one with no Url
    // attribute sets found alone.
    bool found = false;
    bool hasUrl = false;
    CString url;
};

TUrlLookup LookupUrl(const CString& dataDir, const char* group, const char* name)
{
    TUrlLookup lookup;
    if (!name) return lookup;
    auto document = LoadDocument(CHallConfig::JoinPath(dataDir, "App.config"));
    if (!document) return lookup;
    CXMLElement* section = document->GetElementByName(group);
    CXMLElement* element = section ? section->GetElementByName(name) : nullptr;
    if (!element) return lookup;
    lookup.found = true;
    if (CXMLAttribute* url = element->GetAttribute("Url")) {
        lookup.hasUrl = true;
        // The text goes into the lookup's own string because the document is freed when this
        // function returns.
        lookup.url = url->GetValue();
    }
    return lookup;
}

}  // namespace

CHallConfig::CHallConfig(const char* installDir, const char* dataDir, const char* programDir)
    : m_installDir(installDir), m_dataDir(dataDir), m_programDir(programDir)
{
}

CString CHallConfig::JoinPath(const char* folder, const char* name)
{
    CString path(folder);
    // An empty folder gets no separator, so the result is the bare name and not a path from the
    // root. The end is judged by characters, not by the last byte: a folder ending in the GBK
    // bytes D5 5C still gets its backslash, since that 5C is the second half of a character.
    if (!path.IsEmpty() && !platform::EndsWithPathSeparator(path.GetString(), path.GetLength())) path += kSeparator;
    path += name;
    return path;
}

CString CHallConfig::ReadProviderUrl(const char* name) const
{
    return LookupUrl(m_dataDir, "Provider", name).url;
}

CString CHallConfig::ReadBasicLivingUrl(const char* serverHost) const
{
    TUrlLookup lookup = LookupUrl(m_dataDir, "Provider", "BasicLiving");
    if (lookup.found) return lookup.url;
    CString url;
    url.Format(HALL_BASIC_LIVING_FORMAT, serverHost ? serverHost : "");
    return url;
}

CString CHallConfig::ReadPlayerCenterUrl(const char* name, const char* site) const
{
    CString url;
    // Compared without case, as element names are, so "safecenter" gets the same default. A null
    // name matches neither branch, finds no element below and ends as empty text.
    if (name && CString(name).CompareNoCase("SafeCenter") == 0)
        url = CString(site) + HALLPAGE_SAFE_CENTER;
    else if (name && CString(name).CompareNoCase("SecurityPage") == 0)
        url = CString(site) + HALLPAGE_SECURITY;
    TUrlLookup lookup = LookupUrl(m_dataDir, "PlayerCenter", name);
    if (lookup.found) url = lookup.url;
    return url;
}

CString CHallConfig::ReadLoginPageUrl(const char* name, const char* site, const char* defaultPath) const
{
    TUrlLookup lookup = LookupUrl(m_dataDir, "PlayerCenter", name);
    if (lookup.hasUrl && !lookup.url.IsEmpty()) return lookup.url;
    return CString(site) + defaultPath;
}

CString CHallConfig::ReadIconFile(const char* fileName) const
{
    auto document = LoadDocument(JoinPath(m_installDir, fileName ? fileName : "App.config"));
    if (!document || !document->IsNamed("configuration")) return CString();
    return document->GetAttributeValue("icon", "");
}

bool CHallConfig::IsSkinButtonVisible(const char* name) const
{
    if (!name) return false;
    // FALSE lets Skin.xml do without an XML declaration, which App.config must have.
    auto document = LoadDocument(JoinPath(m_programDir, "Skin.xml"), FALSE);
    CXMLElement* element = document ? document->GetElementByName(name) : nullptr;
    CXMLAttribute* visible = element ? element->GetAttribute("visible") : nullptr;
    if (!visible) return false;
    // Read as a decimal number: "2" shows the button, "true" reads as 0 and hides it.
    return std::strtol(visible->GetValue(), nullptr, 10) != 0;
}

CString CHallConfig::WindowStateFile() const
{
    return JoinPath(m_dataDir, "OstravineSet.ini");
}
