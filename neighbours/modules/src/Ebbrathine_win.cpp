// Ebbrathine.dll, the stand-in of the download-service module: update checks and downloads
// over HTTP (the toolkit's client) against the service's update address.
//
// CheckUpdate GETs the check address; the reply is one line of JSON
// {"count":n,"cab":"...","sha256":"..."} (the cab address and digest optional). Download asks
// the check address again (the hall downloads a game that is not installed without a check of
// its own), then GETs the cab (the address the check named, else the check address's folder
// followed by the cab name) into the download folder under a temporary name, renamed once
// whole; it returns when the download has ended. Beside IEbbrathine the module offers
// IDownloadDigest, whose GetCabinetDigest gives the digest the last check of that cab named.
// Only http:// and https:// addresses are fetched, and the cab name must be a bare file name.
//
// The hall waits for both on its user-interface thread, so neither may outlast its bound: a
// check ends within kCheckTimeoutMs whatever its server does (a failed check counts as no
// update); a download ends once its server has sent nothing for kDownloadSilenceMs, or past the
// length it announced or kMaxCabinetBytes. What a failed download wrote is deleted and nothing
// is renamed into place; the log says why it failed.
//
// For tests the module exports EbbrathineSetBounds (check time-out, download silence, in ms; 0
// gives back the default).
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "ModuleRecord.h"
#include "modules/DownloadDigest.h"
#include "modules/Ebbrathine.h"
#include "platform/Gbk.h"
#include "toolkit/HttpRequest2.h"

namespace {

constexpr DWORD kCheckTimeoutMs = 10000;
constexpr DWORD kMaxCheckReply = 64 * 1024;
constexpr DWORD kDownloadSilenceMs = 10000;
constexpr DWORD kMaxCabinetBytes = 256u << 20;

DWORD g_checkTimeoutMs = kCheckTimeoutMs;
DWORD g_downloadSilenceMs = kDownloadSilenceMs;

bool IsWebAddress(const std::string& address)
{
    return address.compare(0, 7, "http://") == 0 || address.compare(0, 8, "https://") == 0;
}

bool IsBareName(const char* name)
{
    return *name && platform::FindAnyAscii(name, static_cast<int>(std::strlen(name)), "\\/:") < 0 &&
           !std::strstr(name, "..");
}

// Why an exchange failed, for the log: the client's reason, with the status a server refused
// with.
std::string FailureOf(const CHttpRequestThread& exchange)
{
    std::string why = exchange.GetFailure();
    const DWORD status = exchange.GetStatusCode();
    if (status != 0 && (status < 200 || status > 299)) why += " (" + std::to_string(status) + ")";
    return why;
}

std::unique_ptr<CHttpRequestThread> NewGet(const std::string& address)
{
    CHttpRequest2 builder;
    return std::unique_ptr<CHttpRequestThread>(IsWebAddress(address) ? builder.CreateGetRequest(address.c_str(), FALSE)
                                                                     : nullptr);
}

// The body of a GET of address; false, with why, on any failure or a status other than 2xx.
bool FetchText(const std::string& address, std::string& body, std::string& why)
{
    std::unique_ptr<CHttpRequestThread> exchange = NewGet(address);
    if (!exchange) {
        why = "the address cannot be fetched";
        return false;
    }
    exchange->SetMaxReplyBytes(kMaxCheckReply);
    if (!exchange->SendRequest(g_checkTimeoutMs)) {
        why = FailureOf(*exchange);
        return false;
    }
    body = exchange->GetResponse().str();
    return true;
}

// A GET of address into a new file at path; false, with why, on any failure (the file is then
// gone, or goes as the exchange's last network call ends).
bool FetchFile(const std::string& address, const std::string& path, std::string& why)
{
    std::unique_ptr<CHttpRequestThread> exchange = NewGet(address);
    if (!exchange) {
        why = "the address cannot be fetched";
        return false;
    }
    exchange->SetReplyFile(path.c_str(), kMaxCabinetBytes);
    exchange->SetSilenceTimeout(g_downloadSilenceMs);
    if (exchange->SendRequest(INFINITE)) return true;
    why = FailureOf(*exchange);
    return false;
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
    CEbbrathine()
    {
        // One exchange at a time (the hall waits for each), and few: no worker is kept after
        // one, so no idle worker holds the module once the hall lets it go.
        CHttpRequestThread::SetWorkerLimits(1, 0);
        MODULE_RECORD("Ebbrathine", "loaded");
    }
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
        if (!IsBareName(cab.c_str()) || folder.empty()) return Failed(cab, "the cab name or folder cannot name a file");
        Check(*info);
        std::string address = m_checks[cab].cabAddress;
        if (address.empty()) {
            const std::string check(info->szCheckUrl, strnlen(info->szCheckUrl, sizeof info->szCheckUrl));
            const size_t slash = check.substr(0, check.find('?')).rfind('/');
            if (slash == std::string::npos) return Failed(cab, "no address for the cab");
            address = check.substr(0, slash + 1) + cab;
        }
        ::CreateDirectoryA(folder.c_str(), nullptr);
        const bool separated = platform::EndsWithPathSeparator(folder.data(), static_cast<int>(folder.size()));
        const std::string target = folder + (separated ? "" : "\\") + cab;
        // A name of its own: a file an abandoned download still holds goes when its exchange ends.
        const std::string part =
            target + "." + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++m_downloads) + ".part";
        std::string why;
        if (!FetchFile(address, part, why)) return Failed(cab, why);
        if (!::MoveFileExA(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            ::DeleteFileA(part.c_str());
            return Failed(cab, "it could not be put in place (system error " + std::to_string(::GetLastError()) + ")");
        }
        MODULE_RECORD("Ebbrathine", "Download %s complete", cab.c_str());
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

    static BOOL Failed(const std::string& cab, const std::string& why)
    {
        MODULE_RECORD("Ebbrathine", "Download %s failed: %s", cab.c_str(), why.c_str());
        return FALSE;
    }

    // Asks the check address; what it named for the cab is kept. The number of updates.
    int Check(const tagDownloadInfo& info)
    {
        const std::string cab(info.szCabName, strnlen(info.szCabName, sizeof info.szCabName));
        std::string reply, why;
        m_checks.erase(cab);
        if (!FetchText(std::string(info.szCheckUrl, strnlen(info.szCheckUrl, sizeof info.szCheckUrl)), reply, why)) {
            MODULE_RECORD("Ebbrathine", "CheckUpdate of %s failed: %s", cab.c_str(), why.c_str());
            return 0;
        }
        m_checks[cab] = TCheck{JsonString(reply, "cab"), JsonString(reply, "sha256")};
        return JsonNumber(reply, "count");
    }

    std::map<std::string, TCheck> m_checks;  // by cab name
    int m_result = 0;
    unsigned m_downloads = 0;
};

}  // namespace

HALL_CREATOR_EXPORT void* CreateEbbrathine(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return GetSingleComponent<CEbbrathine>(); }, riid, version);
}

extern "C" __declspec(dllexport) void EbbrathineSetBounds(DWORD checkMs, DWORD silenceMs)
{
    g_checkTimeoutMs = checkMs ? checkMs : kCheckTimeoutMs;
    g_downloadSilenceMs = silenceMs ? silenceMs : kDownloadSilenceMs;
}
