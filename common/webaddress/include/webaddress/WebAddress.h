// The one rule for a web address handed to the shell: the text read as an http:// or https://
// URL with a host, and every byte that may not stand in a URL percent-encoded. Platform-free,
// so it is tested and fuzzed natively; ShellOpen.h hands what it accepts to the shell.
//   ShellAddress, CheckWebAddress, kMaxShellAddress
#pragma once

#include <cstddef>
#include <string>

namespace webaddress {

// The longest address handed to the shell, in bytes after encoding: a browser's command line
// takes about this much, and nothing a server means to open is longer.
constexpr size_t kMaxShellAddress = 2048;

// What the check makes of a text.
struct ShellAddress {
    std::string address;       // the address the shell may be given; empty when refused
    const char* refusal = "";  // why the text was refused; "" when accepted
    bool Accepted() const { return !address.empty(); }
};

// The text as an address for the shell, or its refusal:
// - the scheme "http://" or "https://" in any case (written in lower case), nothing before it;
// - a host of ASCII letters, digits, "-", "." and "_" (or an IPv6 literal in brackets) with an
//   optional port from 1 to 65535; anything else there (credentials, quotes, blanks, bytes above
//   0x7F) is refused, since a host cannot be encoded;
// - after the host, every byte that may not stand in a URL (controls, blanks, bytes from 0x7F
//   on, '"', '<', '>', '\', '^', '`', '{', '|', '}', and a '%' not followed by two hexadecimal
//   digits) written as %XX, which is safe for GBK text by construction;
// - at most kMaxShellAddress bytes in the end.
// An accepted address is accepted again unchanged.
ShellAddress CheckWebAddress(const char* text);

}  // namespace webaddress
