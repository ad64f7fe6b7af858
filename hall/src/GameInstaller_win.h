// CGameInstaller: a game's installation and the hall components kept current the same way. The
// install check a room entry makes, the download service's update check and download, the
// check of a downloaded cabinet against the update check's digest, the updater run and waited
// for, and the festival program started after its own check. The frame owns it; it loads the
// download service with the frame and lets it go with it. User-interface thread only: waiting
// for the updater blocks the hall's window.
#pragma once

#include <windows.h>

#include <string>

#include "ModuleHelpers_win.h"
#include "RoomEntry.h"

class CGameInstaller {
public:
    // serverTree tells whether a game counts as installed and hears of its update (the frame's,
    // outliving this).
    explicit CGameInstaller(CTempldateHelper<IQuorradine>& serverTree);
    CGameInstaller(const CGameInstaller&) = delete;
    CGameInstaller& operator=(const CGameInstaller&) = delete;

    // The download service, loaded with the frame (false: it did not load, the frame cannot
    // stand) and let go with it.
    bool LoadDownloadService();
    void CloseDownloadService();
    CEbbrathineHelper& DownloadService() { return m_DownloadHelper; }

    // A game's install check before its room is entered: 0 stop, 1 go on, 2 go on after an
    // update.
    int CheckGameInstall(tagNode_Attrib* game);
    // A component's update check and update: 0 stop, 1 go on.
    int CheckComponentUpdate(const TComponentRecord& component);
    // The updater's own check (timer 102).
    void CheckUpdaterComponent();
    // The festival program, after its update check ("btnNewYear").
    void StartWistmarrow();
    // The shell's small icon of the game's program file (the caller destroys it); null when
    // the file is not there.
    HICON GetGameProgramIcon(tagNode_Attrib* game);
    // The download service's update check and download for a filled download record.
    int CheckUpdates(const TDownloadTexts& texts);
    BOOL StartDownload(const TDownloadTexts& texts);

private:
    // A download that completed with a cabinet matching the update check's digest (else the
    // player is told, and a cabinet that does not match is deleted); the updater run and waited
    // for (true when it ended with 0; a failure is told the player).
    bool DownloadChecked(const TDownloadTexts& texts);
    bool RunUpdater(const std::string& updater, const std::string& target, const std::string& cab);

    CTempldateHelper<IQuorradine>& m_ServerTree;
    CEbbrathineHelper m_DownloadHelper;
};
