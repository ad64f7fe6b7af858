// How Brennomastic opens the web addresses found in message texts (the message box's link and
// its hidden address): only what the address rule of the shell (webaddress/WebAddress.h)
// accepts, in the form it gives; by default with the shell's "open" verb.
//   WebAddressOpener, SetWebAddressOpener
#pragma once

#include "sharedviews/SharedViewsApi.h"

typedef void (*WebAddressOpener)(const char* url);

// Replaces the opener of the checked addresses (null goes back to the shell) and returns the
// previous one (null for the shell). Tests record the addresses here instead of starting a
// browser. User-interface thread only.
BRENNOMASTIC_API WebAddressOpener SetWebAddressOpener(WebAddressOpener opener);
