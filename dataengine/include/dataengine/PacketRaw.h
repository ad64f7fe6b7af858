// CPacketRaw: the data engine's named packet, whose body travels as a SOAP 1.1 envelope; every
// message class of the data engine derives from it.
#pragma once

#include "common/Packet.h"
#include "dataengine/Api.h"
#include "platform/Types.h"

class CBuffer;
class CXMLElement;

// The host of the service's web site, which names the message namespace; the service uses the
// same value.
#ifndef QUILLAREST_SERVICE_HOST
#define QUILLAREST_SERVICE_HOST "www.gamehall.test"
#endif

namespace soap {
// SOAP 1.1 namespace names.
inline constexpr const char* kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kEncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";
// The namespace every message element carries.
inline constexpr const char* kServiceNamespace = "http://" QUILLAREST_SERVICE_HOST "/volm/schemas/";
// The prolog written before every envelope: exactly 38 characters.
inline constexpr const char* kProlog = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// A new envelope root with its four namespace attributes and nothing under it.
QUILLAREST_API CXMLElement* NewEnvelope();
// TRUE when root is an envelope: named SOAP-ENV:Envelope with the four namespace attributes,
// compared without regard to case.
QUILLAREST_API BOOL IsEnvelope(const CXMLElement* root);
// TRUE when a message element carries the service namespace (any letter case).
QUILLAREST_API BOOL HasServiceNamespace(const CXMLElement* message);
}  // namespace soap

class QUILLAREST_API CPacketRaw : public CPacket {
public:
    // name points at a constant text of the library: never copied, never freed.
    explicit CPacketRaw(const char* name);
    ~CPacketRaw() override;

    // A named packet keeps no flat byte image.
    BYTE* GetBuffer() const override;
    DWORD GetSize() const override;
    // Reads a SOAP envelope and fills the record through FromXML; FALSE on any failure, with
    // nothing thrown.
    BOOL LoadPacket(BYTE* data, DWORD length) override;
    // Appends the packet's SOAP envelope; FALSE with nothing appended when it cannot be built.
    BOOL EncodeBody(CBuffer* out) override;
    // Field access of binary packets: a named packet answers FALSE.
    BOOL ReadValue(void* data, UINT size) override;
    BOOL WriteValue(void* data, UINT size) override;
    BOOL ReadString(CString& text) override;
    BOOL WriteString(const char* text) override;

    // Fills the record from the message element (the Body's first child); reads nothing here.
    virtual BOOL FromXML(CXMLElement* body);
    // Adds the message element named name (with the service namespace) under the envelope's
    // Body and returns the Body. Throws the user exception when that element already carries
    // another namespace.
    virtual CXMLElement* ToXML(CXMLElement* envelope, const char* name);
    // Prints the prolog and the envelope into out, deletes the envelope, and returns the
    // number of bytes added.
    virtual DWORD WriteXml(CXMLElement* envelope, CBuffer* out);
    virtual const char* GetName() const;

    const char* m_pszName;

    // The name of the SOAP fault message.
    static constexpr const char* kFaultName = "SOAP-ENV:Fault";

private:
    bool IsFaultClass() const;
};
