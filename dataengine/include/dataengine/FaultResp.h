// CFaultResp: the SOAP fault message, made for the name "SOAP-ENV:Fault".
#pragma once

#include "dataengine/PacketRaw.h"
#include "platform/CString.h"

struct sFaultResp {
    CString faultstring;  // the fault text
};

class QUILLAREST_API CFaultResp : public CPacketRaw, public sFaultResp {
public:
    CFaultResp();
    ~CFaultResp() override;

    // Takes the text of the child "faultstring" when there is one; no namespace check.
    BOOL FromXML(CXMLElement* body) override;
    // Writes SOAP-ENV:Fault under the Body with its encoding style, "faultcode", "faultstring"
    // and an empty "SOAP-ENV:Code"; the name argument is not used.
    CXMLElement* ToXML(CXMLElement* envelope, const char* name) override;
};
