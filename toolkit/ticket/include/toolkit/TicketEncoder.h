// The ticket encoder: a ticket text ("time|words|user id", common/DataEncode.h) in the form web
// pages receive it.
//   EncodeTicket
#pragma once

#include "platform/CString.h"

// The text enciphered with the body cipher, Base64-encoded with a line feed after every 64
// characters (the one after the last line dropped) and URL-escaped; empty when the cipher
// fails or the result would not fit its 16-bit lengths.
CString EncodeTicket(const char* text);
