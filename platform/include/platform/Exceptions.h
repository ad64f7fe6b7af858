// The exception classes the program throws and catches, in MFC's manner: thrown as heap
// pointers and released by the catcher with Delete().
//   CException, CUserException, CInvalidArgException, CMemoryException, CArchiveException
#pragma once

#include "platform/CString.h"

class CException {
public:
    virtual ~CException() = default;
    // Frees the exception object (unless it is a shared one); the catch block that handles it
    // calls this once.
    void Delete()
    {
        if (m_autoDelete) delete this;
    }
    // A short description for logs.
    virtual CString GetErrorMessage() const { return "exception"; }

protected:
    explicit CException(bool autoDelete = true) : m_autoDelete(autoDelete) {}
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

private:
    bool m_autoDelete;
};

// A failure already reported to the user; carries no text.
class CUserException : public CException {
public:
    CString GetErrorMessage() const override { return "user exception"; }
};

// An argument outside what the operation accepts (a bad index, a null position).
class CInvalidArgException : public CException {
public:
    CString GetErrorMessage() const override { return "invalid argument"; }
};

// Memory could not be had.
class CMemoryException : public CException {
public:
    explicit CMemoryException(bool autoDelete = true) : CException(autoDelete) {}
    CString GetErrorMessage() const override { return "out of memory"; }
};

// An archive that ended early or holds something it cannot (see CArchive).
class CArchiveException : public CException {
public:
    enum Cause { none, endOfFile, badIndex, badSchema };
    explicit CArchiveException(Cause cause = none) : m_cause(cause) {}
    CString GetErrorMessage() const override { return "archive exception"; }
    Cause m_cause;
};

[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowArchiveException(CArchiveException::Cause cause);
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowMemoryException();
