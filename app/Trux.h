#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Language.h"
#include "core/TimeText_win.h"
#include "cure/Cure.h"
#include "drivewatch/DeviceNotice.h"
#include "drive/DriveFacts_win.h"
#include "drivewatch/DriveWatchState.h"
#include "drive/FolderMoves_win.h"
#include "drivewatch/Recovery.h"
#include "drivewatch/ReinfectionWatch.h"
#include "drive/RootFolder_win.h"
#include "drive/UntouchedEntries.h"
#include "forms/CheckBox.h"
#include "forms/Form.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/ListBox.h"
#include "forms/PopupMenu.h"
#include "forms/SpeedButton.h"
#include "forms/Timer.h"
#include "pcsource/Win32SourceSearch_win.h"
#include "quarantine/AllowedFiles_win.h"
#include "drive/DriveBytes_win.h"
#include "quarantine/QuarantinedRuns_win.h"
#include "quarantine/VirusBytes.h"
#include "quarantine/QuarantineFolder_win.h"
#include "quarantine/Retention.h"
#include "quarantine/Win32Quarantine_win.h"
#include "app/RecoveryResult.h"
#include "app/RestoreNotice.h"
#include "windows/QuarantineWindow.h"
#include "tray/FormParts_win.h"
#include "tray/TrayIcon.h"
#include "app/MainWindowLogic.h"

namespace zorvel::app {

// The main window: a borderless panel with the clock, the Device log, the Files list and the
// Automatic mode box; it owns the tray icon and its menu, receives the device-change broadcasts
// and refuses every request to close it.
class Trux : public forms::TForm,
             private drivewatch::DeviceNoticeHost,
             private drivewatch::RecoveryHost,
             private MainWindowHost {
public:
    Trux();
    ~Trux() override;

    // Components in definition order.
    std::unique_ptr<forms::TListBox> lbDevice;
    std::unique_ptr<forms::TListBox> ListBox1;
    std::unique_ptr<tray::TTrayIcon> TrayIcon1;
    std::unique_ptr<tray::TrayFormMenu> PopupMenu1;
    forms::TMenuItem* N1 = nullptr;
    std::unique_ptr<forms::TLabel> Label1;
    std::unique_ptr<forms::TLabel> Label2;
    std::unique_ptr<forms::TTimer> Timer1;
    std::unique_ptr<forms::TImage> Image1;
    std::unique_ptr<forms::TLabel> Label3;
    std::unique_ptr<forms::TSpeedButton> Button1;
    std::unique_ptr<forms::TSpeedButton> SpeedButton1;
    std::unique_ptr<forms::TSpeedButton> BitBtn1;
    forms::TMenuItem* N2 = nullptr;
    forms::TMenuItem* N3 = nullptr;
    std::unique_ptr<forms::TTimer> Timer2;
    std::unique_ptr<forms::TCheckBox> CheckBox1;
    std::unique_ptr<forms::TLabel> Label4;

    void FormCreate(forms::TObject& sender);
    void FormActivate(forms::TObject& sender);
    void FormCloseQuery(forms::TObject& sender, bool& canClose);
    void FormDestroy(forms::TObject& sender);
    void TrayIcon1Click(tray::TTrayIcon& sender, tray::TMouseButton button, int32_t x, int32_t y);
    void BitBtn1Click(forms::TObject& sender);
    void SpeedButton1Click(forms::TObject& sender);
    void N2Click(forms::TObject& sender);
    void N1Click(forms::TObject& sender);
    void N3Click(forms::TObject& sender);
    void lbDeviceDblClick(forms::TObject& sender, int index);
    void Timer1Timer(forms::TObject& sender);
    void Timer2Timer(forms::TObject& sender);
    void Button1Click(forms::TObject& sender);

    // The sticks attached now are handled, one after another in the order of their letters, as
    // if they had just arrived, once the message loop runs with the main window shown: a stick
    // left in at log-on, or in before the first start, is checked like one plugged in later.
    void QueueAttachedSticks();

protected:
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // DeviceNoticeHost
    void AppendDeviceLog(const std::string& line) override;
    bool AutomaticMode() override;
    void ClickButton1() override;
    void ShowPrompt() override;
    std::string QueryVolumeLabel(const std::string& rootPath) override;
    std::string TimeText() override;
    drive::DriveKind KindOfDrive(char letter, bool networkFlag) override;
    // RecoveryHost
    void AppendFilesList(const std::string& line) override;
    void HidePrompt() override;
    void ShowMessage(const std::string& text) override;
    void BeginFilesListUpdate() override;
    void EndFilesListUpdate() override;
    // MainWindowHost
    void ActivateTrayIcon() override;
    void LoadSettings() override;
    void SaveSettings() override;
    bool SettingsChangedSinceSave() override;
    void ShowError(const std::string& message) override;

    // A device-change notice, the system's or one of the sticks found attached at start-up.
    void DeviceChange(uint32_t eventCode, const void* record);
    // The message that stands for the arrival of a stick found attached; wParam is its letter.
    static constexpr UINT kAttachedStickMessage = WM_APP + 1;

    // One recovery of the current drive, to its last box; `quiet` for a round of the watch that
    // shows no report box.
    void Recover(bool quiet);
    // What the recovery just done leaves for the watch: the drive's shortcut files as it ends.
    void KeepForTheWatch(const RecoveryResult& recovery);
    // The main window shown, raised and made the foreground window.
    void ShowInFront();
    // One tick of the watch over the drives just restored.
    void WatchForReinfection();
    // A Device log line of the cure's; one about a file put in the quarantine is tied to its item,
    // so that a double-click on it opens the quarantine window there.
    void LogCureLine(const std::string& words);
    // The drives being watched, as the user left them after a restore from the quarantine.
    void RebaseWatchedDrives();
    // Runs older than the quarantine keeps them: at start-up, then once a day.
    void RemoveExpiredRuns();
    void OpenQuarantineWindow(std::optional<quarantine::ItemRef> select);


    drivewatch::DriveWatchState driveWatch_;
    // What a recovery leaves untouched because it is not where its path says (a link on the stick).
    drive::UntouchedEntries untouched_;
    drive::Win32RootFolder rootFolder_;
    // The entries of the virus's hiding folder, for the cure to bring back to the root.
    drive::Win32FolderMoves folderMoves_;
    drive::Win32DriveFacts driveFacts_;
    quarantine::QuarantineFolder quarantine_;
    // The files the user said are theirs: the cure and the source search leave them where they are.
    quarantine::Win32AllowedFiles allowed_;
    // What the folder worm's rule reads: the root's program files, and the bytes the quarantine
    // already holds as the virus's, kept in memory between recoveries.
    drive::Win32DriveBytes driveBytes_;
    quarantine::Win32QuarantinedRuns quarantinedRuns_;
    quarantine::QuarantineVirusBytes virusBytes_;
    cure::Cure cure_;
    // When a recovery took the virus's files, whether this PC starts them itself.
    pcsource::Win32SourceSearch pcSource_;
    UserTimeText timeText_;
    drivewatch::ReinfectionWatch watch_;
    int recoveriesRunning_ = 0;  // recoveries not yet ended, their report boxes included
    // Drives just restored whose roots the watch is yet to take, with their shortcut files as the
    // recovery ended.
    std::map<char, std::vector<drive::RootEntry>> toWatch_;
    // The quarantine as its window sees it, and the window, made the first time it opens; the
    // window goes before the service it uses.
    quarantine::Win32Quarantine quarantineService_;
    RestoreNotice restoreNotice_;
    std::unique_ptr<windows::QuarantineWindow> quarantineWindow_;
    std::map<int, quarantine::ItemRef> quarantineLines_;  // Device log line -> the item it is about
    quarantine::OnceADay expiredRuns_;
    bool savedAtEndOfSession_ = false;
    // What the latest save wrote: the Files list only grows, so its length and the box tell it.
    struct SavedState {
        size_t filesListCount = 0;
        bool automaticMode = false;
        bool operator==(const SavedState&) const = default;
    };
    std::optional<SavedState> lastSaved_;
    std::optional<Language> chosenLanguage_;  // window.ini's, kept on save
};

extern Trux* rux;

}  // namespace zorvel::app
