// The SOAP fault message.
#include "dataengine/FaultResp.h"

#include "common/XML.h"

// Holds a single fault text: reading takes it from the body's faultstring element, and writing
// places it in a fault under SOAP-ENV:Body with a fixed client code.
CFaultResp::CFaultResp() : CPacketRaw("SOAP-ENV:Fault") { faultstring = "Unknown"; }

CFaultResp::~CFaultResp() = default;

BOOL CFaultResp::FromXML(CXMLElement* body)
{
    // Without that element the load still succeeds and the earlier text stays, "Unknown" on a new
    // object.
    if (CXMLElement* text = body->GetElementByName("faultstring")) faultstring = text->GetValue();
    return TRUE;
}

CXMLElement* CFaultResp::ToXML(CXMLElement* envelope, const char*)
{
    CXMLElement* body = envelope->GetElementByName("SOAP-ENV:Body", TRUE);
    CXMLElement* fault = body->GetElementByName("SOAP-ENV:Fault", TRUE);
    fault->AddAttribute("SOAP-ENV:encodingStyle", soap::kEncodingNamespace);
    fault->GetElementByName("faultcode", TRUE)->SetValue("SOAP-ENV:Client");
    fault->GetElementByName("faultstring", TRUE)->SetValue(faultstring);
    fault->GetElementByName("SOAP-ENV:Code", TRUE)->SetValue("");
    return body;
}
