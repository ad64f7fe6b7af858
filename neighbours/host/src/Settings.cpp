// The settings record and its XML file. Every field is one row of kFields: the reader and
// the writer both walk that table, so the file's two directions cannot drift apart.
#include "host/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "HostFiles.h"
#include "SettingsReport.h"
#include "common/XML.h"
#include "platform/Gbk.h"

// Holds the host's settings in one record and moves them between memory and an XML file. LoadFile
// resets the record to its defaults, parses the file and lets ReadDocument run the rows of kFields
// through ReadField; a value that fails its check is reported and the current one stays, except
// that a secret is emptied. ToXML walks the same rows to build the tree that SaveFile writes. The
// install folder is not a row of the table: it has to be set before loading, because relative
// folders are joined to it.
CSettings Settings;

namespace {

// How a field's text is read, checked and written.
enum class Kind {
    Text,      // taken as it stands
    Site,      // a printf format of at most one %s
    Folder,    // a folder, relative to the install folder unless absolute; empty keeps the default
    Flag,      // 0 or 1
    Number,    // a decimal number in [low, high]
    Secret,    // protected by the codec in the file, clear in memory; empty means none
};

// One of the three update-address parts.
struct UpdatePart {
    // Index into m_strUpdateParts, 0 to 2.
    int index;
};

// Where a field lives in the record.
using Member = std::variant<CString CSettings::*, UpdatePart, BOOL CSettings::*, WORD CSettings::*, BYTE CSettings::*>;

// One row of the table. kind and member must agree: Flag and Number rows need a BOOL, WORD or BYTE
// member, the other kinds a CString or an UpdatePart. For a Number, high must also fit the
// member's type, because SetNumber narrows without checking.
struct Field {
    const char* element;
    const char* attribute;
    Kind kind;
    Member member;
    unsigned long low = 0;       // Number: the accepted range and how to say it
    unsigned long high = 0;
    const char* meaning = nullptr;
};

// In the order the file is written: elements appear in their first row's place.
const Field kFields[] = {
    {"Hall", "Title", Kind::Text, &CSettings::m_strTitle},
    {"Hall", "Site", Kind::Site, &CSettings::m_strSiteUrl},
    {"Hall", "WebSite", Kind::Text, &CSettings::m_strWebSite},
    {"Hall", "WebApi", Kind::Text, &CSettings::m_strWebApi},
    {"Hall", "DataDir", Kind::Folder, &CSettings::m_strDataDir},
    {"Hall", "SkipUpdates", Kind::Flag, &CSettings::m_bSkipUpdates},
    {"Server", "Host", Kind::Text, &CSettings::m_strServerHost},
    {"Server", "Port", Kind::Number, &CSettings::m_wServerPort, 1, 0xFFFF, "not a port number (1 to 65535)"},
    {"Proxy", "Type", Kind::Number, &CSettings::m_cbProxyType, 0, 2,
     "not a proxy kind (0 none, 1 HTTP CONNECT, 2 SOCKS5)"},
    {"Proxy", "Host", Kind::Text, &CSettings::m_strProxyHost},
    {"Proxy", "Port", Kind::Number, &CSettings::m_wProxyPort, 0, 0xFFFF, "not a port number (0 to 65535)"},
    {"Proxy", "User", Kind::Text, &CSettings::m_strProxyUser},
    {"Proxy", "Password", Kind::Secret, &CSettings::m_strProxyPassword},
    {"LoginImage1", "Name", Kind::Text, &CSettings::m_strImage1Name},
    {"LoginImage1", "Url", Kind::Text, &CSettings::m_strImage1Url},
    {"LoginImage2", "Name", Kind::Text, &CSettings::m_strImage2Name},
    {"LoginImage2", "Url", Kind::Text, &CSettings::m_strImage2Url},
    {"LoginQrImage", "Name", Kind::Text, &CSettings::m_strQrImageName},
    {"LoginQrImage", "Url", Kind::Text, &CSettings::m_strQrImageUrl},
    {"Pages", "Register", Kind::Text, &CSettings::m_strRegisterUrl},
    {"Pages", "Icon", Kind::Text, &CSettings::m_strIconUrl},
    {"Pages", "Recharge", Kind::Text, &CSettings::m_strRechargeUrl},
    {"Pages", "Vip", Kind::Text, &CSettings::m_strVipUrl},
    {"Pages", "DepositBox", Kind::Text, &CSettings::m_strDepositBoxUrl},
    {"Update", "Part1", Kind::Text, UpdatePart{0}},
    {"Update", "Part2", Kind::Text, UpdatePart{1}},
    {"Update", "Part3", Kind::Text, UpdatePart{2}},
};

// Gives the text behind a row. std::get throws when the member is a numeric one, so call this only
// for the text kinds.
CString& TextOf(CSettings& settings, const Member& member)
{
    if (const UpdatePart* part = std::get_if<UpdatePart>(&member)) return settings.m_strUpdateParts[part->index];
    return settings.*std::get<CString CSettings::*>(member);
}

const CString& TextOf(const CSettings& settings, const Member& member)
{
    return TextOf(const_cast<CSettings&>(settings), member);
}

// Widens whichever numeric member the row names; a text member gives 0.
unsigned long NumberOf(const CSettings& settings, const Member& member)
{
    return std::visit(
        [&](auto pointer) -> unsigned long {
            using T = decltype(pointer);
            // The branch has to be chosen at compile time: a CString cannot be cast to a number,
            // and an UpdatePart is no member pointer at all.
            if constexpr (std::is_same_v<T, BOOL CSettings::*> || std::is_same_v<T, WORD CSettings::*> ||
                          std::is_same_v<T, BYTE CSettings::*>)
                return static_cast<unsigned long>(settings.*pointer);
            else
                return 0;
        },
        member);
}

// Stores a number that ReadField has already checked against the row's range; for a text member it
// does nothing.
void SetNumber(CSettings& settings, const Member& member, unsigned long value)
{
    std::visit(
        [&](auto pointer) {
            using T = decltype(pointer);
            if constexpr (std::is_same_v<T, BOOL CSettings::*>)
                settings.*pointer = static_cast<BOOL>(value);
            else if constexpr (std::is_same_v<T, WORD CSettings::*>)
                settings.*pointer = static_cast<WORD>(value);
            else if constexpr (std::is_same_v<T, BYTE CSettings::*>)
                settings.*pointer = static_cast<BYTE>(value);
        },
        member);
}

// A plain decimal number (digits only) no greater than high.
bool ParseDecimal(const char* text, unsigned long high, unsigned long& number)
{
    // strtoul would skip leading blanks and accept a sign, turning "-1" into a huge number, so the
    // first character must be a digit.
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    // strtoul reports overflow through errno and does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    number = std::strtoul(text, &end, 10);
    // "80x" fails because end stops at the x. number may have been written even when the result is
    // false, so callers use it only on true.
    return errno == 0 && *end == '\0' && number <= high;
}

// A printf format that takes at most one text and nothing else: "%%" and one "%s" are the
// only conversions.
bool IsFormatOfOneText(const char* format)
{
    // Counts the %s conversions: "/%s?p=50%%" passes, while "%d", "%5s" and "%s/%s" do not.
    int texts = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        // A percent sign at the very end leaves p on the final zero, which is not 's', so the
        // function returns before the loop could step beyond the text.
        if (*p != 's' || ++texts > 1) return false;
    }
    return true;
}

// A colon in second place or a leading slash of either kind is enough, so "C:data" and "\data" are
// not joined to the install folder.
bool IsAbsolutePath(const CString& path)
{
    if (path.GetLength() >= 2 && path[1] == ':') return true;
    return !path.IsEmpty() && (path[0] == '\\' || path[0] == '/');
}

// An empty folder gives the bare name, with no separator in front that would make it absolute. A
// null name gives the folder with its separator.
CString Joined(const CString& folder, const char* name)
{
    CString path = folder;
    if (!path.IsEmpty() && !platform::EndsWithPathSeparator(path.GetString(), path.GetLength())) path += '\\';
    path += name ? name : "";
    return path;
}

// Removes repeated final separators too, but leaves a path of one character alone, so "\" stays
// "\".
CString WithoutFinalSeparator(CString path)
{
    while (path.GetLength() > 1 && platform::EndsWithPathSeparator(path.GetString(), path.GetLength()))
        path = path.Left(path.GetLength() - 1);
    return path;
}

// The closing words of a problem report, naming the value that stays in force.
CString Quoted(const CString& text)
{
    return "\"" + CSettingsReport::Shown(text) + "\" is used";
}

// Reads one field's text into the record, or says why it is not taken.
void ReadField(CSettings& settings, const Field& field, const CString& value, const SecretCodec& codec,
               CSettingsReport& report)
{
    switch (field.kind) {
    case Kind::Text:
        TextOf(settings, field.member) = value;
        break;
    case Kind::Site:
        // The hall formats it with the web ticket: anything but that one text would be read
        // from arguments that are not there.
        if (IsFormatOfOneText(value))
            TextOf(settings, field.member) = value;
        else
            report.ValueProblem(field.element, field.attribute, value,
                                "not an address with at most one %s (a percent sign is written %%)",
                                Quoted(TextOf(settings, field.member)));
        break;
    case Kind::Folder:
        // With the install folder "C:\Game", "data" and "data\" both become "C:\Game\data".
        if (!value.IsEmpty())
            TextOf(settings, field.member) =
                WithoutFinalSeparator(IsAbsolutePath(value) ? value : Joined(settings.m_strInstallDir, value));
        break;
    case Kind::Flag:
    case Kind::Number: {
        // Flag rows leave high at 0 in the table, so their upper limit of 1 is supplied here.
        const unsigned long high = field.kind == Kind::Flag ? 1 : field.high;
        unsigned long number = 0;
        // For the server port, "0" parses but is below low (1), and "70000" is above high (65535);
        // both leave the port as it was.
        if (ParseDecimal(value, high, number) && number >= field.low) {
            SetNumber(settings, field.member, number);
        } else {
            CString instead;
            // Nothing has been stored on this path, so NumberOf still reads the value that remains
            // in use.
            instead.Format("%lu is used", NumberOf(settings, field.member));
            report.ValueProblem(field.element, field.attribute, value, field.meaning ? field.meaning : "not 0 or 1",
                                instead);
        }
        break;
    }
    case Kind::Secret: {
        if (value.IsEmpty()) break;
        CString& secret = TextOf(settings, field.member);
        CString clear;
        // Opens into a local text, so the record receives the secret only when the codec reports
        // success. A codec without an Unprotect function is treated like a failure to open.
        if (codec.Unprotect && codec.Unprotect(value, clear)) {
            secret = clear;
        } else {
            // The stored form is not shown: it is the secret, only sealed.
            secret.Empty();
            CString where;
            where.Format("<%s %s>", field.element, field.attribute);
            report.Problem(where, "the protected password cannot be opened by this user; it is left empty");
        }
        break;
    }
    }
}

// The table's name for an element of the document (the first row's), or null.
const char* FieldElementName(const CXMLElement* element)
{
    // Returns the pointer from the first matching row, so equal names give the same pointer;
    // ReportUnread relies on that.
    for (const Field& field : kFields)
        if (element->IsNamed(field.element)) return field.element;
    return nullptr;
}

// An element spans several rows, so each row with this element name is tried. element is the
// table's own spelling, as FieldElementName returns it.
bool IsFieldAttribute(const char* element, const CXMLAttribute* attribute)
{
    for (const Field& field : kFields)
        if (std::strcmp(field.element, element) == 0 && attribute->IsNamed(field.attribute)) return true;
    return false;
}

// Says what in the document no field reads: unknown elements and attributes, elements inside
// the settings' elements, and a second element of a name (only the first is read).
void ReportUnread(const CXMLElement* root, CSettingsReport& report)
{
    // Holds the table's name pointers, not copies. std::find compares addresses, which works
    // because FieldElementName gives one pointer for each name.
    std::vector<const char*> seen;
    POSITION pos = root->GetElementIterator();
    while (pos) {
        const CXMLElement* element = root->GetNextElement(pos);
        const CString where = "<" + CSettingsReport::Shown(element->GetName()) + ">";
        const char* name = FieldElementName(element);
        if (!name) {
            report.Problem(where, "not a settings element; ignored");
            continue;
        }
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            report.Problem(where, "the element appears again; only the first is read");
            continue;
        }
        // Attributes and inner elements are examined only for the first element of a name; a
        // repeated one has already been reported as a whole.
        seen.push_back(name);
        POSITION attributes = element->GetAttributeIterator();
        while (attributes) {
            const CXMLAttribute* attribute = element->GetNextAttribute(attributes);
            if (!IsFieldAttribute(name, attribute))
                report.Problem("<" + CSettingsReport::Shown(element->GetName()) + " " +
                                   CSettingsReport::Shown(attribute->GetName()) + ">",
                               "not a setting; ignored");
        }
        if (element->GetElementCount() > 0) report.Problem(where, "holds elements, which no setting reads; ignored");
    }
}

// Reads every field the document holds, then says what it holds besides.
BOOL ReadDocument(CSettings& settings, const CXMLElement* root, const SecretCodec& codec, CSettingsReport& report)
{
    // The result speaks for the document, not for its values: FALSE means no root or a wrong root
    // name, while rejected fields are reported and still give TRUE.
    if (!root) return FALSE;
    if (!root->IsNamed("Settings")) {
        report.FileProblem("the root element is <" + CSettingsReport::Shown(root->GetName()) + ">, not <Settings>");
        return FALSE;
    }
    for (const Field& field : kFields) {
        const CXMLElement* element = root->GetElementByName(field.element);
        const CXMLAttribute* attribute = element ? element->GetAttribute(field.attribute) : nullptr;
        // An attribute that is absent leaves its field as it was, whereas one that is present but
        // empty is still read; a Text field then becomes empty.
        if (attribute) ReadField(settings, field, attribute->GetValue(), codec, report);
    }
    ReportUnread(root, report);
    return TRUE;
}

}  // namespace

CSettings::CSettings()
{
    Reset();
}

// Sets the defaults that a missing or rejected setting falls back to after LoadFile. The install
// folder survives, since it comes from the host and not from the file.
void CSettings::Reset()
{
    CString installDir = m_strInstallDir;
    m_strTitle = "游戏大厅";
    m_strSiteUrl = "http://127.0.0.1:8080/%s";
    m_strWebSite = "http://127.0.0.1:8080";
    m_strWebApi = "http://127.0.0.1:8080";
    m_strInstallDir = installDir;
    // Without a DataDir setting, data is kept in the install folder.
    m_strDataDir = installDir;
    m_bSkipUpdates = FALSE;
    m_strServerHost = "127.0.0.1";
    m_wServerPort = 9100;
    m_cbProxyType = 0;
    m_wProxyPort = 0;
    m_strProxyHost.Empty();
    m_strProxyUser.Empty();
    m_strProxyPassword.Empty();
    m_strImage1Name = "LoginImage1.png";
    m_strImage1Url.Empty();
    m_strImage2Name = "LoginImage2.png";
    m_strImage2Url.Empty();
    m_strQrImageName.Empty();
    m_strQrImageUrl.Empty();
    m_strRegisterUrl.Empty();
    m_strIconUrl.Empty();
    m_strRechargeUrl.Empty();
    m_strVipUrl.Empty();
    m_strDepositBoxUrl.Empty();
    for (CString& part : m_strUpdateParts) part.Empty();
}

CString CSettings::GetUpdateAddress() const
{
    return m_strUpdateParts[0] + m_strUpdateParts[1] + m_strUpdateParts[2];
}

// Unlike LoadFile this does not reset first: fields that the document lacks keep their present
// values.
BOOL CSettings::FromXML(const CXMLElement* root, const SecretCodec& codec)
{
    CSettingsReport report("settings document");
    return ReadDocument(*this, root, codec, report);
}

// Builds a new tree that the caller owns, or returns null when a secret cannot be sealed; the
// unique_ptr then frees the part already built.
CXMLElement* CSettings::ToXML(const SecretCodec& codec) const
{
    std::unique_ptr<CXMLElement> root(new CXMLElement(nullptr, "Settings"));
    for (const Field& field : kFields) {
        // Rows that share an element name add to one element: the first "Proxy" row creates it and
        // the later ones find it.
        CXMLElement* element = root->GetElementByName(field.element);
        if (!element) element = root->AddElement(field.element);
        CString text;
        switch (field.kind) {
        case Kind::Text:
        case Kind::Site:
        case Kind::Folder:
            // A folder is written as it stands in memory, so a relative one read from the file
            // goes back as the joined path.
            text = TextOf(*this, field.member);
            break;
        case Kind::Flag:
            text = NumberOf(*this, field.member) ? "1" : "0";
            break;
        case Kind::Number:
            text.Format("%lu", NumberOf(*this, field.member));
            break;
        case Kind::Secret: {
            // A secret that cannot be sealed is never written in the clear: no document at all.
            const CString& clear = TextOf(*this, field.member);
            // An empty secret skips the codec and is written as empty text, which ReadField takes
            // to mean none.
            if (!clear.IsEmpty() && (!codec.Protect || !codec.Protect(clear, text))) return nullptr;
            break;
        }
        }
        element->AddAttribute(field.attribute, text);
    }
    return root.release();
}

// The reset comes first, so whichever step fails, the record holds defaults and nothing of earlier
// settings but the install folder.
BOOL CSettings::LoadFile(const char* path, const SecretCodec& codec)
{
    Reset();
    CSettingsReport report(path);
    std::string bytes;
    size_t size = 0;
    unsigned long error = 0;
    CString what;
    switch (host::ReadWholeFile(path, static_cast<size_t>(CSettings::maxFileBytes), bytes, size, error)) {
    case host::FileRead::Read:
        break;
    case host::FileRead::Missing:
        report.FileProblem("there is no such file");
        return FALSE;
    case host::FileRead::TooLarge:
        what.Format("the file holds %llu bytes, more than the %d a settings file may hold",
                    static_cast<unsigned long long>(size), static_cast<int>(CSettings::maxFileBytes));
        report.FileProblem(what);
        return FALSE;
    case host::FileRead::Unreadable:
        what.Format("the file cannot be read (system error %lu)", error);
        report.FileProblem(what);
        return FALSE;
    }
    // The added zero is not part of the document: size still holds the file's own length, and that
    // is what the parser is given.
    bytes.push_back('\0');
    std::unique_ptr<CXMLElement> root(
        CXMLElement::FromBytes(reinterpret_cast<BYTE*>(&bytes[0]), static_cast<DWORD>(size), FALSE));
    if (!root) {
        report.FileProblem("the file is not a well-formed XML document");
        return FALSE;
    }
    return ReadDocument(*this, root.get(), codec, report);
}

// A secret that cannot be sealed ends the save here, before the file on disk is touched.
BOOL CSettings::SaveFile(const char* path, const SecretCodec& codec) const
{
    std::unique_ptr<CXMLElement> root(ToXML(codec));
    if (!root) return FALSE;
    CString text = root->ToString(TRUE, TRUE);
    return host::WriteFileReplacing(path, text.GetString(), static_cast<size_t>(text.GetLength()));
}

CString CSettings::InstallPath(const char* name) const
{
    return Joined(m_strInstallDir, name);
}

// Follows m_strDataDir as it is at the time of the call, so a path built before the host falls
// back to the install folder would name the old place.
CString CSettings::DataPath(const char* name) const
{
    return Joined(m_strDataDir, name);
}
