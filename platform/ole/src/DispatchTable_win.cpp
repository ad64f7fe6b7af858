/*
 * Lets page script call program functions by name through IDispatch, and converts between
 * variants, BSTRs and ANSI text. The owner appends functions; a caller turns a name into an id
 * with GetIDsOfNames and hands that id to Invoke, which checks the call, converts the arguments,
 * runs the function and wraps its text result. Ids are table positions, so entries must keep their
 * order while the table is in use. The reference count alone decides when the object is freed, and
 * Detach cuts it off from its owner before that.
 */
#include "platform/ole/DispatchTable.h"

#include <cstring>

#include "platform/CodePage.h"

CDispatchTable* CDispatchTable::Create() { return new CDispatchTable; }

DISPID CDispatchTable::Add(const char* name, int argumentCount, bool hasResult, PageFunction function)
{
    m_entries.push_back({CString(name), argumentCount, hasResult, std::move(function)});
    // The size after the append is the new id: the first function gets 1, and Invoke refuses
    // anything below that.
    return static_cast<DISPID>(m_entries.size());
}

void CDispatchTable::Detach()
{
    m_detached = true;
    // Also destroys whatever the stored functions captured, and leaves GetIDsOfNames, which does
    // not look at the flag, with nothing to find.
    m_entries.clear();
    m_gate = nullptr;
}

STDMETHODIMP CDispatchTable::QueryInterface(REFIID iid, void** out)
{
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CDispatchTable::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

STDMETHODIMP_(ULONG) CDispatchTable::Release()
{
    const LONG left = InterlockedDecrement(&m_refs);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CDispatchTable::GetTypeInfoCount(UINT* count)
{
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP CDispatchTable::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CDispatchTable::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids || count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    // Only the method name is looked up; named arguments are not supported.
    const std::string name = platform::WideToMultiByte(CP_ACP, names[0], names[0] ? wcslen(names[0]) : 0);
    // The first match wins, so a second function added under the same name cannot be reached by
    // that name.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name.str() == name) {
            ids[0] = static_cast<DISPID>(i + 1);
            // With more than one name the method's id is still filled in, but the others stay
            // DISPID_UNKNOWN and the call reports that.
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP CDispatchTable::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                    EXCEPINFO*, UINT* argumentError)
{
    if (m_detached || id < 1 || static_cast<size_t>(id) > m_entries.size()) return DISP_E_MEMBERNOTFOUND;
    // Flags may combine a method call with a property read; a pure property read or write is
    // refused.
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (m_gate && !m_gate()) return E_ACCESSDENIED;
    const Entry& entry = m_entries[static_cast<size_t>(id - 1)];
    const UINT given = params ? params->cArgs : 0;
    if (params && params->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
    if (given != static_cast<UINT>(entry.argumentCount)) return DISP_E_BADPARAMCOUNT;
    std::vector<CString> args;
    // DISPPARAMS holds the arguments last first.
    for (UINT i = given; i-- > 0;) {
        if (argumentError) *argumentError = i;
        // With three arguments i runs 2, 1, 0, which restores the page's order. An argument that
        // does not convert arrives as empty text and the call goes on.
        args.push_back(VariantToAnsi(params->rgvarg[i]));
    }
    // The function may end the owner (a page closing its dialog): copy what is needed first.
    const PageFunction function = entry.function;
    const bool hasResult = entry.hasResult;
    // Holds the object through the call: if the function makes the last outside reference go, the
    // object lasts until the Release below.
    AddRef();
    CString text = function(args);
    if (hasResult && result) {
        VariantInit(result);
        result->vt = VT_BSTR;
        // The new string passes to the caller with the result.
        result->bstrVal = AnsiToBstr(text);
    }
    Release();
    return S_OK;
}

CString VariantToAnsi(const VARIANT& value)
{
    VARIANT text;
    VariantInit(&text);
    const VARIANT* source = &value;
    if (value.vt != VT_BSTR) {
        // Converts into a separate variant, so the caller's value stays as it was.
        if (FAILED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR))) return CString();
        source = &text;
    }
    const BSTR bstr = source->bstrVal;
    CString ansi(platform::WideToMultiByte(CP_ACP, bstr, bstr ? SysStringLen(bstr) : 0));
    // If the value was a string already, text is still empty here and the caller's string is not
    // freed.
    VariantClear(&text);
    return ansi;
}

BSTR AnsiToBstr(const char* text)
{
    const std::wstring wide = platform::MultiByteToWide(CP_ACP, text ? text : "", text ? std::strlen(text) : 0);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}
