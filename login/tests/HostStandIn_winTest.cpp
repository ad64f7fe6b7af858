// What the host program lends Tessamond, for the library's own window tests: the application
// object (the settings, players and profiles come from the host's own sources), and the
// library's module, which in the test program is the program itself.
#include <windows.h>

#include "hall/Korvaline.h"
#include "host/OstravineApp.h"

HINSTANCE g_hTessamond = ::GetModuleHandleA(nullptr);

COstravineApp theApp;

CKorvalineHelper::CKorvalineHelper()
    : CTempldateHelper<IKorvaline>(IID_IKorvaline, VER_IKorvaline, KORVALINE_MODULE, KORVALINE_CREATOR)
{
}

COstravineApp::COstravineApp() : m_pMainWnd(nullptr), m_hInstance(nullptr), m_cbSwitchAccount(0) {}

COstravineApp::~COstravineApp() = default;
