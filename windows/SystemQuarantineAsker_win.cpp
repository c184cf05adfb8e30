#include "windows/SystemQuarantineAsker_win.h"

#include <shobjidl.h>

#include "core/Exception.h"
#include "core/Texts.h"
#include "core/Utf16.h"
#include "forms/Application.h"
#include "forms/ErrorText.h"

namespace zorvel::windows {

using forms::Application;

bool SystemQuarantineAsker::AskYesNo(const std::string& text) {
    return MessageBoxW(owner_, Widen(text).c_str(), Widen(Application.Title()).c_str(), MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

void SystemQuarantineAsker::Tell(const std::string& text) {
    MessageBoxW(owner_, Widen(text).c_str(), Widen(Application.Title()).c_str(), MB_OK | MB_ICONINFORMATION);
}

// The error box's words and look, over the window it came from.
void SystemQuarantineAsker::ShowError(const std::string& message) {
    MessageBoxW(owner_, Widen(forms::ErrorBoxText(message)).c_str(), Widen(Application.Title()).c_str(),
                MB_ICONSTOP | MB_OK);
}

namespace {

// Releases a COM interface when the scope ends, whichever way it ends.
template <typename Interface>
struct Released {
    Interface* pointer = nullptr;
    ~Released() {
        if (pointer) pointer->Release();
    }
};

}  // namespace

std::optional<std::string> SystemQuarantineAsker::PickFolder(const std::string& title) {
    // The program's thread may not have COM yet; a thread that has it keeps its own model.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    struct Uninitialize {
        bool needed;
        ~Uninitialize() {
            if (needed) CoUninitialize();
        }
    } uninitialize{SUCCEEDED(com)};

    Released<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog.pointer))))
        throw Exception(Text(TextId::FolderPickerFailed));
    FILEOPENDIALOGOPTIONS options = 0;
    dialog.pointer->GetOptions(&options);
    dialog.pointer->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog.pointer->SetTitle(Widen(title).c_str());
    if (FAILED(dialog.pointer->Show(owner_))) return std::nullopt;  // cancelled, or closed
    Released<IShellItem> item;
    if (FAILED(dialog.pointer->GetResult(&item.pointer))) return std::nullopt;
    PWSTR path = nullptr;
    if (FAILED(item.pointer->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        throw Exception(Text(TextId::FolderNotOnDisk));
    const std::string picked = Narrow(path);
    CoTaskMemFree(path);
    return picked;
}

}  // namespace zorvel::windows
