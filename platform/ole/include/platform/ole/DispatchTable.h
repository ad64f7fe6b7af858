// CDispatchTable: an IDispatch over a table of named page functions, the object page scripts
// reach as window.external. Windows only.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <functional>
#include <vector>

#include "platform/CString.h"

// A page function: its arguments as ANSI text (in the order the page gave them), and a result
// text that is handed back when the function was added with a result.
typedef std::function<CString(const std::vector<CString>& args)> PageFunction;

// Dispatch ids are the positions in the table, from 1. Names match exactly. A call with another
// number of arguments than the function takes answers DISP_E_BADPARAMCOUNT. The object is
// reference counted; its owner calls Detach when it goes, after which every call fails, so a
// page that kept the object can never reach a destroyed owner.
class CDispatchTable final : public IDispatch {
public:
    // A new table with one reference, which the caller owns.
    static CDispatchTable* Create();

    // Appends a function; returns its dispatch id.
    DISPID Add(const char* name, int argumentCount, bool hasResult, PageFunction function);
    // Consulted before each call; false refuses the call (E_ACCESSDENIED).
    void SetGate(std::function<bool()> gate) { m_gate = std::move(gate); }
    // Forgets every function and the gate: later calls fail.
    void Detach();

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;

private:
    CDispatchTable() = default;
    ~CDispatchTable() = default;

    struct Entry {
        CString name;
        int argumentCount;
        bool hasResult;
        PageFunction function;
    };

    LONG m_refs = 1;
    bool m_detached = false;
    std::vector<Entry> m_entries;
    std::function<bool()> m_gate;
};

// The ANSI text of a variant argument (a string, or anything that converts to one); empty when
// it does not convert.
CString VariantToAnsi(const VARIANT& value);
// A new BSTR holding the ANSI text; the caller frees it (SysFreeString).
BSTR AnsiToBstr(const char* text);
