#include "platform/Exceptions.h"

void AfxThrowUserException() { throw new CUserException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowArchiveException(CArchiveException::Cause cause) { throw new CArchiveException(cause); }

void AfxThrowMemoryException()
{
    // When memory is exhausted a new exception object may not be had: one shared object, never
    // freed, stands for every such failure.
    static CMemoryException shared(false);
    throw &shared;
}
