// The host's hall step (HallRun_win.cpp).
#pragma once

namespace host {

// Runs the hall after a logon: the service engine started again (the hall's apply-service
// link uses it), Korvaline.dll through theApp.m_KorvalineHelper, its frame created, and the
// message loop until the frame has gone; then the engine's matching stop and the hall's
// release and unloading, in that order. 0 when the frame ran, 1 when the hall did not load or
// made no frame (logged). With a report path, "hall=" and the switch-account choice are added.
int RunHall(const char* reportPath);

}  // namespace host
