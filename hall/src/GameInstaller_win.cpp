// A game's installation: the install check, the update check and download through the download
// service, the cabinet's check, the updater; the same path keeps the updater and the festival
// program current.
#include "GameInstaller_win.h"

#include <shellapi.h>

#include "CabinetDigest.h"
#include "HallModule_win.h"
#include "common/WinFileInfo.h"
#include "host/PlayerManager.h"
#include "host/PlayerReader.h"
#include "host/Settings.h"
#include "modules/DownloadDigest.h"
#include "netkernel/EventService.h"

namespace {

const char kNotInstalledQuestion[] = "游戏未安装，无法进入游戏！您确定同意规则并立即下载游戏吗？";
const char kNewVersionQuestion[] = "游戏有新版本！您确定同意规则并立即下载游戏吗？";
const char kImportantQuestion[] = "大厅重要模块更新！请务必更新，否则可能影响到您的正常游戏。";
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;  // 36
// The player agreed to a download; when nothing comes of it, the hall says so.
const char kDownloadFailed[] = "游戏下载失败，未安装任何内容。";
const char kUnverifiedDownload[] = "游戏下载无法校验，未安装任何内容。";
const char kInstallFailed[] = "游戏安装或更新失败，未做任何更改。";

// The product version of a program file as "%i.%i.%i.%i", empty when it has none.
std::string ProductVersionOf(const std::string& path)
{
    CWinFileInfo info;
    DWORD ms = 0, ls = 0;
    if (!info.OpenWinFile(path.c_str()) || !info.GetProductVersion(ms, ls)) return std::string();
    return FormatProductVersion(ms, ls);
}

bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The player answered the download question with yes. The box's close button and its
// countdown answer neither yes nor no; they do not start a download either.
bool Agreed(const char* question) { return ShowHallMessage(question, 0, kQuestion) == IDYES; }

// The folder and program of a game from the server tree, when they can name paths.
bool NamesAreSafe(const tagNode_Attrib& game)
{
    const std::string folder = game.strFolder.GetString();
    const bool folderSafe = game.nInstallKind == 1 ? IsSinglePathComponent(folder)
                                                   : folder.empty() || IsSinglePathComponent(folder);
    if (folderSafe && IsSinglePathComponent(game.strProgram.GetString())) return true;
    CEventService::Message(LOG_ERROR, "hall: game %u refused: its folder \"%s\" or program \"%s\" is not a single name",
                           static_cast<unsigned>(game.dwGameID), game.strFolder.GetString(), game.strProgram.GetString());
    return false;
}

// Why a downloaded cabinet may not run; empty when it is the one the update check named. The
// digest comes through an interface of its own: a module that does not offer it is asked for
// nothing more.
std::string CabinetRefusal(IEbbrathine& download, const tagDownloadInfo& info, const std::string& cab)
{
    auto* digests = static_cast<IDownloadDigest*>(download.QueryInterface(IID_IDownloadDigest, VER_IDownloadDigest));
    if (!digests) return "the download module offers no digest";
    char expected[65] = {};
    const BOOL named = digests->GetCabinetDigest(&info, expected);
    expected[64] = '\0';
    if (!named || !IsSha256Text(expected)) return "the update check named no SHA-256";
    const std::string actual = FileSha256(cab);
    if (actual.empty()) return "it cannot be read";
    if (!SameSha256(expected, actual))
        return "its SHA-256 " + actual + " is not the update check's " + std::string(expected);
    return std::string();
}

}  // namespace

CGameInstaller::CGameInstaller(CTempldateHelper<IQuorradine>& serverTree) : m_ServerTree(serverTree) {}

bool CGameInstaller::LoadDownloadService()
{
    if (m_DownloadHelper.CreateInstance()) return true;
    CEventService::Message(LOG_ERROR, "hall: the download service did not load: %s", m_DownloadHelper.m_szErrorText);
    return false;
}

void CGameInstaller::CloseDownloadService() { m_DownloadHelper.CloseInstance(); }

HICON CGameInstaller::GetGameProgramIcon(tagNode_Attrib* game)
{
    if (!game || !NamesAreSafe(*game)) return nullptr;
    const std::string path = ProgramPath(Settings.m_strInstallDir.GetString(), game->strFolder.GetString(),
                                         game->strProgram.GetString(), game->nInstallKind);
    SHFILEINFOA info{};
    if (!::SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME | SHGFI_ICON | SHGFI_SMALLICON))
        return nullptr;
    return info.hIcon;
}

int CGameInstaller::CheckGameInstall(tagNode_Attrib* game)
{
    if (!game) return 1;
    if (!NamesAreSafe(*game)) return 0;
    HICON programIcon = GetGameProgramIcon(game);
    const bool present = programIcon != nullptr;
    if (programIcon) ::DestroyIcon(programIcon);

    const std::string install = Settings.m_strInstallDir.GetString();
    const std::string folder = game->strFolder.GetString();
    const std::string program = ProgramPath(install, folder, game->strProgram.GetString(), game->nInstallKind);
    std::string version;
    IQuorradine* tree = m_ServerTree.GetInterface();
    // The server tree says whether the game counts as installed (its program file may be
    // there or not either way): the version sent and the question asked follow it.
    bool installed = false;
    if (HICON treeIcon = tree ? tree->GetGameIcon(game) : nullptr) {
        ::DestroyIcon(treeIcon);
        installed = true;
        version = ProductVersionOf(program);
    }
    TDownloadTexts texts;
    texts.name = game->strDownloadName.GetString();
    texts.cab = CabName(static_cast<int>(game->dwGameID));
    texts.checkAddress = CheckAddress(Settings.GetUpdateAddress().GetString(), version, static_cast<int>(game->dwGameID));
    texts.downloadFolder = std::string(Settings.m_strDataDir.GetString()) + "\\Download\\";
    texts.installFolder = ComponentFolder(install, folder);
    // The rules are the game's: 0 means nothing waits; any other answer is an update.
    if (present && (CheckUpdates(texts) == 0 || Settings.m_bSkipUpdates)) return 1;
    if (!Agreed(installed ? kNewVersionQuestion : kNotInstalledQuestion)) return 0;
    if (!DownloadChecked(texts)) return 0;
    const std::string updater = install + "\\Update\\Crallowen.exe";
    if (!RunUpdater(updater, UpdaterTarget(folder, game->nInstallKind), texts.cab)) return 0;
    if (tree) tree->OnGameUpdated(game);
    return 2;
}

int CGameInstaller::CheckComponentUpdate(const TComponentRecord& component)
{
    const std::string install = Settings.m_strInstallDir.GetString();
    const std::string program = ProgramPath(install, component.folder, component.program, component.installKind);
    TDownloadTexts texts;
    texts.name = component.title;
    texts.cab = CabName(component.id);
    texts.checkAddress = CheckAddress(Settings.GetUpdateAddress().GetString(),
                                      FileExists(program) ? ProductVersionOf(program) : std::string(), component.id);
    texts.downloadFolder = std::string(Settings.m_strDataDir.GetString()) + "\\Download\\";
    texts.installFolder = ComponentFolder(install, component.folder);
    // The rules are the components': below 1 means nothing waits (skip-updates does not apply).
    if (CheckUpdates(texts) < 1) return 1;
    if (component.ask && !Agreed(component.important ? kImportantQuestion : kNewVersionQuestion)) return 0;
    if (!DownloadChecked(texts)) return 0;
    // A hall module is updated by the updater in the install folder itself.
    const std::string updater = component.important ? install + "\\Crallowen.exe" : install + "\\Update\\Crallowen.exe";
    if (!FileExists(updater)) {
        CEventService::Message(LOG_ERROR, "hall: no updater at %s", updater.c_str());
        return 0;
    }
    if (!RunUpdater(updater, UpdaterTarget(component.folder, component.installKind), texts.cab)) return 0;
    return 1;
}

void CGameInstaller::CheckUpdaterComponent()
{
    CheckComponentUpdate(TComponentRecord{520, "更新组件", "Crallowen.exe", "Update", 1, false, true});
}

void CGameInstaller::StartWistmarrow()
{
    if (CheckComponentUpdate(TComponentRecord{510, "新春活动", "Wistmarrow.exe", "Wistmarrow", 2, true, false}) != 1)
        return;
    IGameObject* player = PlayerManager.GetFirst();
    const std::string command =
        FestivalCommandLine(Settings.m_strInstallDir.GetString(), player != nullptr,
                            PlayerNumber(player, UA_TOKEN_HIGH), PlayerNumber(player, UA_TOKEN_LOW),
                            PlayerNumber(player, UA_USERID));
    if (command.empty()) {
        CEventService::Message(LOG_ERROR, "hall: the install folder cannot be put in a command line");
        return;
    }
    std::string line = command;  // CreateProcess may write into the command line
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CEventService::Message(LOG_ERROR, "hall: the festival program did not start (%lu)", ::GetLastError());
        return;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

int CGameInstaller::CheckUpdates(const TDownloadTexts& texts)
{
    IEbbrathine* download = m_DownloadHelper.GetInterface();
    if (!download) return 0;
    tagDownloadInfo info;
    FillDownloadInfo(info, texts);
    return download->CheckUpdate(&info);
}

BOOL CGameInstaller::StartDownload(const TDownloadTexts& texts)
{
    IEbbrathine* download = m_DownloadHelper.GetInterface();
    if (!download) return FALSE;
    tagDownloadInfo info;
    FillDownloadInfo(info, texts);
    return download->Download(&info, 1, 0);
}

bool CGameInstaller::DownloadChecked(const TDownloadTexts& texts)
{
    IEbbrathine* download = m_DownloadHelper.GetInterface();
    if (!download) return false;
    const std::string cab = texts.downloadFolder + texts.cab;
    // Why a download failed (refused, cut short, stalled, too long, not written) is the
    // download service's to log; the player hears that nothing came of it.
    if (!StartDownload(texts) || download->GetDownloadResult() != 1) {
        CEventService::Message(LOG_ERROR, "hall: the download of %s did not complete", cab.c_str());
        ShowHallMessage(kDownloadFailed, 0, MB_ICONEXCLAMATION);
        return false;
    }
    tagDownloadInfo info;
    FillDownloadInfo(info, texts);
    const std::string refusal = CabinetRefusal(*download, info, cab);
    if (refusal.empty()) return true;
    CEventService::Message(LOG_ERROR, "hall: %s refused: %s", cab.c_str(), refusal.c_str());
    ::DeleteFileA(cab.c_str());
    ShowHallMessage(kUnverifiedDownload, 0, MB_ICONEXCLAMATION);
    return false;
}

bool CGameInstaller::RunUpdater(const std::string& updater, const std::string& target, const std::string& cab)
{
    const std::string parameters = UpdaterParameters(target, Settings.m_strDataDir.GetString(), cab);
    if (parameters.empty()) return false;
    SHELLEXECUTEINFOA run{};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS;
    run.lpFile = updater.c_str();
    run.lpParameters = parameters.c_str();
    run.lpDirectory = Settings.m_strInstallDir.GetString();
    run.nShow = SW_SHOW;
    if (!::ShellExecuteExA(&run) || !run.hProcess) {
        CEventService::Message(LOG_ERROR, "hall: the updater %s did not start", updater.c_str());
        return false;
    }
    CEventService::Message(LOG_TRACE, "hall: waiting for the updater:%s", parameters.c_str());
    ::WaitForSingleObject(run.hProcess, INFINITE);
    DWORD code = 0;
    const bool ended = ::GetExitCodeProcess(run.hProcess, &code) != FALSE;
    ::CloseHandle(run.hProcess);
    // The updater leaves every old file as it was when it fails (it puts files in place only
    // once all of them are whole), so a failure changed nothing and the room is not entered.
    if (ended && code == 0) {
        CEventService::Message(LOG_TRACE, "hall: the updater ended with 0");
        return true;
    }
    CEventService::Message(LOG_ERROR, "hall: the updater failed (%s %lu)", ended ? "exit code" : "no exit code", code);
    ShowHallMessage(kInstallFailed, 0, MB_ICONEXCLAMATION);
    return false;
}
