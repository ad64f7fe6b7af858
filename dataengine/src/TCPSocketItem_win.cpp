// The server end of HTTP/1.1 on one accepted connection.
#include "dataengine/TCPSocketItem.h"

#include "common/Buffer.h"
#include "common/Packet.h"
#include "dataengine/SocketEngine.h"
#include "netkernel/EventService.h"

CTCPSocketItem::CTCPSocketItem(CTCPSocketEngine* engine, SOCKET socket, sockaddr_in* peer, ITCPSocketSink* sink)
    : CTCPClient(socket, peer, sink), m_pEngine(engine)
{
    // The kernel ends a link whose unconsumed input passes its limit; a request within the
    // parser's bounds must fit, so that one past them is answered rather than cut off.
    SetInputLimit(CHttpExchange::kMaxBody + 2 * CHttpExchange::kMaxHeaderBytes);
}

CTCPSocketItem::~CTCPSocketItem()
{
    if (m_pEngine != nullptr) m_pEngine->RemoveSocketItem(this);
}

void CTCPSocketItem::OnDropped(int code)
{
    // The id goes first, so no queued send finds the item once its sink has heard of the end.
    if (m_pEngine != nullptr) m_pEngine->RemoveSocketItem(this);
    CTCPClient::OnDropped(code);
}

void CTCPSocketItem::DoPrint() {}

CPacket* CTCPSocketItem::ReadBuffer(CBuffer* input)
{
    // Every request already buffered is handled now, not when more bytes happen to arrive;
    // what was read leaves the buffer in one step at the end.
    DWORD offset = 0;
    for (;;) {
        const CHttpExchange::ParseResult result = m_Http.Parse(input->m_pData, input->m_dwLength, offset);
        if (result == CHttpExchange::parseMessage) {
            Dispatch(input->m_pData + offset, m_Http.GetBodyLength());
            offset += m_Http.GetBodyLength();
            continue;
        }
        if (offset > 0) input->Remove(offset);
        if (result == CHttpExchange::parseRefused) Refuse(input);
        return nullptr;
    }
}

BOOL CTCPSocketItem::ReadBuffer(CBuffer* out, DWORD length) { return CTCPClient::ReadBuffer(out, length); }

void CTCPSocketItem::Refuse(CBuffer* input)
{
    CEventService::Message(LOG_TRACE, "connection %u: request refused with %d", static_cast<unsigned>(GetSocketID()),
                           m_Http.GetRefusalStatus());
    try {
        CBuffer answer;
        m_Http.BuildRefusal(&answer);
        CTransfer::SendPacket(answer.m_pData, answer.m_dwLength);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    input->Clear();
    Destroy(1);  // the answer goes out first
}

void CTCPSocketItem::Dispatch(BYTE* body, DWORD length)
{
    if (m_Http.GetMethod().CompareNoCase("GET") == 0) {
        CTCPClient::OnPacket(nullptr);
        return;
    }
    CString name = m_Http.GetHeader("json-action");
    if (name.IsEmpty()) name = m_Http.GetURI();
    CPacket* packet = MakeRequestPacket(GetHttpMessageFactory(), name, body, length);
    // A request that makes no packet still reaches the program, as a GET does, so it can be
    // answered rather than left waiting.
    try {
        if (m_pSink != nullptr) CTCPClient::OnPacket(packet);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    if (packet != nullptr) packet->Release();
}

BOOL CTCPSocketItem::SendPacket(const void* data, DWORD length)
{
    try {
        CBuffer message;
        m_Http.BuildMessage(data, length, &message);
        return CTransfer::SendPacket(message.m_pData, message.m_dwLength);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

BOOL CTCPSocketItem::SendPacket(CPacket* packet, BOOL keep)
{
    if (packet == nullptr) return FALSE;
    BOOL result = FALSE;
    try {
        CBuffer encoded;
        if (EncodePacketBody(packet, &encoded)) result = SendPacket(encoded.m_pData, encoded.m_dwLength);
    } catch (CException* e) {
        e->Delete();  // the buffer could not grow
    } catch (...) {
    }
    if (!keep) packet->Release();
    return result;
}

BOOL CTCPSocketItem::ReadRequest(CBuffer*) { return FALSE; }
BOOL CTCPSocketItem::ReadResponse(CBuffer*) { return FALSE; }
void CTCPSocketItem::OnReserved(DWORD_PTR) {}
void CTCPSocketItem::OnReserved() {}

void CTCPSocketItem::Release() { CTCPClient::Release(); }

void* CTCPSocketItem::QueryInterface(const GUID& riid, DWORD version)
{
    if (void* p = QueryComponentInterface<IHttpRequest>(this, riid, version, IID_IHttpRequest, VER_IHttpRequest))
        return p;
    return QueryComponentInterface<IHttpRequest>(this, riid, version, IID_IUnknownEx, VER_IHttpRequest);
}

CString CTCPSocketItem::GetURI() { return m_Http.GetURI(); }
CString CTCPSocketItem::GetVersion() { return m_Http.GetVersion(); }
CString CTCPSocketItem::GetMethod() { return m_Http.GetMethod(); }
CString CTCPSocketItem::GetHeader(const char* name) { return m_Http.GetHeader(name); }
void CTCPSocketItem::AddHeader(const char* name, const char* value) { m_Http.AddHeader(name, value); }
void CTCPSocketItem::BeginResponse(int code, const char* reason) { m_Http.BeginResponse(code, reason); }

BOOL CTCPSocketItem::SendData(const void* data, DWORD length) { return SendPacket(data, length); }
