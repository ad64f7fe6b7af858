// What the frame calls of the hall's parts that this library does not hold yet: the allowance
// and the first-run guide. Each says in the log that it did nothing; none pretends to have done
// its work.
#include "MainFrame_win.h"
#include "netkernel/EventService.h"

namespace {

void NotHere(const char* what)
{
    CEventService::Message(LOG_ERROR, "hall: %s is not part of this hall yet", what);
}

}  // namespace

void CMainFrame::ShowBasicLivingTip(BOOL show)
{
    if (show) NotHere("the allowance tip");
}

void CMainFrame::RequestBasicLiving() { NotHere("the allowance"); }

CDialog* CMainFrame::CreateGuide()
{
    NotHere("the first-run guide");
    return nullptr;
}
