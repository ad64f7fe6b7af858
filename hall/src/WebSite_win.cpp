/*
 * Formats the site's address with the ticket, passes it to the shell helper and returns whether
 * that accepted it; a refusal is logged with its reason.
 */
#include "WebSite_win.h"

#include <string>

#include "PageFunctions.h"
#include "netkernel/EventService.h"
#include "webaddress/ShellOpen.h"

bool OpenWebSiteWithTicket(const char* siteFormat, const char* ticket)
{
    const std::string address = FormatSiteAddress(siteFormat, ticket);
    const webaddress::ShellAddress opened = webaddress::OpenWithShell(address.c_str());
    if (!opened.Accepted())
        CEventService::Message(LOG_ERROR, "hall: the web site's address is not an http(s) address the shell may be given: %s",
                               opened.refusal);
    return opened.Accepted();
}
