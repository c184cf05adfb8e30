#include "app/Trux.h"

#include <utility>

#include <dbt.h>

#include "app/SingleInstance_win.h"
#include "core/AsciiCase.h"
#include "core/Texts.h"
#include "drivewatch/RecoveryGate.h"
#include "drive/RootLook_win.h"
#include "drive/VolumeLabel_win.h"
#include "forms/Icon.h"
#include "forms/Application.h"
#include "quarantine/Retention_win.h"
#include "settings/WindowIni.h"
#include "tray/TrayPlatform_win.h"
#include "windows/Form2.h"
#include "windows/Form3.h"
#include "windows/resources/ResourceNames.h"

namespace zorvel::app {

using namespace forms;
using windows::Form2;
using windows::Form3;

Trux* rux = nullptr;

namespace {

TFormDefinition Definition() {
    TFormDefinition definition;
    definition.className = L"Trux";
    definition.caption = Text(TextId::ProgramTitle);
    definition.borderStyle = TBorderStyle::bsNone;
    definition.clientWidth = 565;
    definition.clientHeight = 284;
    definition.classicStyle = true;
    definition.color = clBlue;
    definition.rightToLeft = true;  // bdRightToLeftNoAlign: effective only with Middle East support
    definition.iconName = resources::MainIcon;
    return definition;
}

TFont WhiteWindowFont() {
    TFont font;
    font.color = clWhite;
    return font;
}

TFont DeviceLogFont() {
    TFont font;
    font.height = 12;
    font.charSet = RUSSIAN_CHARSET;
    return font;
}

TFont CheckBoxFont() {
    TFont font;
    font.height = 5;
    return font;
}

// The quarantine lies beside window.ini.
std::string QuarantineFolderPath() {
    std::string path = settings::WindowIniPath();
    path.resize(path.size() - std::string_view("window.ini").size());
    return path + "quarantine";
}

}  // namespace

Trux::Trux()
    : TForm(Definition()),
      untouched_([this](const std::string& words) { AppendDeviceLog(timeText_.Now() + words); }),
      rootFolder_(&untouched_),
      folderMoves_(&untouched_),
      quarantine_(QuarantineFolderPath(), {}, &untouched_),
      allowed_(quarantine::AllowedListPathBeside(QuarantineFolderPath())),
      driveBytes_(&untouched_),
      quarantinedRuns_(QuarantineFolderPath()),
      virusBytes_(quarantinedRuns_,
                  [this](size_t runs) { AppendDeviceLog(timeText_.Now() + quarantine::KnownBytesLeftOutLine(runs)); }),
      cure_(quarantine_, [this](const std::string& words) { LogCureLine(words); },
            [this](const std::string& path) { return allowed_.IsUsersFile(path); }, &driveBytes_, &virusBytes_,
            &folderMoves_),
      pcSource_(QuarantineFolderPath(), quarantine_, virusBytes_,
                {.askYesNo = [](const std::string& text) { return Application.AskYesNo(text); },
                 .tell = [](const std::string& text) { Application.ShowMessage(text); },
                 .log = [this](const std::string& words) { AppendDeviceLog(timeText_.Now() + words); }}),
      quarantineService_(QuarantineFolderPath(),
                         {.allow = [this](const std::string& kept, const std::string& original) {
                              return allowed_.Allow(kept, original);
                          },
                          .list = [this] { return allowed_.Files().List(); },
                          .forget = [this] { return allowed_.Files().ForgetAll(); }}),
      restoreNotice_(quarantineService_, [this] { RebaseWatchedDrives(); },
                     [this](const std::string& run) { virusBytes_.RunChanged(run); }) {
    const TFont white = WhiteWindowFont();
    const TFont deviceLogFont = DeviceLogFont();

    lbDevice = std::make_unique<TListBox>(
        *this, TListBox::Settings{.bounds = {112, 32, 209, 240}, .font = &deviceLogFont});
    ListBox1 = std::make_unique<TListBox>(*this, TListBox::Settings{.bounds = {336, 32, 209, 240}});
    // What escapes a tray event or a menu command goes to the error box, as at every window.
    TrayIcon1 = tray::MakeTrayIcon([](const std::exception& error) { Application.HandleException(error.what()); });
    PopupMenu1 = std::make_unique<tray::TrayFormMenu>(Handle());
    Label1 = std::make_unique<TLabel>(*this, TLabel::Settings{.left = 128, .top = 8,
                                                              .caption = Text(TextId::DeviceListCaption),
                                                              .color = clBlue, .font = &white});
    Label2 = std::make_unique<TLabel>(
        *this, TLabel::Settings{.left = 384, .top = 8, .caption = Text(TextId::FilesListCaption), .color = clBlue, .font = &white});
    Timer1 = std::make_unique<TTimer>();
    Timer1->SetOnTimer([this](TObject& sender) { Timer1Timer(sender); });
    Image1 = std::make_unique<TImage>(*this, TImage::Settings{.bounds = {0, 0, 565, 284},
                                                              .picture = resources::MainBackground,
                                                              .autoSize = true, .center = true});
    Label3 = std::make_unique<TLabel>(*this, TLabel::Settings{.left = 43, .top = 16, .caption = "00:00:00",
                                                              .color = Rgb(0xCBF2F5), .showAccelChar = false});
    Button1 = std::make_unique<TSpeedButton>(*this, TSpeedButton::Settings{.bounds = {35, 48, 66, 22},
                                                                          .glyph = resources::CheckButton,
                                                                          .layout = TButtonLayout::blGlyphLeft,
                                                                          .caption = Text(TextId::CheckButton)});
    Button1->OnClick = [this](TObject& sender) { Button1Click(sender); };
    SpeedButton1 = std::make_unique<TSpeedButton>(
        *this, TSpeedButton::Settings{.bounds = {28, 112, 73, 65}, .glyph = resources::InfoButton,
                                      .layout = TButtonLayout::blGlyphTop, .caption = Text(TextId::InfoButton)});
    SpeedButton1->OnClick = [this](TObject& sender) { SpeedButton1Click(sender); };
    BitBtn1 = std::make_unique<TSpeedButton>(
        *this, TSpeedButton::Settings{.bounds = {520, 3, 41, 16}, .glyph = resources::HideButton,
                                      .layout = TButtonLayout::blGlyphTop, .caption = Text(TextId::HideButton)});
    BitBtn1->OnClick = [this](TObject& sender) { BitBtn1Click(sender); };
    Timer2 = std::make_unique<TTimer>();
    Timer2->SetEnabled(false);
    Timer2->SetOnTimer([this](TObject& sender) { Timer2Timer(sender); });
    CheckBox1 = std::make_unique<TCheckBox>(*this, TCheckBox::Settings{.bounds = {6, 80, 15, 15},
                                                                       .color = Rgb(0xB3D5F2), .font = CheckBoxFont()});
    Label4 = std::make_unique<TLabel>(
        *this, TLabel::Settings{.left = 24, .top = 80, .caption = Text(TextId::AutomaticCaption), .color = Rgb(0x98D8FE)});

    N2 = PopupMenu1->Add(Text(TextId::MenuInfo), [this](TMenuItem& sender) { N2Click(sender); });
    N3 = PopupMenu1->Add(Text(TextId::MenuQuarantine), [this](TMenuItem& sender) { N3Click(sender); });
    N3->Hint = Text(TextId::MenuQuarantineHint);
    N1 = PopupMenu1->Add(Text(TextId::MenuExit), [this](TMenuItem& sender) { N1Click(sender); });
    lbDevice->OnDblClick = [this](TObject& sender, int index) { lbDeviceDblClick(sender, index); };
    N1->Hint = Text(TextId::MenuExitHint);

    // The tray icon's stored settings: picture, tip (whose setter fills the shell's record), menu;
    // it stays inactive until FormCreate.
    tray::TrayFormIcon icon;
    icon.LoadFromResourceName(resources::MainIcon);
    TrayIcon1->SetIcon(&icon);
    TrayIcon1->SetHint(Text(TextId::TrayTip));
    TrayIcon1->PopupMenu = PopupMenu1.get();
    TrayIcon1->OnClick = [this](tray::TTrayIcon& sender, tray::TMouseButton button, int32_t x, int32_t y) {
        TrayIcon1Click(sender, button, x, y);
    };

    OnCreate = [this](TObject& sender) { FormCreate(sender); };
    OnActivate = [this](TObject& sender) { FormActivate(sender); };
    OnCloseQuery = [this](TObject& sender, bool& canClose) { FormCloseQuery(sender, canClose); };
    OnDestroy = [this](TObject& sender) { FormDestroy(sender); };
}

Trux::~Trux() {
    // The window is gone by now; then its controls, and last the components, the last created
    // first: the tray icon goes last and takes the icon out of the notification area.
    Label4.reset();
    CheckBox1.reset();
    BitBtn1.reset();
    SpeedButton1.reset();
    Button1.reset();
    Label3.reset();
    Image1.reset();
    Label2.reset();
    Label1.reset();
    ListBox1.reset();
    lbDevice.reset();
    Timer2.reset();
    Timer1.reset();
    quarantineWindow_.reset();
    N1 = nullptr;
    N3 = nullptr;
    N2 = nullptr;
    PopupMenu1.reset();
    TrayIcon1.reset();
    if (rux == this) rux = nullptr;
}

bool Trux::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == SingleInstance::ShowMessage()) {
        // A second start of the program: this copy comes forward instead.
        if (!Application.Terminated()) ShowInFront();
        result = SingleInstance::kShownAnswer;
        return true;
    }
    switch (message) {
    case WM_DEVICECHANGE:
        result = 0;  // every notice, handled or not, is answered 0
        DeviceChange(static_cast<uint32_t>(wParam), reinterpret_cast<const void*>(lParam));
        return true;
    case kAttachedStickMessage: {
        result = 0;
        if (wParam < 'A' || wParam > 'Z') return true;
        DEV_BROADCAST_VOLUME volume{};
        volume.dbcv_size = sizeof volume;
        volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
        volume.dbcv_unitmask = 1u << (wParam - 'A');
        DeviceChange(DBT_DEVICEARRIVAL, &volume);
        return true;
    }
    case WM_SETTINGCHANGE:
        timeText_.Reload();
        return false;
    case WM_QUERYENDSESSION:
        result = app::QueryEndSession(*this) ? TRUE : FALSE;
        return true;
    case WM_ENDSESSION:
        // The system may end the process as soon as this is answered: save, then shut down, and
        // the shutdown does not save a second time.
        result = 0;
        if (app::EndSession(*this, wParam != 0)) {
            savedAtEndOfSession_ = true;
            Application.Halt(0);
        }
        return true;
    default:
        return false;
    }
}

void Trux::DeviceChange(uint32_t eventCode, const void* record) {
    for (const char letter : drivewatch::RemovedDriveLetters(eventCode, record)) {
        watch_.Stop(letter);
        quarantine_.ContinueRunOf('\0');
    }
    drivewatch::WMDeviceChange(driveWatch_, *this, eventCode, record);
}

// Posted, not handled at once: each goes through the loop as a broadcast would, so that in
// Automatic mode a later stick's recovery runs inside the earlier one's report box.
void Trux::QueueAttachedSticks() {
    for (const char letter : drive::AttachedSticks(driveFacts_)) {
        PostMessageW(Handle(), kAttachedStickMessage, static_cast<WPARAM>(letter), 0);
    }
}

void Trux::FormCreate(TObject&) { app::FormCreate(*this); }

// The application window carries the taskbar button until the main window first shows; from then
// on the program lives in the tray.
void Trux::FormActivate(TObject&) {
    ShowWindow(Application.Handle(), SW_HIDE);
    const LONG_PTR style = GetWindowLongPtrW(Application.Handle(), GWL_EXSTYLE);
    SetWindowLongPtrW(Application.Handle(), GWL_EXSTYLE, style | WS_EX_TOOLWINDOW);
}

void Trux::FormCloseQuery(TObject&, bool& canClose) { canClose = false; }

void Trux::FormDestroy(TObject&) {
    if (!savedAtEndOfSession_) SaveSettings();
}

void Trux::TrayIcon1Click(tray::TTrayIcon&, tray::TMouseButton, int32_t, int32_t) {
    if (Application.Terminated()) return;
    ShowInFront();
}

void Trux::ShowInFront() {
    Show();
    SetForegroundWindow(Application.MainForm()->Handle());
}

void Trux::BitBtn1Click(TObject&) { SetVisible(false); }

void Trux::SpeedButton1Click(TObject&) { Form3->SetVisible(true); }

void Trux::N2Click(TObject&) {
    if (Application.Terminated()) return;
    Form3->SetVisible(true);
}

void Trux::N1Click(TObject&) { Application.Halt(0); }

void Trux::N3Click(TObject&) {
    if (Application.Terminated()) return;
    OpenQuarantineWindow(std::nullopt);
}

// A line about a file put in the quarantine opens the window on that item; another line of the
// quarantine's opens it as it is; any other line does nothing.
void Trux::lbDeviceDblClick(TObject&, int index) {
    if (Application.Terminated()) return;
    const auto item = quarantineLines_.find(index);
    if (item != quarantineLines_.end()) {
        OpenQuarantineWindow(item->second);
    } else if (AsciiLower(lbDevice->Item(index)).find(Text(TextId::QuarantineLineMark)) != std::string::npos) {
        OpenQuarantineWindow(std::nullopt);
    }
}

void Trux::OpenQuarantineWindow(std::optional<quarantine::ItemRef> select) {
    if (!quarantineWindow_) {
        quarantineWindow_ = std::make_unique<windows::QuarantineWindow>(
            restoreNotice_, windows::QuarantineWindow::Settings{
                                .onLogLine = [this](const std::string& words) { AppendDeviceLog(timeText_.Now() + ":" + words); }});
    }
    quarantineWindow_->Open(std::move(select));
}

void Trux::LogCureLine(const std::string& words) {
    AppendDeviceLog(timeText_.Now() + words);
    if (words.starts_with(Text(TextId::Quarantined, {""}))) {
        if (const std::optional<quarantine::ItemRef> item = quarantine_.LastRecorded())
            quarantineLines_[lbDevice->Count() - 1] = *item;
    }
}

void Trux::RebaseWatchedDrives() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!watch_.Watches(letter)) continue;
        if (auto root = drive::LookAtRoot(letter, false)) watch_.Rebase(letter, *root);
    }
}

void Trux::RemoveExpiredRuns() {
    if (!expiredRuns_.Due(GetTickCount64())) return;
    const quarantine::PurgeDone done = quarantine::RemoveExpiredRuns(QuarantineFolderPath());
    if (!done.clockLine.empty()) AppendDeviceLog(timeText_.Now() + done.clockLine);
    const std::string line = quarantine::ExpiredRunsLine(done.removed);
    if (line.empty()) return;
    AppendDeviceLog(timeText_.Now() + line);
    if (quarantineWindow_) quarantineWindow_->Refresh();
}

void Trux::Timer1Timer(TObject&) {
    Label3->SetCaption(timeText_.Now());
    for (const auto& [letter, shortcuts] : std::exchange(toWatch_, {})) {
        if (auto root = drive::LookAtRoot(letter, false))
            watch_.Start(letter, drivewatch::AsTheCureLeftIt(std::move(*root), shortcuts), GetTickCount64());
    }
    // Never a second report box beside an open one: the watch waits while a recovery runs.
    if (recoveriesRunning_ == 0 && watch_.Watching()) WatchForReinfection();
    if (recoveriesRunning_ == 0) RemoveExpiredRuns();
}

void Trux::WatchForReinfection() {
    const std::optional<char> letter = watch_.Tick(GetTickCount64(), drive::LookAtRoot);
    if (!letter) return;
    // While the PC's virus goes on, each cleaning adds to the one run of the drive, not a run a round.
    quarantine_.ContinueRunOf(*letter);
    // The log's line that this PC masks the stick again stands for each round the user chose.
    const bool quiet = pcSource_.WormLeftRunning() && watch_.MaskedByLeftWorm(*letter);
    if (drivewatch::ReportReinfection(driveWatch_, *this, *letter, watch_.FirstReport(*letter))) Recover(quiet);
}

void Trux::Timer2Timer(TObject&) {}

void Trux::Button1Click(TObject&) { Recover(false); }

// Everything about its own drive is decided before the report box, and what comes after a box is
// this recovery's own value: a recovery that runs inside the box changes the shared pieces, the
// current drive, the cure's and the quarantine's latest run, the PC search's latest look.
void Trux::Recover(bool quiet) {
    ++recoveriesRunning_;
    struct Ended {
        int& running;
        ~Ended() { --running; }
    } ended{recoveriesRunning_};
    RecoveryResult recovery;
    recovery.quiet = quiet;
    const std::string& current = driveWatch_.currentDrive;
    if (current.size() == 1 && current[0] >= 'A' && current[0] <= 'Z') recovery.drive = current[0];
    std::string report;
    // The letter may stand for another drive since the stick arrived, or for none.
    if (!drivewatch::MayRestoreCurrentDrive(driveWatch_, driveFacts_, *this)) {
        recovery.onStick = false;
        report = drivewatch::NothingRestored(driveWatch_, *this);
    } else {
        untouched_.BeginRun();
        report = drivewatch::RestoreRoot(driveWatch_, rootFolder_, *this, &cure_);
        recovery.moved = cure_.MovedInLastRun();
        recovery.run = quarantine_.RunName();
        KeepForTheWatch(recovery);
    }
    // The run may be one kept into before (the PC's virus masked the stick again): its new files
    // are known bytes from now on. A new run folder is found by the next look anyway, the PC's too.
    if (recovery.run) virusBytes_.RunChanged(*recovery.run);
    // The run is on the disk by now: an open quarantine window shows it while the box is up.
    if (quarantineWindow_) quarantineWindow_->Refresh();
    if (!recovery.quiet) ShowMessage(report);
    if (recovery.moved.empty()) return;
    recovery.wormLeftRunning = pcSource_.AfterRecovery(recovery.moved);
    if (recovery.drive) watch_.SetMaskedByLeftWorm(recovery.drive, recovery.wormLeftRunning);
    if (quarantineWindow_) quarantineWindow_->Refresh();
}

// The report box ends a recovery. The root is as the cure left it now, and the user may take a
// while to close the box: the watch takes the root at the clock's next tick, which comes while the
// box is up, so that the virus coming back meanwhile is seen once the box is closed. Not before the
// box: a box shows only once its loop finds nothing else to do, and the user would wait for the look.
// Only the shortcut files are taken now, in a search that reads no other entry's attributes: the
// PC's virus reacts to the same arrival, and a mask it writes before the tick is a new one. So is
// one it wrote while the recovery ran (it may mask the stick every second): a shortcut the cure
// deleted and that is there again.
void Trux::KeepForTheWatch(const RecoveryResult& recovery) {
    if (!recovery.onStick || !recovery.drive) return;
    if (auto shortcuts = drive::LookAtRoot(recovery.drive, true)) {
        std::erase_if(*shortcuts, [this](const drive::RootEntry& entry) { return cure_.DeletedShortcut(entry.name); });
        toWatch_[recovery.drive] = std::move(*shortcuts);
    }
}

void Trux::AppendDeviceLog(const std::string& line) { lbDevice->Add(line); }
bool Trux::AutomaticMode() { return CheckBox1->Checked(); }
void Trux::ClickButton1() { Button1->Click(); }
void Trux::ShowPrompt() { Form2->Show(); }
std::string Trux::QueryVolumeLabel(const std::string& rootPath) { return drive::QueryVolumeLabel(rootPath); }
std::string Trux::TimeText() { return timeText_.Now(); }
drive::DriveKind Trux::KindOfDrive(char letter, bool networkFlag) {
    return drive::KindOfArrivedDrive(driveFacts_, letter, networkFlag);
}

void Trux::AppendFilesList(const std::string& line) { ListBox1->Add(line); }
void Trux::HidePrompt() { Form2->SetVisible(false); }
void Trux::ShowMessage(const std::string& text) { Application.ShowMessage(text); }
void Trux::BeginFilesListUpdate() { ListBox1->BeginUpdate(); }
void Trux::EndFilesListUpdate() { ListBox1->EndUpdate(); }

void Trux::ActivateTrayIcon() { TrayIcon1->SetActive(true); }

void Trux::LoadSettings() {
    const settings::StoredSettings stored = settings::LoadWindowIni();
    CheckBox1->SetChecked(stored.automaticMode);
    ListBox1->AddItems(stored.filesList);
    chosenLanguage_ = stored.language;
}

void Trux::SaveSettings() {
    settings::StoredSettings current;
    current.automaticMode = CheckBox1->Checked();
    current.filesList = ListBox1->Items();
    current.language = chosenLanguage_;
    lastSaved_.reset();
    settings::SaveWindowIni(current);
    lastSaved_ = SavedState{current.filesList.size(), current.automaticMode};
}

bool Trux::SettingsChangedSinceSave() {
    return lastSaved_ != SavedState{static_cast<size_t>(ListBox1->Count()), CheckBox1->Checked()};
}

void Trux::ShowError(const std::string& message) { Application.HandleException(message); }

}  // namespace zorvel::app
