// The named packet's SOAP envelope: exact bytes written, and what reading accepts and refuses.
#include <gtest/gtest.h>

#include <string>

#include "common/Buffer.h"
#include "common/XML.h"
#include "dataengine/FaultResp.h"
#include "platform/Exceptions.h"
#include "dataengine/PacketRaw.h"

namespace {

// Takes the stored length, so the comparison covers precisely the bytes in the buffer and needs no
// terminator.
std::string Text(const CBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.m_pData), buffer.m_dwLength);
}

// The compiler joins these literals, so the only line breaks in the text are the written CR LF
// pairs. The four namespace declarations form one line, separated by single spaces. Changing a
// space or the order of the attributes breaks the exact comparisons.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n"
    "<SOAP-ENV:Body>\r\n";
const std::string kTail = "</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n";
// The host macro must expand to a string literal, because it is joined with its neighbours at
// compile time. Constants further down are built from this one, so it has to be defined before
// them.
const std::string kNamespace = "http://" QUILLAREST_SERVICE_HOST "/volm/schemas/";

// A message class as the catalogues write them: a record, a namespace-checked reader and a
// writer that adds its fields to its own element.
struct sTestRecord {
    DWORD UserID = 0;
    CString UserName;
};

// The packet base does the envelope work and the record base holds the plain fields. The
// cross-cast test at the end relies on the record being a base class of its own.
class CTestMessage : public CPacketRaw, public sTestRecord {
public:
    CTestMessage() : CPacketRaw("TestReq") {}
    // Receives the message element itself, not the SOAP body around it. The namespace is checked
    // before any field is touched, so a foreign message leaves the record unchanged. An element
    // that is missing leaves its field as it was.
    BOOL FromXML(CXMLElement* body) override
    {
        if (!soap::HasServiceNamespace(body)) return FALSE;
        if (CXMLElement* e = body->GetElementByName("UserID")) UserID = std::atoi(e->GetValue());
        if (CXMLElement* e = body->GetElementByName("UserName")) UserName = e->GetValue();
        return TRUE;
    }
    // The base call builds the SOAP body with the message element inside and returns the body. The
    // fields are then added one level down, and the body is returned as the base would do.
    CXMLElement* ToXML(CXMLElement* envelope, const char* name) override
    {
        CXMLElement* body = CPacketRaw::ToXML(envelope, name);
        if (CXMLElement* message = body->GetElementByName("TestReq")) {
            CString id;
            // Unsigned formatting keeps ids above 2147483647 positive, as the 4000000000 below
            // shows.
            id.Format("%u", static_cast<unsigned>(UserID));
            // The TRUE argument creates the element when it is not there yet, so the result can be
            // used directly.
            message->GetElementByName("UserID", TRUE)->SetValue(id);
            message->GetElementByName("UserName", TRUE)->SetValue(UserName);
        }
        return body;
    }
};

// A reader that fails the way message readers do: by throwing a framework exception.
class CThrowingReader : public CPacketRaw {
public:
    CThrowingReader() : CPacketRaw("TestReq") {}
    // Stands for a reader that gives up halfway. LoadPacket has to turn the exception into FALSE.
    BOOL FromXML(CXMLElement*) override { AfxThrowUserException(); }
};

// A writer whose element already carries another namespace.
class CForeignNamespace : public CPacketRaw {
public:
    CForeignNamespace() : CPacketRaw("TestReq") {}
    CXMLElement* ToXML(CXMLElement* envelope, const char* name) override
    {
        // The foreign attribute has to be in place before the base writer runs, so that the base
        // meets an element with a namespace that is not its own. EncodeBody is then expected to
        // fail.
        envelope->GetElementByName("SOAP-ENV:Body", TRUE)->AddElement(name)->AddAttribute("xmlns", "urn:other");
        return CPacketRaw::ToXML(envelope, name);
    }
};

// Copies the input because LoadPacket takes a writable pointer. For an empty string, &copy[0]
// still points at the terminator, so length 0 is tested with a pointer that is not null.
BOOL Load(CPacketRaw& packet, const std::string& bytes)
{
    std::string copy = bytes;
    return packet.LoadPacket(reinterpret_cast<BYTE*>(&copy[0]), static_cast<DWORD>(copy.size()));
}

TEST(SoapEnvelope, WritesTheExactBytes)
{
    // A bare packet has no fields, so its element is written in the short form that closes itself.
    CPacketRaw bare("UserLoginReq");
    CBuffer out;
    out.Add("X", 1);  // appended after what is there
    ASSERT_TRUE(bare.EncodeBody(&out));
    EXPECT_EQ("X" + kHead + "<UserLoginReq xmlns=\"" + kNamespace + "\"/>\r\n" + kTail, Text(out));
    // Counts the declaration alone, without the CR LF that follows it in the body.
    EXPECT_EQ(38u, std::string(soap::kProlog).size());

    CTestMessage message;
    message.UserID = 4000000000u;
    // Mixes Chinese characters with markup characters. The expected text gives the characters as
    // UTF-8 bytes and the markup as entities.
    message.UserName = "玩家<&>";
    CBuffer fields;
    ASSERT_TRUE(message.EncodeBody(&fields));
    EXPECT_EQ(kHead + "<TestReq xmlns=\"" + kNamespace + "\">\r\n<UserID>4000000000</UserID>\r\n"
                  "<UserName>\xe7\x8e\xa9\xe5\xae\xb6&lt;&amp;&gt;</UserName>\r\n</TestReq>\r\n" + kTail,
              Text(fields));
}

TEST(SoapEnvelope, WriteXmlCountsAndFreesTheTree)
{
    CPacketRaw packet("A");
    // Takes by hand the steps from an empty envelope to written bytes, so that the return value of
    // WriteXml can be checked by itself.
    CXMLElement* envelope = soap::NewEnvelope();
    packet.ToXML(envelope, "A");
    CBuffer out;
    out.Add("12345", 5);
    DWORD written = packet.WriteXml(envelope, &out);  // takes the tree
    // The count covers only what this call added, so the five bytes already in the buffer are
    // subtracted.
    EXPECT_EQ(out.m_dwLength - 5, written);
}

// A fault differs from an ordinary message: its name carries the SOAP prefix, and its element has
// an encoding style where the others have the service namespace.
TEST(SoapEnvelope, FaultBytes)
{
    CFaultResp fault;
    EXPECT_STREQ("SOAP-ENV:Fault", fault.GetName());
    EXPECT_EQ(CString("Unknown"), fault.faultstring);
    fault.faultstring = "服务器忙";
    CBuffer out;
    ASSERT_TRUE(fault.EncodeBody(&out));
    EXPECT_EQ(kHead +
                  "<SOAP-ENV:Fault SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n"
                  "<faultcode>SOAP-ENV:Client</faultcode>\r\n"
                  "<faultstring>\xe6\x9c\x8d\xe5\x8a\xa1\xe5\x99\xa8\xe5\xbf\x99</faultstring>\r\n"
                  "<SOAP-ENV:Code/>\r\n</SOAP-ENV:Fault>\r\n" + kTail,
              Text(out));

    // Starts with "Unknown", so the text found afterwards must come from the body, converted back
    // from UTF-8.
    CFaultResp read;
    ASSERT_TRUE(Load(read, Text(out)));
    EXPECT_EQ(CString("服务器忙"), read.faultstring);
}

TEST(SoapEnvelope, RoundTripAndCaseInsensitiveReading)
{
    CTestMessage message;
    message.UserID = 77;
    message.UserName = "张三";
    CBuffer out;
    ASSERT_TRUE(message.EncodeBody(&out));
    // A second object is used so that the values cannot be left over from writing.
    CTestMessage read;
    ASSERT_TRUE(read.LoadPacket(out.m_pData, out.m_dwLength));
    EXPECT_EQ(77u, read.UserID);
    EXPECT_EQ(CString("张三"), read.UserName);

    // Namespace values, element and attribute names in another letter case still read.
    std::string shouted =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<soap-env:envelope XMLNS:SOAP-ENV=\"HTTP://SCHEMAS.XMLSOAP.ORG/SOAP/ENVELOPE/\" "
        "xmlns:soap-enc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xmlns:XSI=\"http://www.w3.org/2001/XMLSchema-Instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/xmlschema\">"
        "<soap-env:BODY><TestReq XMLNS=\"" + kNamespace + "\"><userid>5</userid></TestReq>"
        "</soap-env:BODY></soap-env:envelope>";
    CTestMessage upper;
    ASSERT_TRUE(Load(upper, shouted));
    // The element was sent as "userid" and must still reach the field that the reader looks up as
    // "UserID".
    EXPECT_EQ(5u, upper.UserID);
}

// Builds an envelope from parts, so a test can alter the attributes or the content separately. It
// puts no line breaks between the elements, which shows that reading does not depend on the
// writer's layout.
std::string Envelope(const std::string& attributes, const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<SOAP-ENV:Envelope " + attributes + ">" +
           inner + "</SOAP-ENV:Envelope>";
}

// The rows below cut single declarations out of this text by exact match, so a change here has to
// be repeated there.
const std::string kAttributes =
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";
// The smallest message the test reader accepts: no fields, but the right namespace.
const std::string kMessage = "<SOAP-ENV:Body><TestReq xmlns=\"" + kNamespace + "\"/></SOAP-ENV:Body>";

// If the part is not found, erase throws std::out_of_range. A row whose text no longer matches
// therefore breaks the test and cannot pass with nothing removed.
std::string Without(const std::string& text, const std::string& part)
{
    std::string out = text;
    out.erase(out.find(part), part.size());
    return out;
}

// Starts from parts that load correctly and spoils them in different ways: the prolog, the root, a
// namespace declaration, the body or the message.
TEST(SoapEnvelope, ReadingRefuses)
{
    struct Row {
        const char* label;
        std::string bytes;
    } rows[] = {
        {"not XML", "hello"},
        {"no prolog", "<SOAP-ENV:Envelope " + kAttributes + ">" + kMessage + "</SOAP-ENV:Envelope>"},
        {"another root",
         "<?xml version=\"1.0\"?><Envelope " + kAttributes + ">" + kMessage + "</Envelope>"},
        {"no SOAP-ENV namespace",
         Envelope(Without(kAttributes, "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""), kMessage)},
        {"no SOAP-ENC namespace",
         Envelope(Without(kAttributes, "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""), kMessage)},
        {"no xsi", Envelope(Without(kAttributes, "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""), kMessage)},
        {"no xsd", Envelope(Without(kAttributes, "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""), kMessage)},
        {"SOAP 1.2 namespace",
         Envelope("xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
                  "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"", kMessage)},
        {"no Body", Envelope(kAttributes, "<SOAP-ENV:Header/>")},
        {"empty Body", Envelope(kAttributes, "<SOAP-ENV:Body></SOAP-ENV:Body>")},
        {"message without namespace", Envelope(kAttributes, "<SOAP-ENV:Body><TestReq/></SOAP-ENV:Body>")},
        {"message in another namespace",
         Envelope(kAttributes, "<SOAP-ENV:Body><TestReq xmlns=\"urn:x\"/></SOAP-ENV:Body>")},
    };
    for (const Row& row : rows) {
        // A new object for each row keeps one load from influencing the next.
        CTestMessage message;
        EXPECT_FALSE(Load(message, row.bytes)) << row.label;
    }
    // The control case: the shared attributes and message load when nothing is spoiled, so the
    // refusals above do come from the changes.
    CTestMessage good;
    EXPECT_TRUE(Load(good, Envelope(kAttributes, kMessage)));
    // The packet is named "X" while the element is TestReq, so the load does not depend on the two
    // names agreeing.
    CPacketRaw base("X");
    EXPECT_TRUE(Load(base, Envelope(kAttributes, "<SOAP-ENV:Body><TestReq/></SOAP-ENV:Body>")))
        << "the default reader reads nothing and checks no namespace";
    CFaultResp fault;
    // A fault without a text element is accepted and keeps the default text.
    EXPECT_TRUE(Load(fault, Envelope(kAttributes, "<SOAP-ENV:Body><SOAP-ENV:Fault/></SOAP-ENV:Body>")));
    EXPECT_EQ(CString("Unknown"), fault.faultstring);
    // A null pointer is refused even though the length claims ten bytes.
    EXPECT_FALSE(base.LoadPacket(nullptr, 10));
}

// Cuts a valid body after every possible number of bytes, as a broken transfer might, and expects
// no cut to pass as a complete message.
TEST(SoapEnvelope, EveryTruncatedPrefixIsRefused)
{
    CTestMessage message;
    message.UserID = 9;
    CBuffer out;
    ASSERT_TRUE(message.EncodeBody(&out));
    const std::string whole = Text(out);
    // Up to the end of the root's end tag; the CR LF after it is not needed.
    const size_t complete = whole.size() - 2;
    // Starts at 0, the empty input, and stops one short of the complete length, so the longest
    // prefix lacks just the final ">" of the root's end tag.
    for (size_t n = 0; n < complete; ++n) {
        CTestMessage read;
        EXPECT_FALSE(Load(read, whole.substr(0, n))) << n << " bytes";
    }
}

TEST(SoapEnvelope, FailuresStayInside)
{
    // The bytes are valid, so the exception from the reader is the reason for the failure. If it
    // escaped LoadPacket, the test would fail.
    CThrowingReader reader;
    EXPECT_FALSE(Load(reader, Envelope(kAttributes, kMessage)));

    CForeignNamespace foreign;
    CBuffer out;
    // Content placed beforehand shows that a failed encode leaves earlier data in the buffer
    // alone.
    out.Add("kept", 4);
    EXPECT_FALSE(foreign.EncodeBody(&out));
    EXPECT_EQ("kept", Text(out)) << "nothing appended";
    EXPECT_FALSE(CPacketRaw("A").EncodeBody(nullptr));
}

// Works through the base reference to pin the defaults a packet gets when it overrides nothing:
// Copy and Attach return the packet itself, Clone and GetBuffer return null, and the value and
// string calls fail.
TEST(PacketRaw, BaseOperations)
{
    CPacketRaw packet("Name");
    CPacket& base = packet;
    int value = 7;
    CString text("t");
    EXPECT_EQ(&base, base.Copy(nullptr));
    EXPECT_EQ(&base, base.Copy(&base));
    EXPECT_EQ(&base, base.Attach(nullptr));
    EXPECT_EQ(&base, base.Attach(&value));
    EXPECT_EQ(nullptr, base.Clone());
    EXPECT_EQ(nullptr, base.GetBuffer());
    EXPECT_EQ(0u, base.GetSize());
    EXPECT_FALSE(base.ReadValue(&value, sizeof value));
    EXPECT_FALSE(base.WriteValue(&value, sizeof value));
    EXPECT_FALSE(base.ReadString(text));
    EXPECT_FALSE(base.WriteString("x"));
    // The failed reads must not have written to their arguments.
    EXPECT_EQ(7, value);
    EXPECT_EQ(CString("t"), text);
    EXPECT_TRUE(base.GetText().IsEmpty());
    EXPECT_STREQ("Name", packet.GetName());
}

TEST(PacketRaw, RecordReachedByCrossCast)
{
    CPacket* packet = new CTestMessage;
    // The record type is unrelated to CPacket, so only a dynamic_cast can get there, by way of the
    // real object. It gives null for a packet without this record.
    sTestRecord* record = dynamic_cast<sTestRecord*>(packet);
    ASSERT_NE(nullptr, record);
    record->UserID = 3;
    // Reads the field through the full type to show that both pointers lead to the same record,
    // not to a copy.
    EXPECT_EQ(3u, static_cast<CTestMessage*>(packet)->UserID);
    // Comes last because the record pointer leads into the packet and must not be used after the
    // release.
    packet->Release();
}

}  // namespace
