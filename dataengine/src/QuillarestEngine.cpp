// The data engine: packets by name and from SOAP documents.
#include "dataengine/QuillarestEngine.h"

#include <memory>

#include "common/XML.h"
#include "dataengine/BankerMessages.h"
#include "dataengine/ObjectMessages.h"
#include "dataengine/OnlineMessages.h"
#include "dataengine/ProxyMessages.h"
#include "dataengine/SoapMessages.h"
#include "platform/Exceptions.h"

namespace {

// Turns a message name or a whole SOAP document into a packet by asking the message families in
// turn. CreatePacket tries the SOAP families and then falls back on CreatePacketJson; ParseSoap
// takes the name from the first element in the envelope's body and lets the new packet read that
// element. Both kinds of work run inside Guarded, so a failure comes back as FALSE. The order of
// each family list decides which class wins when two families know a name.
typedef CPacketRaw* (*FamilyFactory)(const char* name);

// The first family that answers ends the search, and its packet passes to the caller, who must
// release it.
CPacketRaw* AskFamilies(const FamilyFactory* families, size_t count, const char* name)
{
    for (size_t i = 0; i < count; ++i) {
        if (CPacketRaw* packet = families[i](name)) return packet;
    }
    return nullptr;
}

// Every exception stays here: the engine's operations answer FALSE instead.
template <class Body>
BOOL Guarded(Body body)
{
    try {
        return body();
    } catch (CException* e) {
        // This exception is thrown by pointer, so the handler must free it. The catch-all below
        // has no pointer to free, which is why this handler stands apart.
        e->Delete();
    } catch (...) {
    }
    return FALSE;
}

}  // namespace

CQuillarestEngine::CQuillarestEngine() = default;

CQuillarestEngine::~CQuillarestEngine() = default;

// Releasing the interface does not end the engine, so pointers handed out elsewhere stay valid.
void CQuillarestEngine::Release() {}

void* CQuillarestEngine::QueryInterface(const GUID& riid, DWORD version)
{
    if (void* p = QueryComponentInterface<IQuillarestEngine>(this, riid, version, IID_IQuillarestEngine,
                                                             VER_IQuillarestEngine))
        return p;
    // A query for the base interface is also checked against the engine's own version number.
    return QueryComponentInterface<IQuillarestEngine>(this, riid, version, IID_IUnknownEx, VER_IQuillarestEngine);
}

BOOL CQuillarestEngine::CreatePacket(CPacket** out, const char* name)
{
    if (out == nullptr) return FALSE;
    *out = nullptr;
    static const FamilyFactory kSoapFamilies[] = {CreateLoginPacket, CreateUserPacket, CreateBankerPacket,
                                                  CreateStatePacket, CreateGamePacket};
    const BOOL made = Guarded([&] {
        *out = AskFamilies(kSoapFamilies, sizeof kSoapFamilies / sizeof *kSoapFamilies, name);
        // The fallback relies on *out being null at this point: CreatePacketJson takes a non-null
        // *out as a packet already made and returns TRUE at once.
        return *out != nullptr ? TRUE : CreatePacketJson(out, name, 0);
    });
    if (!made && *out != nullptr) {
        (*out)->Release();
        *out = nullptr;
    }
    return made;
}

BOOL CQuillarestEngine::CreatePacketJson(CPacket** out, const char* name, int)
{
    if (out == nullptr) return FALSE;
    // A direct caller must set *out to null first, or no packet is made.
    if (*out != nullptr) return TRUE;
    static const FamilyFactory kJsonFamilies[] = {CreateObjectPacket, CreateBankerPacket, CreateOnlinePacket,
                                                  CreateProxyPacket};
    return Guarded([&] {
        *out = AskFamilies(kJsonFamilies, sizeof kJsonFamilies / sizeof *kJsonFamilies, name);
        return *out != nullptr ? TRUE : FALSE;
    });
}

BOOL CQuillarestEngine::ParseSoap(CPacket** out, const BYTE* data, WORD length)
{
    if (out == nullptr) return FALSE;
    *out = nullptr;
    if (data == nullptr) return FALSE;
    // Here the state family is asked before the user and banker families, unlike in CreatePacket.
    // A name known to two of them could give another class there.
    static const FamilyFactory kSoapFamilies[] = {CreateLoginPacket, CreateStatePacket, CreateUserPacket,
                                                  CreateBankerPacket, CreateGamePacket};
    // The packet lives outside the lambda so that it outlasts a successful parse. If reading fails
    // or throws, it is freed on return and *out stays null, so a half-read packet is not handed
    // out.
    std::unique_ptr<CPacketRaw> packet;
    const BOOL parsed = Guarded([&] {
        std::unique_ptr<CXMLElement> root(CXMLElement::FromBytes(const_cast<BYTE*>(data), length, TRUE));
        if (!soap::IsEnvelope(root.get())) return FALSE;
        CXMLElement* body = root->GetElementByName("SOAP-ENV:Body");
        CXMLElement* message = body != nullptr ? body->GetFirstElement() : nullptr;
        if (message == nullptr) return FALSE;
        packet.reset(AskFamilies(kSoapFamilies, sizeof kSoapFamilies / sizeof *kSoapFamilies, message->GetName()));
        return packet && packet->FromXML(message) ? TRUE : FALSE;
    });
    if (!parsed) return FALSE;
    *out = packet.release();
    return TRUE;
}

CQuillarestEngine* GetQuillarestEngine() { return GetSingleComponent<CQuillarestEngine>(); }

void* CreateQuillarestEngine(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return GetQuillarestEngine(); }, riid, version);
}
