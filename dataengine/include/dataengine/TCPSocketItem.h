// CTCPSocketItem: one accepted connection spoken to as the server end of HTTP/1.1, with its
// request view IHttpRequest and its sender view IHttpSender.
#pragma once

#include "dataengine/Api.h"
#include "dataengine/HttpExchange.h"
#include "netkernel/TCPClient.h"
#include "toolkit/Component.h"

class CTCPSocketEngine;

inline constexpr GUID IID_IHttpRequest = {0x7e8fc5f9, 0x86ec, 0x4275,
                                          {0x83, 0x4f, 0x94, 0xad, 0x90, 0x24, 0x92, 0xe5}};
constexpr DWORD VER_IHttpRequest = INTERFACE_VERSION;

// The request a connection read last, and the start of its response.
class IHttpRequest : public IUnknownEx {
public:
    virtual CString GetURI() = 0;
    virtual CString GetVersion() = 0;
    virtual CString GetMethod() = 0;
    // The value of the header named name (any case), or empty.
    virtual CString GetHeader(const char* name) = 0;
    // A response header line; lines added before BeginResponse are lost.
    virtual void AddHeader(const char* name, const char* value) = 0;
    // The status line, with the request's version.
    virtual void BeginResponse(int code, const char* reason) = 0;

protected:
    ~IHttpRequest() = default;
};

// The body of a response.
class IHttpSender {
public:
    // Sends the response: status line, headers, Content-Length and the bytes as they are.
    virtual BOOL SendData(const void* data, DWORD length) = 0;
    // The same with the packet's encoded body; the packet is released unless keep.
    virtual BOOL SendPacket(CPacket* packet, BOOL keep) = 0;

protected:
    ~IHttpSender() = default;
};

// Made and registered by the socket engine; freed only by the kernel's drop path (Release,
// Destroy, CloseSocket or the peer end the link).
class QUILLAREST_API CTCPSocketItem : public CTCPClient, public IHttpRequest, public IHttpSender {
public:
    CTCPSocketItem(CTCPSocketEngine* engine, SOCKET socket, sockaddr_in* peer, ITCPSocketSink* sink);
    ~CTCPSocketItem() override;

    // Kernel operations the item replaces.
    void OnDropped(int code) override;
    void DoPrint() override;
    // Parses what arrived and hands every complete request to the sink itself (with its
    // packet, or with none when the body makes none), so it gives no packet back.
    CPacket* ReadBuffer(CBuffer* input) override;
    BOOL ReadBuffer(CBuffer* out, DWORD length) override;
    // Frames the bytes as one HTTP message and sends it.
    BOOL SendPacket(const void* data, DWORD length) override;
    // Encodes the packet and sends it framed; a packet that cannot be encoded sends nothing.
    BOOL SendPacket(CPacket* packet, BOOL keep) override;
    virtual BOOL ReadRequest(CBuffer* input);
    virtual BOOL ReadResponse(CBuffer* input);
    virtual void OnReserved(DWORD_PTR value);
    virtual void OnReserved();

    // IUnknownEx and ITransferable: Release ends the link; the kernel then frees the item.
    void Release() override;
    void* QueryInterface(const GUID& riid, DWORD version) override;

    // IHttpRequest.
    CString GetURI() override;
    CString GetVersion() override;
    CString GetMethod() override;
    CString GetHeader(const char* name) override;
    void AddHeader(const char* name, const char* value) override;
    void BeginResponse(int code, const char* reason) override;

    // IHttpSender.
    BOOL SendData(const void* data, DWORD length) override;

    CHttpExchange& Exchange() { return m_Http; }

private:
    void Dispatch(BYTE* body, DWORD length);
    void Refuse(CBuffer* input);

    CTCPSocketEngine* m_pEngine;
    CHttpExchange m_Http;
};
