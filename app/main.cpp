#include <windows.h>

#include "app/SingleInstance_win.h"
#include "app/Trux.h"
#include "core/Language.h"
#include "core/Texts.h"
#include "forms/Application.h"
#include "settings/WindowIni.h"
#include "windows/Form2.h"
#include "windows/Form3.h"

using namespace zorvel;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const app::SingleInstance instance;
    if (instance.AnotherCopyRuns()) {
        instance.ShowRunningCopy();
        return 0;
    }
    // Chosen before the first window: every text and picture follows it.
    const std::optional<Language> chosen = settings::LoadWindowIni().language;
    SetProgramLanguage(chosen ? *chosen : LanguageForUiLanguage(GetUserDefaultUILanguage()));
    forms::Application.Initialize();
    forms::Application.SetTitle(Text(TextId::ProgramTitle));
    // Without all three windows the program cannot run: a window that cannot be made (a picture of
    // the program's that does not decode) is told in the error box, and the program ends there.
    try {
        app::rux = forms::Application.CreateForm<app::Trux>();
        windows::Form2 = forms::Application.CreateForm<windows::TForm2>();
        windows::Form2->mainButton1 = app::rux->Button1.get();
        windows::Form3 = forms::Application.CreateForm<windows::TForm3>();
    } catch (...) {
        forms::Application.HandleCurrentException();
        return 1;
    }
    // Looked at now, with the settings loaded and every window made; handled once the loop runs.
    app::rux->QueueAttachedSticks();
    forms::Application.Run();
    return 0;
}
