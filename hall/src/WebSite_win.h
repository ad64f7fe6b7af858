// The hall's web site button: the site's address from the settings, formatted with the web
// ticket, opened in the user's browser through the address rule of the shell.
//   OpenWebSiteWithTicket
#pragma once

// siteFormat holds one %s for the ticket (%% for a percent sign). The formatted address goes
// to the shell as the address rule gives it; a format that does not format, or an address the
// rule refuses, opens nothing and is logged. True when the shell was given the address.
bool OpenWebSiteWithTicket(const char* siteFormat, const char* ticket);
