/*
 * Decides whether a web address belongs to a listed host or domain. Entries and addresses are
 * reduced to a bare lower-case host by the same normalising step, so the final match is a plain
 * string comparison. Exact hosts are tried first, then "*." domains; an address that cannot be
 * reduced is refused.
 */
#include "toolkit/SiteAllowList.h"

#include <cstring>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The prefix must already be lower case, since only the text is folded. A text shorter than the
// prefix fails at its terminating zero.
bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (Lower(*text) != *prefix) return false;
    return true;
}

bool IsHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

}  // namespace

// Lower case, one trailing dot dropped; only letters, digits, "-", "_" and "." (so no
// percent-escapes, no credentials, no spaces), no empty labels.
bool CSiteAllowList::NormaliseHost(std::string& host)
{
    for (char& c : host) c = Lower(c);
    if (!host.empty() && host.back() == '.') host.pop_back();
    if (host.empty() || host.front() == '.' || host.back() == '.' || host.find("..") != std::string::npos)
        return false;
    for (char c : host)
        if (!IsHostChar(c)) return false;
    return true;
}

bool CSiteAllowList::HostOf(const char* address, std::string& host)
{
    if (!address) return false;
    const char* rest;
    if (StartsWithNoCase(address, "http://")) {
        rest = address + 7;
    } else if (StartsWithNoCase(address, "https://")) {
        rest = address + 8;
    } else {
        return false;
    }
    // The authority ends where a browser ends it: at "/", "\", "?" or "#".
    const size_t length = std::strcspn(rest, "/\\?#");
    std::string authority(rest, length);
    if (authority.find('@') != std::string::npos) return false;
    const size_t colon = authority.find(':');
    if (colon != std::string::npos) {
        // "host:80" passes and so does a bare "host:"; "host:80a" is refused.
        for (size_t i = colon + 1; i < authority.size(); ++i)
            if (authority[i] < '0' || authority[i] > '9') return false;
        authority.erase(colon);
    }
    if (!NormaliseHost(authority)) return false;
    // Written only on success, so a refused address leaves the caller's string alone.
    host = authority;
    return true;
}

bool CSiteAllowList::Add(const char* entry)
{
    if (!entry) return false;
    std::string host;
    if (std::strstr(entry, "://")) {
        if (!HostOf(entry, host)) return false;
        m_hosts.push_back(host);
        return true;
    }
    const bool domain = entry[0] == '*' && entry[1] == '.';
    host = domain ? entry + 2 : entry;
    if (!NormaliseHost(host)) return false;
    (domain ? m_domains : m_hosts).push_back(host);
    return true;
}

bool CSiteAllowList::Allows(const char* address) const
{
    std::string host;
    if (!HostOf(address, host)) return false;
    for (const std::string& entry : m_hosts)
        if (host == entry) return true;
    for (const std::string& domain : m_domains) {
        // "*.hall.test" also admits hall.test itself.
        if (host == domain) return true;
        if (host.size() > domain.size() && host[host.size() - domain.size() - 1] == '.' &&
            host.compare(host.size() - domain.size(), domain.size(), domain) == 0)
            return true;
    }
    return false;
}
