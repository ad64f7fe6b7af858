// CHttpExchange: the platform-free HTTP/1.1 server state of one connection: the request parser
// with its bounds, the request view, and the framing of responses.
// IHttpMessageFactory: the seam through which a request body becomes a data-engine packet.
#pragma once

#include <vector>

#include "dataengine/Api.h"
#include "platform/CString.h"
#include "platform/CriticalSection.h"
#include "platform/Types.h"

class CBuffer;
class CPacket;

// Makes packets by message name and from SOAP documents: the library's data engine, unless a
// program installs another.
class IHttpMessageFactory {
public:
    // A new JSON-family packet for name in *out; TRUE when one was made (or *out already held one).
    virtual BOOL CreatePacketJson(CPacket** out, const char* name, int reserved) = 0;
    // The packet a SOAP envelope carries, loaded; TRUE with *out set, else FALSE with *out null.
    virtual BOOL ParseSoap(CPacket** out, const BYTE* data, WORD length) = 0;

protected:
    ~IHttpMessageFactory() = default;
};

// Installs the factory the library's connections use; null restores the data engine.
QUILLAREST_API void SetHttpMessageFactory(IHttpMessageFactory* factory);
QUILLAREST_API IHttpMessageFactory* GetHttpMessageFactory();

// The packet a request body makes under name: a JSON message of that name when it loads the
// body, else the SOAP message the body carries (bodies of at most 65535 bytes); null when
// neither. The caller releases it.
QUILLAREST_API CPacket* MakeRequestPacket(IHttpMessageFactory* factory, const char* name,
                                          BYTE* body, DWORD length);

// The packet's EncodeBody into out, with nothing thrown: FALSE when it fails or throws.
QUILLAREST_API BOOL EncodePacketBody(CPacket* packet, CBuffer* out);

class QUILLAREST_API CHttpExchange {
public:
    // Parser states.
    enum {
        stateIdle = 0,      // a message completed: expecting the next request line
        stateHeaders = 1,   // reading header lines
        stateBody = 2,      // waiting for the body
        stateComplete = 3,  // message complete
        stateNew = 4,       // new connection: expecting a request line
        stateStatus = 5,    // expecting a status line
        stateRefused = 6,   // the input passed a bound; nothing more is read
    };
    enum ParseResult { parseWait, parseMessage, parseRefused };

    // What a peer may send before it is refused.
    static constexpr DWORD kMaxLine = 8192;              // request, status or header line
    static constexpr DWORD kMaxHeaderBytes = 65536;      // all header lines of one message
    static constexpr int kMaxHeaders = 100;              // header lines of one message
    static constexpr DWORD kMaxBody = 8u * 1024 * 1024;  // Content-Length

    CHttpExchange();
    CHttpExchange(const CHttpExchange&) = delete;
    CHttpExchange& operator=(const CHttpExchange&) = delete;

    // Runs the parser over length bytes from offset until it needs more bytes, completes one
    // message, or refuses the input. offset moves past the lines read; after parseMessage the
    // body is the GetBodyLength() bytes at offset, which the caller steps over. Nothing is
    // copied or moved, so a stream of requests is read in one pass.
    ParseResult Parse(const BYTE* data, DWORD length, DWORD& offset);
    // The same over a buffer's front: the lines read are removed; the body of a completed
    // message stays at the front until ConsumeBody.
    ParseResult Parse(CBuffer* input);
    // The body length of the current message.
    DWORD GetBodyLength() const { return m_dwBodyLength; }
    // Removes the current message's body from the front of input.
    void ConsumeBody(CBuffer* input);
    // After parseRefused: the status that answers it, and the response that says so.
    int GetRefusalStatus() const { return m_nRefusal; }
    void BuildRefusal(CBuffer* out) const;

    // The request view.
    CString GetURI() const { return m_strURI; }
    CString GetVersion() const { return m_strVersion; }
    CString GetMethod() const { return m_strMethod; }
    // The value of the header named name (any case), or empty. Names are kept lower-cased,
    // values as they came.
    CString GetHeader(const char* name) const;
    int GetHeaderCount() const { return m_nHeaderCount; }
    int GetState() const { return m_nState; }
    // The parser reads a status line next: for the client end of an exchange.
    void ExpectStatusLine() { m_nState = stateStatus; }

    // Response framing: the status line, then header lines, then one body. A reason holding
    // a line break is left out of the status line; a header whose name or value holds one is
    // not added.
    void BeginResponse(int code, const char* reason);
    void AddHeader(const char* name, const char* value);
    // Appends the message that carries length bytes of data: the status line begun since the
    // last message, the pending headers (kept for the next message), "Content-Length", an
    // empty line and the data as it is.
    void BuildMessage(const void* data, DWORD length, CBuffer* out);

    CString m_strURI;      // address of the last request line
    CString m_strMethod;   // method of the last request line
    CString m_strVersion;  // protocol version; "HTTP/1.1" until a request line sets it
    int m_nStatusCode;     // code of the last status line read
    CString m_strReason;   // reason of the last status line read

private:
    // A line of the input: its bytes without the line feed and a carriage return before it.
    struct Line {
        const char* text;
        DWORD length;
    };
    struct Header {
        CString name;  // lower-cased
        CString value;
    };
    enum LineResult { lineRead, lineWait, lineTooLong };
    LineResult ReadLine(const BYTE* data, DWORD length, DWORD& offset, Line& line) const;
    ParseResult Refuse(int status);
    bool ReadRequestLine(Line line);
    void ReadStatusLine(Line line);
    ParseResult ReadHeaderLine(Line line, DWORD rawLength);
    bool TakeContentLength();
    void StartMessage();

    int m_nState;
    int m_nRefusal;
    DWORD m_dwBodyLength;
    DWORD m_dwHeaderBytes;
    // The current message's headers are the first m_nHeaderCount entries; the entries stay
    // for the next message, so reading one allocates nothing once the first has been read.
    std::vector<Header> m_Headers;
    int m_nHeaderCount;
    int m_nContentLength;  // index of the content-length header, or -1

    CCriticalSection m_ResponseLock;  // the response is built on callers' and queue threads
    CString m_strStatusLine;          // begun, not yet sent
    CString m_strPendingHeaders;      // added since the last status line
};
