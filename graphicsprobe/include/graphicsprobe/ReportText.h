// The texts of the graphics report: the URL encoding of its fields, the adapter address, and
// the addresses of the report and of the help page.
#pragma once

#include "platform/CString.h"
#include "platform/Types.h"

namespace graphicsprobe {

// Each byte in turn: an ASCII letter or digit stays, a white-space byte (blank, tab, line
// feed, vertical tab, form feed, carriage return) becomes "+", any other byte becomes "%"
// and two upper-case hexadecimal digits.
CString EncodeURLText(const CString& text);

// "%02X-%02X-%02X-%02X-%02X-%02X\n" of the six address bytes, with the final line feed.
CString FormatAdapterText(const BYTE address[6]);

// "http://" apiHost "/act/client.action.php?act=opengl&mac=%s&uid=%s" with the adapter text
// and the user id encoded.
CString BuildReportAddress(const CString& apiHost, const CString& adapterText, const CString& userId);

// "http://" webHost "/index/p145.htm".
CString BuildHelpAddress(const CString& webHost);

}  // namespace graphicsprobe
