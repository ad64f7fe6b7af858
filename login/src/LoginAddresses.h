// Addresses of the login view's pages that are built rather than read: the QQ login page and
// the customer-service chat page.
//   QQLoginAddress, ServiceChatAddress, EscapeQueryValue
#pragma once

#include "platform/CString.h"

// The QQ application id the confirmation page is asked for.
#define LOGIN_QQ_APP_ID "100000001"
// The customer-service id of the chat page.
#define LOGIN_SERVICE_CHAT_ID "800000001"

// A query value with every byte other than the unreserved ones (letters, digits, "-", ".",
// "_", "~") written as %XX (RFC 3986 section 2.3).
CString EscapeQueryValue(const char* text);

// oauthSite + "/oauth/show?which=ConfirmPage&display=pc&client_id=<appId>&response_type=token
// &scope=all&redirect_uri=<site/act/qq.back.php, escaped>".
CString QQLoginAddress(const char* oauthSite, const char* appId, const char* site);

// site + "/webc.htm?new=0&sid=<chatId>&o=<site>&q=7".
CString ServiceChatAddress(const char* site, const char* chatId);
