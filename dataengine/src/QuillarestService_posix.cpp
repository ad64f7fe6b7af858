// Without Windows the library has no socket engine: the service calls only succeed.
#include "dataengine/QuillarestEngine.h"

BOOL CQuillarestEngine::StartService() { return TRUE; }
BOOL CQuillarestEngine::StopService() { return TRUE; }
void* CQuillarestEngine::QuerySocketEngine(const GUID&, DWORD) { return nullptr; }
void* CQuillarestEngine::QuerySocketCreator(const GUID&, DWORD) { return nullptr; }
