// A library that imports the host program's exports, as the login view and the hall do. The
// program loads it (its "/probe" switch) and exits with what ProbeHost answers: 42 when every
// export was reached and behaved.
#include <cstring>

#include "host/Crallowen.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/Profiles.h"
#include "host/Settings.h"

extern "C" __declspec(dllexport) int ProbeHost()
{
    if (theApp.m_hInstance == nullptr || theApp.m_pMainWnd != nullptr) return 1;
    if (std::strcmp(theApp.m_EngineHelper.m_szModuleDllName, HOST_ENGINE_MODULE) != 0 ||
        std::strcmp(theApp.m_KorvalineHelper.m_szCreateProc, "CreateKorvaline") != 0)
        return 2;
    if (Settings.m_strInstallDir.IsEmpty() || Settings.InstallPath("x") != Settings.m_strInstallDir + "\\x") return 3;
    IGameObject* player = PlayerManager.CreateObject(77);
    if (!player || PlayerManager.GetFirst() != player || player->GetValue(0) != 77) return 4;
    player->SetValue(24, reinterpret_cast<DWORD_PTR>(CPlayerManager::ReallocText(nullptr, "pw")));
    if (std::strcmp(reinterpret_cast<const char*>(PlayerManager.FindObject(77)->GetValue(24)), "pw") != 0) return 5;
    if (Profiles["LogonInfo"] != nullptr) return 6;
    if (CCrallowen::UpdateMission("", "ftp://127.0.0.1/x", "x.png", "", "", 0, 0)) return 7;
    theApp.m_cbSwitchAccount = 1;
    return 42;
}
