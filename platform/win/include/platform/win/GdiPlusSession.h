// Keeps GDI+ started while at least one session object lives (the control framework's
// managers each hold one).
#pragma once

class CGdiPlusSession {
public:
    CGdiPlusSession();
    ~CGdiPlusSession();
    CGdiPlusSession(const CGdiPlusSession&) = delete;
    CGdiPlusSession& operator=(const CGdiPlusSession&) = delete;

    // True while GDI+ is running in this module's copy.
    static bool IsRunning();
    // Number of live sessions in this module's copy.
    static int Count();
};
