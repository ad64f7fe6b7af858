// Ebbrathine.dll, the stand-in of the download-service module: update checks and downloads
// over HTTP (WinINet) against the service's update address.
//
// CheckUpdate GETs the check address; the reply is one line of JSON
// {"count":n,"cab":"...","sha256":"..."} (the cab address and digest optional). Download asks
// the check address again (the hall downloads a game that is not installed without a check of
// its own), then GETs the cab (the address the check named, else the check address's folder
// followed by the cab name) into the download folder under a temporary name, renamed once
// whole; it returns when the download has ended. Beside IEbbrathine the module offers
// IDownloadDigest, whose GetCabinetDigest gives the digest the last check of that cab named.
// Only http:// and https:// addresses are fetched, and the cab name must be a bare file name.
#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "ModuleRecord.h"
#include "modules/DownloadDigest.h"
#include "modules/Ebbrathine.h"
#include "platform/Gbk.h"

namespace {

constexpr DWORD kMaxReply = 64 * 1024;

bool IsWebAddress(const std::string& address)
{
    return address.compare(0, 7, "http://") == 0 || address.compare(0, 8, "https://") == 0;
}

bool IsBareName(const char* name)
{
    return *name && platform::FindAnyAscii(name, static_cast<int>(std::strlen(name)), "\\/:") < 0 &&
           !std::strstr(name, "..");
}

// The body of a GET, up to limit bytes; false on any failure or a status other than 2xx. With
// a file, the body goes there instead.
bool HttpGet(const std::string& address, std::string* body, HANDLE file)
{
    if (!IsWebAddress(address)) return false;
    HINTERNET session = ::InternetOpenA("Ebbrathine", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session) return false;
    HINTERNET request = ::InternetOpenUrlA(session, address.c_str(), nullptr, 0,
                                           INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI, 0);
    bool ok = request != nullptr;
    if (ok) {
        DWORD status = 0, size = sizeof status;
        ok = ::HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) &&
             status >= 200 && status < 300;
    }
    char buffer[8192];
    DWORD read = 0;
    while (ok && ::InternetReadFile(request, buffer, sizeof buffer, &read) && read) {
        if (file) {
            DWORD written = 0;
            ok = ::WriteFile(file, buffer, read, &written, nullptr) && written == read;
        } else {
            body->append(buffer, read);
            ok = body->size() <= kMaxReply;
        }
    }
    if (request) ::InternetCloseHandle(request);
    ::InternetCloseHandle(session);
    return ok;
}

std::string JsonString(const std::string& text, const char* key)
{
    const std::string needle = std::string("\"") + key + "\":\"";
    const size_t start = text.find(needle);
    if (start == std::string::npos) return std::string();
    const size_t end = text.find('"', start + needle.size());
    return end == std::string::npos ? std::string() : text.substr(start + needle.size(), end - start - needle.size());
}

int JsonNumber(const std::string& text, const char* key)
{
    const std::string needle = std::string("\"") + key + "\":";
    const size_t start = text.find(needle);
    return start == std::string::npos ? 0 : std::atoi(text.c_str() + start + needle.size());
}

class CEbbrathine : public IEbbrathine, public IDownloadDigest {
public:
    CEbbrathine() { MODULE_RECORD("Ebbrathine", "loaded"); }
    ~CEbbrathine() { MODULE_RECORD("Ebbrathine", "unloaded"); }

    void Release() override {}
    void* QueryInterface(const GUID& riid, DWORD version) override
    {
        if (void* found = QueryComponentInterface<IEbbrathine>(this, riid, version, IID_IEbbrathine, VER_IEbbrathine))
            return found;
        if (void* found =
                QueryComponentInterface<IDownloadDigest>(this, riid, version, IID_IDownloadDigest, VER_IDownloadDigest))
            return found;
        return QueryComponentInterface<IEbbrathine>(this, riid, version, IID_IUnknownEx, VER_IEbbrathine);
    }

    int CheckUpdate(tagDownloadInfo* info) override
    {
        if (!info) return 0;
        MODULE_RECORD("Ebbrathine", "CheckUpdate %.128s %.260s", info->szName, info->szCheckUrl);
        return Check(*info);
    }

    BOOL Download(tagDownloadInfo* info, int, int) override
    {
        m_result = 0;
        if (!info) return FALSE;
        const std::string cab(info->szCabName, strnlen(info->szCabName, sizeof info->szCabName));
        const std::string folder(info->szDownloadFolder, strnlen(info->szDownloadFolder, sizeof info->szDownloadFolder));
        MODULE_RECORD("Ebbrathine", "Download %s into %s", cab.c_str(), folder.c_str());
        if (!IsBareName(cab.c_str()) || folder.empty()) return FALSE;
        Check(*info);
        std::string address = m_checks[cab].cabAddress;
        if (address.empty()) {
            const std::string check(info->szCheckUrl, strnlen(info->szCheckUrl, sizeof info->szCheckUrl));
            const size_t slash = check.substr(0, check.find('?')).rfind('/');
            if (slash == std::string::npos) return FALSE;
            address = check.substr(0, slash + 1) + cab;
        }
        ::CreateDirectoryA(folder.c_str(), nullptr);
        const bool separated = platform::EndsWithPathSeparator(folder.data(), static_cast<int>(folder.size()));
        const std::string target = folder + (separated ? "" : "\\") + cab;
        const std::string part = target + ".part";
        HANDLE file = ::CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return FALSE;
        const bool ok = HttpGet(address, nullptr, file);
        ::CloseHandle(file);
        if (!ok || !::MoveFileExA(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            ::DeleteFileA(part.c_str());
            return FALSE;
        }
        m_result = 1;
        return TRUE;
    }

    int GetDownloadResult() override { return m_result; }

    BOOL GetCabinetDigest(const tagDownloadInfo* info, char digest[65]) override
    {
        if (!info || !digest) return FALSE;
        digest[0] = 0;
        const auto found = m_checks.find(std::string(info->szCabName, strnlen(info->szCabName, sizeof info->szCabName)));
        if (found == m_checks.end() || found->second.digest.size() != 64) return FALSE;
        std::memcpy(digest, found->second.digest.c_str(), 65);
        return TRUE;
    }

private:
    struct TCheck {
        std::string cabAddress;
        std::string digest;
    };

    // Asks the check address; what it named for the cab is kept. The number of updates.
    int Check(const tagDownloadInfo& info)
    {
        const std::string cab(info.szCabName, strnlen(info.szCabName, sizeof info.szCabName));
        std::string reply;
        m_checks.erase(cab);
        if (!HttpGet(std::string(info.szCheckUrl, strnlen(info.szCheckUrl, sizeof info.szCheckUrl)), &reply, nullptr))
            return 0;
        m_checks[cab] = TCheck{JsonString(reply, "cab"), JsonString(reply, "sha256")};
        return JsonNumber(reply, "count");
    }

    std::map<std::string, TCheck> m_checks;  // by cab name
    int m_result = 0;
};

}  // namespace

HALL_CREATOR_EXPORT void* CreateEbbrathine(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return GetSingleComponent<CEbbrathine>(); }, riid, version);
}
