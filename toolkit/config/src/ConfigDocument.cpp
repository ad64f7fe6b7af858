#include "ConfigDocument.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "common/Log.h"

namespace {

// Why a file that gave no document could not be used; "" when there is no such file.
std::string WhyUnusable(const CString& path, BOOL header)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        if (errno == ENOENT) return std::string();
        return "the file cannot be opened";
    }
    long long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::fclose(file);
    char what[160];
    if (size > static_cast<long long>(CXMLElement::maxFileBytes)) {
        std::snprintf(what, sizeof what, "the file holds %lld bytes, more than the %d a configuration file may hold",
                      size, static_cast<int>(CXMLElement::maxFileBytes));
        return what;
    }
    if (size < 0) return "the file cannot be read";
    std::snprintf(what, sizeof what, "the file is not a well-formed XML document%s of at most %d levels",
                  header ? " with its declaration" : "", static_cast<int>(CXMLElement::maxDepth));
    return what;
}

// The files reported as unusable and not read well since; a file is reported once while it
// stays so, however often the configuration asks for it.
std::mutex g_reportedLock;
std::set<std::string> g_reported;

// True when the file was not reported yet (it is then counted as reported).
bool FirstReport(const std::string& path)
{
    std::lock_guard<std::mutex> hold(g_reportedLock);
    return g_reported.insert(path).second;
}

void ForgetReport(const std::string& path)
{
    std::lock_guard<std::mutex> hold(g_reportedLock);
    g_reported.erase(path);
}

}  // namespace

std::unique_ptr<CXMLElement> LoadConfigDocument(const CString& path, BOOL header)
{
    std::unique_ptr<CXMLElement> document(CXMLElement::FromFile(path, header));
    const std::string key = path.GetString();
    if (document) {
        ForgetReport(key);
        return document;
    }
    const std::string why = WhyUnusable(path, header);
    if (!why.empty() && FirstReport(key))
        CCommonLog::Format(LogLevel::Warning, "config: %s: %s; the built-in defaults are used", key.c_str(), why.c_str());
    return document;
}
