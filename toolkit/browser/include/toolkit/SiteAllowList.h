// CSiteAllowList: the service's own sites, whose pages may call the program's page functions.
// Platform-free.
#pragma once

#include <string>
#include <vector>

// Entries come from the configuration; each is a host name ("www.example.test"), a domain
// with every host under it ("*.example.test"), or a site address ("https://www.example.test/x"),
// whose host counts. Hosts compare without regard to ASCII case; ports are not compared.
class CSiteAllowList {
public:
    // false (and nothing added) for an entry that is none of the three forms.
    bool Add(const char* entry);
    void Clear() { m_hosts.clear(); m_domains.clear(); }
    bool IsEmpty() const { return m_hosts.empty() && m_domains.empty(); }

    // true when address is an http:// or https:// address whose host is on the list. Addresses
    // with credentials before the host, or hosts with characters a host name never has, are
    // never allowed.
    bool Allows(const char* address) const;

    // The host of an http:// or https:// address in lower case, without port or trailing dot;
    // false when address has none that can be trusted.
    static bool HostOf(const char* address, std::string& host);

private:
    static bool NormaliseHost(std::string& host);

    std::vector<std::string> m_hosts;
    std::vector<std::string> m_domains;
};
