// How the side views open addresses that come from a server or a record (acceptance pages,
// share links, rules and ranking pages): only http:// and https:// addresses, with the shell's
// "open" verb unless a test installed an opener of its own.
#pragma once

namespace roompanels {

typedef void (*SideAddressOpener)(const char* url);

// True for an address that starts with "http://" or "https://" (any case).
bool IsWebAddress(const char* url);
// Opens the address when it is a web address; false (nothing opened) otherwise.
bool OpenWebAddress(const char* url);
// Replaces the opener (null: the shell again); returns the previous one. User-interface thread.
SideAddressOpener SetSideAddressOpener(SideAddressOpener opener);

}  // namespace roompanels
