// The named packet and its SOAP 1.1 envelope.
#include "dataengine/PacketRaw.h"

#include <cstring>
#include <memory>

#include "common/Buffer.h"
#include "common/XML.h"
#include "platform/Exceptions.h"

namespace soap {
namespace {

// The envelope's namespace attributes and the values they must hold.
struct NamespaceAttribute {
    const char* name;
    const char* value;
};

const NamespaceAttribute* EnvelopeAttributes()
{
    static const NamespaceAttribute attributes[] = {
        {"xmlns:SOAP-ENV", kEnvelopeNamespace},
        {"xmlns:SOAP-ENC", kEncodingNamespace},
        {"xmlns:xsi", CXMLAttribute::xmlnsInstance},
        {"xmlns:xsd", CXMLAttribute::xmlnsSchema},
        {nullptr, nullptr},
    };
    return attributes;
}

BOOL HasAttributeNoCase(const CXMLElement* element, const char* name, const char* value)
{
    const CXMLAttribute* attribute = element->GetAttribute(name);
    return attribute != nullptr && attribute->GetValue().CompareNoCase(value) == 0;
}

}  // namespace

CXMLElement* NewEnvelope()
{
    std::unique_ptr<CXMLElement> envelope(new CXMLElement(nullptr, "SOAP-ENV:Envelope"));
    for (const NamespaceAttribute* a = EnvelopeAttributes(); a->name; ++a)
        envelope->AddAttribute(a->name, a->value);
    return envelope.release();
}

BOOL IsEnvelope(const CXMLElement* root)
{
    if (root == nullptr || !root->IsNamed("SOAP-ENV:Envelope")) return FALSE;
    for (const NamespaceAttribute* a = EnvelopeAttributes(); a->name; ++a) {
        if (!HasAttributeNoCase(root, a->name, a->value)) return FALSE;
    }
    return TRUE;
}

BOOL HasServiceNamespace(const CXMLElement* message)
{
    return message != nullptr && HasAttributeNoCase(message, "xmlns", kServiceNamespace);
}

}  // namespace soap

bool CPacketRaw::IsFaultClass() const { return std::strcmp(m_pszName, kFaultName) == 0; }

CPacketRaw::CPacketRaw(const char* name) : m_pszName(name != nullptr ? name : "") {}

CPacketRaw::~CPacketRaw() = default;

BYTE* CPacketRaw::GetBuffer() const { return nullptr; }
DWORD CPacketRaw::GetSize() const { return 0; }
BOOL CPacketRaw::ReadValue(void*, UINT) { return FALSE; }
BOOL CPacketRaw::WriteValue(void*, UINT) { return FALSE; }
BOOL CPacketRaw::ReadString(CString&) { return FALSE; }
BOOL CPacketRaw::WriteString(const char*) { return FALSE; }
BOOL CPacketRaw::FromXML(CXMLElement*) { return TRUE; }
const char* CPacketRaw::GetName() const { return m_pszName; }

CXMLElement* CPacketRaw::ToXML(CXMLElement* envelope, const char* name)
{
    CXMLElement* body = envelope->GetElementByName("SOAP-ENV:Body", TRUE);
    CXMLElement* message = body->GetElementByName(name != nullptr ? name : "", TRUE);
    CXMLAttribute* xmlns = message->GetAttribute("xmlns");
    if (xmlns == nullptr) {
        message->AddAttribute("xmlns", soap::kServiceNamespace);
    } else if (xmlns->GetValue().CompareNoCase(soap::kServiceNamespace) != 0) {
        AfxThrowUserException();
    }
    return body;
}

DWORD CPacketRaw::WriteXml(CXMLElement* envelope, CBuffer* out)
{
    std::unique_ptr<CXMLElement> owned(envelope);
    CString text(soap::kProlog);
    text += "\r\n";
    owned->ToString(text, TRUE);
    // One append: on a memory failure the buffer is left as it was.
    out->Add(text.GetString(), static_cast<DWORD>(text.GetLength()));
    return static_cast<DWORD>(text.GetLength());
}

BOOL CPacketRaw::EncodeBody(CBuffer* out)
{
    if (out == nullptr) return FALSE;
    try {
        std::unique_ptr<CXMLElement> envelope(soap::NewEnvelope());
        ToXML(envelope.get(), m_pszName);
        WriteXml(envelope.release(), out);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
        // Message readers and writers report failure by throwing; none of it leaves here.
    }
    return FALSE;
}

BOOL CPacketRaw::LoadPacket(BYTE* data, DWORD length)
{
    if (data == nullptr) return FALSE;
    try {
        std::unique_ptr<CXMLElement> root(CXMLElement::FromBytes(data, length, TRUE));
        if (!soap::IsEnvelope(root.get())) return FALSE;
        CXMLElement* body = root->GetElementByName("SOAP-ENV:Body");
        if (body == nullptr) return FALSE;
        CXMLElement* message = body->GetFirstElement();
        if (message == nullptr) return FALSE;
        // A fault is an answer of its own: only the fault class takes it, so a class whose
        // reader checks nothing does not take a fault for success.
        if (message->IsNamed(kFaultName) && !IsFaultClass()) return FALSE;
        return FromXML(message) ? TRUE : FALSE;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
        // Message readers and writers report failure by throwing; none of it leaves here.
    }
    return FALSE;
}
