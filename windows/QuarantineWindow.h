#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/Button.h"
#include "forms/CheckBox.h"
#include "forms/Form.h"
#include "forms/Label.h"
#include "forms/ListView.h"
#include "quarantine/QuarantineService.h"
#include "windows/QuarantineAsker.h"
#include "windows/QuarantineWindowText.h"

namespace zorvel::windows {

class SystemQuarantineAsker;

// The quarantine window's form: an ordinary sizeable window with the list of what the quarantine
// holds, the buttons that act on the selected rows, and the user's own files below. Its controls
// in their tab order.
class TQuarantineForm : public forms::TForm {
public:
    TQuarantineForm();

    std::unique_ptr<forms::TLabel> Label1;      // what the list shows, or what could not be read
    std::unique_ptr<forms::TListView> lvItems;  // Когда, Что, Где был, Размер, Состояние
    std::unique_ptr<forms::TButton> btnRestore;
    std::unique_ptr<forms::TButton> btnRestoreTo;
    std::unique_ptr<forms::TButton> btnDelete;
    std::unique_ptr<forms::TCheckBox> cbAllow;  // remember a restored file as the user's
    std::unique_ptr<forms::TLabel> Label2;
    std::unique_ptr<forms::TListView> lvAllowed;  // the user's files: Файл, Размер
    std::unique_ptr<forms::TButton> btnForget;

    void FormResize(forms::TObject& sender);
};

// The quarantine window over the quarantine's service: one window, made the first time it opens.
// Every action reads the quarantine anew afterwards; what each restore or delete did goes to the
// Device log through `onLogLine` (the line's words after the time).
class QuarantineWindow {
public:
    struct Settings {
        std::function<void(const std::string& line)> onLogLine;
        QuarantineAsker* asker = nullptr;  // null: the system's boxes and folder picker
    };
    QuarantineWindow(quarantine::QuarantineService& service, Settings settings);
    ~QuarantineWindow();
    QuarantineWindow(const QuarantineWindow&) = delete;
    QuarantineWindow& operator=(const QuarantineWindow&) = delete;

    // Shows the window in front, its list read anew, with `select` selected and in view when given
    // (the selection kept otherwise), and the focus on the list.
    void Open(std::optional<quarantine::ItemRef> select = std::nullopt);
    TQuarantineForm* Form() const { return form_.get(); }  // null until first opened
    // The quarantine changed outside the window (a recovery or the source search kept something):
    // an open window reads it anew, its selection kept; a closed one waits for its next opening.
    void Refresh();

    // What the buttons and keys do, on the selected rows.
    void RestoreSelected();          // Вернуть (Enter)
    void RestoreSelectedToFolder();  // Вернуть в папку…
    void DeleteSelected();           // Удалить навсегда (Delete)
    void ForgetAllowedFiles();       // Забыть мои файлы

private:
    void CreateForm();
    // Reads the quarantine and the user's files again; these rows selected afterwards.
    void Reload(const std::vector<quarantine::ItemRef>& select);
    std::vector<quarantine::ItemRef> SelectedRefs() const;
    // The rows of these items in the listing, in row order.
    std::vector<int> RowsOf(const std::vector<quarantine::ItemRef>& refs) const;
    std::string ItemText(int row, int column);
    // The row's run looked at, once a listing; null when the row's cells need none of it.
    const quarantine::RunBytes* BytesOf(const quarantine::Item& item, bool sizeToo);
    std::string AllowedText(int row, int column) const;
    void RestoreTo(const std::vector<quarantine::ItemRef>& items, const std::string& folder);
    void Report(Action action, const std::vector<quarantine::Outcome>& outcomes,
                const std::vector<quarantine::ItemRef>& select);
    // Runs an action: a failure is shown in the error box, and the focus returns to the list.
    template <typename Run>
    void Act(Run&& run);

    quarantine::QuarantineService& service_;
    Settings settings_;
    std::unique_ptr<SystemQuarantineAsker> systemAsker_;
    QuarantineAsker* asker_;
    // What the lists show, as read last; the form goes before them.
    quarantine::Listing listing_;
    std::map<uint32_t, quarantine::RunBytes> bytes_;  // the runs whose rows were drawn, by their place in the listing
    std::vector<quarantine::AllowedFile> allowed_;
    std::unique_ptr<TQuarantineForm> form_;
};

}  // namespace zorvel::windows
