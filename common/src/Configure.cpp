#include "common/Configure.h"

#include <cstdio>

#include "common/XML.h"
#include "common/XOREncrypt.h"

namespace {

// A decoded setting holds at most this many bytes and its terminator.
constexpr WORD kDecodedRoom = 1024;
// The code text of the longest text the codec takes: (255 + 4) / 5 * 20 digits and a 0 byte.
constexpr WORD kCodeRoom = 1024;

}  // namespace

CConfigure::~CConfigure() = default;

void CConfigure::Apply()
{
    OnApply();
    LoadFile("App.config");
}

CString CConfigure::GetValue(CXMLElement* element, const char* name, const char* deflt, BOOL decode)
{
    CXMLAttribute* attribute = element ? element->GetAttribute(name) : nullptr;
    if (!attribute) return CString(deflt);
    const CString value = attribute->GetValue();
    if (!decode) return value;
    char plain[kDecodedRoom];
    const WORD length = CXOREncrypt::CrevasseData(value, plain, kDecodedRoom);
    // A too small room also leaves plain empty; the room fits every code the codec makes.
    return length < kDecodedRoom ? CString(plain) : CString();
}

double CConfigure::GetValue(CXMLElement* element, const char* name, double deflt)
{
    const CString text = GetValue(element, name, "", FALSE);
    double value = 0;
    return std::sscanf(text, "%lf", &value) == 1 ? value : deflt;
}

int CConfigure::GetValue(CXMLElement* element, const char* name, int deflt)
{
    const CString text = GetValue(element, name, "", FALSE);
    int value = 0;
    return std::sscanf(text, "%i", &value) == 1 ? value : deflt;
}

void CConfigure::SetValue(CXMLElement* element, const char* name, const char* value, BOOL encode)
{
    if (!encode) {
        element->AddAttribute(name, value);
        return;
    }
    char code[kCodeRoom];
    const WORD written = CXOREncrypt::EncryptData(value ? value : "", code, kCodeRoom);
    // Refused (too long for the codec's length byte): storing it in the clear would give away
    // a text that was meant to be coded, so nothing is stored.
    if (written >= kCodeRoom || (written == 0 && value && *value)) return;
    element->AddAttribute(name, code);
}

void CConfigure::SetValue(CXMLElement* element, const char* name, double value)
{
    CString text;
    text.Format("%e", value);
    SetValue(element, name, text, FALSE);
}

void CConfigure::SetValue(CXMLElement* element, const char* name, int value)
{
    CString text;
    text.Format("%i", value);
    SetValue(element, name, text, FALSE);
}
