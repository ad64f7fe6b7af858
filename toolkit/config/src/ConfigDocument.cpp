#include "ConfigDocument.h"

#include <cerrno>
#include <cstdio>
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

}  // namespace

std::unique_ptr<CXMLElement> LoadConfigDocument(const CString& path, BOOL header)
{
    std::unique_ptr<CXMLElement> document(CXMLElement::FromFile(path, header));
    // The record of reported files is the process's, in the common library: every module that
    // reads the file links its own copy of this code, and the file is said once a run while it
    // stays unusable, not once per module.
    const std::string key = "config: " + std::string(path.GetString());
    if (document) {
        CCommonLog::ClearReported(key.c_str());
        return document;
    }
    const std::string why = WhyUnusable(path, header);
    if (!why.empty() && CCommonLog::MarkReported(key.c_str()))
        CCommonLog::Format(LogLevel::Warning, "config: %s: %s; the built-in defaults are used", path.GetString(),
                           why.c_str());
    return document;
}
