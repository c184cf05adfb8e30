#include "windows/QuarantineWindow.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "core/Texts.h"
#include "forms/Application.h"
#include "forms/Placement.h"
#include "windows/QuarantineWindowText.h"
#include "windows/SystemQuarantineAsker_win.h"
#include "windows/resources/ResourceNames.h"

namespace zorvel::windows {

using namespace forms;
using quarantine::Destination;
using quarantine::ItemRef;
using quarantine::Outcome;

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kButtonHeight = 25;
constexpr int kCheckHeight = 17;
constexpr int kAllowedHeight = 76;
constexpr int kForgetWidth = 150;
const int kButtonWidths[] = {110, 140, 140};  // put back, put back into a folder, delete for good

enum Column { kWhen, kWhat, kWhere, kSize, kState };
constexpr int kColumnWidths[] = {120, 80, 300, 75, 140};
// Made with the window, once the program's language is chosen.
std::vector<TListColumn> Columns() {
    return {{Text(TextId::ColumnWhen), kColumnWidths[kWhen]},
            {Text(TextId::ColumnWhat), kColumnWidths[kWhat]},
            {Text(TextId::ColumnWhere), kColumnWidths[kWhere]},
            {Text(TextId::ColumnSize), kColumnWidths[kSize], true},
            {Text(TextId::ColumnState), kColumnWidths[kState]}};
}
constexpr int kAllowedSizeWidth = 80;

TFormDefinition Definition() {
    TFormDefinition definition;
    definition.className = L"TQuarantineForm";
    definition.caption = Text(TextId::QuarantineCaption);
    definition.borderStyle = TBorderStyle::bsSizeable;
    definition.clientWidth = 780;
    definition.clientHeight = 500;
    definition.minClientWidth = 560;
    definition.minClientHeight = 360;
    definition.color = clBtnFace;
    definition.iconName = resources::MainIcon;
    definition.closeOnEscape = true;
    return definition;
}

}  // namespace

// Made in the tab order: the list, the buttons, the box, then the user's files and their button.
TQuarantineForm::TQuarantineForm() : TForm(Definition()) {
    Label1 = std::make_unique<TLabel>(*this, TLabel::Settings{.left = kMargin, .top = kMargin, .caption = ProblemsLine({}),
                                                             .color = clBtnFace, .showAccelChar = false});
    lvItems = std::make_unique<TListView>(*this, TListView::Settings{.bounds = {}, .columns = Columns()});
    btnRestore = std::make_unique<TButton>(*this, TButton::Settings{.bounds = {}, .caption = Text(TextId::ButtonRestore), .isDefault = true});
    btnRestoreTo = std::make_unique<TButton>(*this, TButton::Settings{.bounds = {}, .caption = Text(TextId::ButtonRestoreTo)});
    btnDelete = std::make_unique<TButton>(*this, TButton::Settings{.bounds = {}, .caption = Text(TextId::ButtonDelete)});
    cbAllow = std::make_unique<TCheckBox>(
        *this, TCheckBox::Settings{.bounds = {}, .color = clBtnFace, .font = Font(),
                                   .caption = Text(TextId::AllowCheckBox)});
    cbAllow->SetChecked(true);
    Label2 = std::make_unique<TLabel>(
        *this, TLabel::Settings{.caption = Text(TextId::AllowedCaption), .color = clBtnFace,
                                .showAccelChar = false});
    lvAllowed = std::make_unique<TListView>(
        *this, TListView::Settings{.bounds = {}, .columns = {{Text(TextId::ColumnFile), 300}, {Text(TextId::ColumnSize), kAllowedSizeWidth, true}}});
    btnForget = std::make_unique<TButton>(*this, TButton::Settings{.bounds = {}, .caption = Text(TextId::ButtonForget)});
    OnResize = [this](TObject& sender) { FormResize(sender); };
    FormResize(*this);
}

// The list takes what the window gains; the rest keeps its size, held to the bottom edge.
void TQuarantineForm::FormResize(TObject&) {
    const int width = ClientWidth();
    const int height = ClientHeight();
    const int inner = std::max(width - 2 * kMargin, 0);
    const int allowedTop = height - kMargin - kAllowedHeight;
    const int label2Top = allowedTop - kGap - 13;
    const int checkTop = label2Top - kGap - kCheckHeight;
    const int buttonsTop = checkTop - kGap - kButtonHeight;
    const int listTop = kMargin + 13 + kGap;
    lvItems->SetBounds({kMargin, listTop, inner, std::max(buttonsTop - kGap - listTop, 0)});
    int left = kMargin;
    TButton* buttons[] = {btnRestore.get(), btnRestoreTo.get(), btnDelete.get()};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->SetBounds({left, buttonsTop, kButtonWidths[i], kButtonHeight});
        left += kButtonWidths[i] + kGap;
    }
    cbAllow->SetBounds({kMargin, checkTop, inner, kCheckHeight});
    Label2->SetPosition(kMargin, label2Top);
    const int allowedWidth = std::max(inner - kForgetWidth - kGap, 0);
    lvAllowed->SetBounds({kMargin, allowedTop, allowedWidth, kAllowedHeight});
    btnForget->SetBounds({kMargin + allowedWidth + kGap, allowedTop, kForgetWidth, kButtonHeight});

    // The place column takes the width the others leave, less the room of a vertical bar (the
    // system's measure, at the window's scale).
    const int scrollBar = UnscalePixels(GetSystemMetrics(SM_CXVSCROLL), Dpi()) + 4;
    int others = 0;
    for (int column : {kWhen, kWhat, kSize, kState}) others += kColumnWidths[column];
    lvItems->SetColumnWidth(kWhere, std::max(inner - others - scrollBar, 150));
    lvAllowed->SetColumnWidth(0, std::max(allowedWidth - kAllowedSizeWidth - scrollBar, 100));
}

QuarantineWindow::QuarantineWindow(quarantine::QuarantineService& service, Settings settings)
    : service_(service), settings_(std::move(settings)) {
    if (settings_.asker) {
        asker_ = settings_.asker;
    } else {
        systemAsker_ = std::make_unique<SystemQuarantineAsker>();
        asker_ = systemAsker_.get();
    }
}

QuarantineWindow::~QuarantineWindow() = default;

void QuarantineWindow::CreateForm() {
    form_ = std::make_unique<TQuarantineForm>();
    if (systemAsker_) systemAsker_->SetOwner(form_->Handle());
    form_->lvItems->OnGetText = [this](TObject&, int row, int column) { return ItemText(row, column); };
    form_->lvAllowed->OnGetText = [this](TObject&, int row, int column) { return AllowedText(row, column); };
    form_->lvItems->OnKeyDown = [this](TObject&, WORD key) {
        if (key == VK_DELETE) DeleteSelected();
    };
    form_->btnRestore->OnClick = [this](TObject&) { RestoreSelected(); };
    form_->btnRestoreTo->OnClick = [this](TObject&) { RestoreSelectedToFolder(); };
    form_->btnDelete->OnClick = [this](TObject&) { DeleteSelected(); };
    form_->btnForget->OnClick = [this](TObject&) { ForgetAllowedFiles(); };
    form_->DoCreate();
}

template <typename Run>
void QuarantineWindow::Act(Run&& run) {
    try {
        run();
    } catch (const std::exception& error) {
        asker_->ShowError(error.what());
    } catch (...) {
        asker_->ShowError(Text(TextId::UnexpectedError));
    }
    if (form_ && form_->Visible()) SetFocus(form_->lvItems->Handle());
}

void QuarantineWindow::Open(std::optional<ItemRef> select) {
    const bool first = !form_;
    if (first) CreateForm();
    Act([&] {
        std::vector<ItemRef> keep = select ? std::vector<ItemRef>{*select} : SelectedRefs();
        Reload(keep);
    });
    form_->Show();
    // Minimised, it stays so when shown: it comes back to its size first.
    if (IsIconic(form_->Handle())) ShowWindow(form_->Handle(), SW_RESTORE);
    SetForegroundWindow(form_->Handle());
    if (select) {
        const std::vector<int> rows = RowsOf({*select});
        if (!rows.empty()) form_->lvItems->SelectOnly(rows.front());
    }
    SetFocus(form_->lvItems->Handle());
}

// Not an action of the user's: the focus stays where the user has it.
void QuarantineWindow::Refresh() {
    if (!form_ || !form_->Visible()) return;
    try {
        Reload(SelectedRefs());
    } catch (const std::exception& error) {
        asker_->ShowError(error.what());
    }
}

// Every cell comes from the listing as read last; a row past it (the list's count is set just
// after a read) shows nothing.
std::string QuarantineWindow::ItemText(int row, int column) {
    if (row < 0 || static_cast<size_t>(row) >= listing_.items.size()) return "";
    const quarantine::Item& item = listing_.items[static_cast<size_t>(row)];
    switch (column) {
    case kWhen: return std::string(listing_.Text(item.when));
    case kWhat: return KindText(item.kind);
    case kWhere: return std::string(listing_.Text(item.where));
    case kSize: return SizeText(item, BytesOf(item, true));
    case kState: return StateText(item, listing_.Text(item.restoredTo), BytesOf(item, false));
    default: return "";
    }
}

// A listing reads only the records: a run's folder is looked at when one of its rows is drawn,
// which the list asks for the rows in view alone, so a large quarantine opens as fast as its
// records read. The look is kept until the next listing, after every action and opening.
const quarantine::RunBytes* QuarantineWindow::BytesOf(const quarantine::Item& item, bool sizeToo) {
    if (!NeedsBytes(item) && !(sizeToo && !item.size)) return nullptr;
    auto found = bytes_.find(item.run);
    if (found != bytes_.end()) return &found->second;
    quarantine::RunBytes bytes;
    // The list asks for cells while it paints: a failed look is shown in the row, not as a box
    // at every paint.
    try {
        bytes = service_.CheckBytes(listing_.runs.at(item.run));
    } catch (const std::exception& error) {
        bytes.unreadable = Text(TextId::BytesUncheckable, {error.what()});
    }
    return &bytes_.emplace(item.run, std::move(bytes)).first->second;
}
std::string QuarantineWindow::AllowedText(int row, int column) const {
    if (row < 0 || static_cast<size_t>(row) >= allowed_.size()) return "";
    const quarantine::AllowedFile& file = allowed_[static_cast<size_t>(row)];
    return column == 0 ? file.name : SizeText(file.size);
}

std::vector<ItemRef> QuarantineWindow::SelectedRefs() const {
    std::vector<ItemRef> refs;
    if (!form_) return refs;
    for (int row : form_->lvItems->Selected())
        if (static_cast<size_t>(row) < listing_.items.size())
            refs.push_back(listing_.RefOf(listing_.items[static_cast<size_t>(row)]));
    return refs;
}

// By the runs' places in the listing: a pass over the rows makes no run's name.
std::vector<int> QuarantineWindow::RowsOf(const std::vector<ItemRef>& refs) const {
    std::map<std::string_view, uint32_t> runs;
    for (const ItemRef& ref : refs) runs.emplace(ref.run, 0);
    for (size_t i = 0; i < listing_.runs.size(); ++i)
        if (const auto found = runs.find(listing_.runs[i]); found != runs.end()) found->second = static_cast<uint32_t>(i + 1);
    std::set<std::pair<uint32_t, int>> wanted;  // (place + 1, number); 0 for a run no longer listed
    for (const ItemRef& ref : refs)
        if (const uint32_t place = runs.at(ref.run)) wanted.emplace(place - 1, ref.number);
    std::vector<int> rows;
    for (size_t i = 0; i < listing_.items.size() && rows.size() < wanted.size(); ++i) {
        const quarantine::Item& item = listing_.items[i];
        if (wanted.contains({item.run, item.number})) rows.push_back(static_cast<int>(i));
    }
    return rows;
}

// The lists are emptied before the read, so that a failed read leaves no rows that are no longer
// what the quarantine holds.
void QuarantineWindow::Reload(const std::vector<ItemRef>& select) {
    listing_ = {};
    bytes_.clear();
    allowed_.clear();
    form_->lvItems->SetItemCount(0);
    form_->lvAllowed->SetItemCount(0);
    listing_ = service_.List();
    form_->lvItems->SetItemCount(static_cast<int>(listing_.items.size()));
    form_->Label1->SetCaption(ProblemsLine(listing_.problems));
    if (!select.empty()) form_->lvItems->SetSelected(RowsOf(select));
    allowed_ = service_.AllowedFiles();
    form_->lvAllowed->SetItemCount(static_cast<int>(allowed_.size()));
}

void QuarantineWindow::Report(Action action, const std::vector<Outcome>& outcomes, const std::vector<ItemRef>& select) {
    if (settings_.onLogLine)
        for (const Outcome& outcome : outcomes) settings_.onLogLine(outcome.text);
    Reload(select);
    asker_->Tell(SummaryText(action, outcomes));
}

void QuarantineWindow::RestoreTo(const std::vector<ItemRef>& items, const std::string& folder) {
    const bool allow = form_->cbAllow->Checked();
    Report(Action::Restore, service_.Restore(items, folder, allow), items);
}

// Nothing goes back half-way unasked: while a stick is missing nothing is restored, and what
// cannot be restored at all is named before the rest goes back.
void QuarantineWindow::RestoreSelected() {
    Act([&] {
        const std::vector<ItemRef> selected = SelectedRefs();
        if (selected.empty()) return asker_->Tell(Text(TextId::SelectWhatToRestore));
        const std::vector<Destination> destinations = service_.Check(selected);
        std::vector<Destination> notReady;
        std::vector<Destination> impossible;
        std::vector<ItemRef> ready;
        bool waiting = false;
        for (const Destination& destination : destinations) {
            if (destination.check == Destination::Check::Ready) {
                ready.push_back(destination.ref);
                continue;
            }
            notReady.push_back(destination);
            if (destination.check == Destination::Check::Impossible)
                impossible.push_back(destination);
            else
                waiting = true;
        }
        if (waiting) {
            if (!asker_->AskYesNo(NotInPlaceQuestion(notReady))) return;
            std::vector<ItemRef> movable;
            for (const Destination& destination : destinations)
                if (destination.check != Destination::Check::Impossible) movable.push_back(destination.ref);
            const auto folder = asker_->PickFolder(Text(TextId::PickRestoreFolder));
            if (folder) RestoreTo(movable, *folder);
            return;
        }
        if (!impossible.empty()) {
            if (ready.empty()) return asker_->Tell(ImpossibleText(impossible, 0));
            if (!asker_->AskYesNo(ImpossibleText(impossible, ready.size()))) return;
        }
        if (!ready.empty()) RestoreTo(ready, "");
    });
}

void QuarantineWindow::RestoreSelectedToFolder() {
    Act([&] {
        const std::vector<ItemRef> selected = SelectedRefs();
        if (selected.empty()) return asker_->Tell(Text(TextId::SelectWhatToRestore));
        const auto folder = asker_->PickFolder(Text(TextId::PickRestoreFolder));
        if (folder) RestoreTo(selected, *folder);
    });
}

void QuarantineWindow::DeleteSelected() {
    Act([&] {
        const std::vector<ItemRef> selected = SelectedRefs();
        if (selected.empty()) return;
        if (!asker_->AskYesNo(DeleteQuestion(selected.size()))) return;
        Report(Action::Delete, service_.Delete(selected), selected);
    });
}

void QuarantineWindow::ForgetAllowedFiles() {
    Act([&] {
        if (allowed_.empty()) return asker_->Tell(Text(TextId::NoFilesMarked));
        if (!asker_->AskYesNo(ForgetQuestion(allowed_.size()))) return;
        const bool forgotten = service_.ForgetAllowedFiles();
        Reload(SelectedRefs());
        if (!forgotten) asker_->ShowError(Text(TextId::ForgetFailed));
    });
}

}  // namespace zorvel::windows
