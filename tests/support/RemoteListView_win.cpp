#include "tests/support/RemoteListView_win.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "core/Utf16.h"

namespace zorvel::testing {
namespace {

constexpr size_t kTextChars = 1024;
constexpr size_t kRoom = sizeof(LVITEMW) + kTextChars * sizeof(wchar_t);

}  // namespace

RemoteListView::RemoteListView(HWND listView) : listView_(listView) {
    DWORD processId = 0;
    GetWindowThreadProcessId(listView, &processId);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process_) remote_ = VirtualAllocEx(process_, nullptr, kRoom, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote_) throw std::runtime_error("cannot reach the list view's process");
}

RemoteListView::~RemoteListView() {
    if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
}

int RemoteListView::RowCount() const { return static_cast<int>(SendMessageW(listView_, LVM_GETITEMCOUNT, 0, 0)); }

int RemoteListView::ColumnCount() const {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(listView_, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

std::string RemoteListView::ColumnTitle(int column) const {
    static_assert(sizeof(LVCOLUMNW) <= sizeof(LVITEMW));
    auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote_) + sizeof(LVITEMW));
    LVCOLUMNW record{};
    record.mask = LVCF_TEXT;
    record.pszText = remoteText;
    record.cchTextMax = static_cast<int>(kTextChars);
    WriteProcessMemory(process_, remote_, &record, sizeof record, nullptr);
    if (!SendMessageW(listView_, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(remote_)))
        return {};
    std::wstring text(kTextChars, L'\0');
    ReadProcessMemory(process_, remoteText, text.data(), kTextChars * sizeof(wchar_t), nullptr);
    text.resize(text.find(L'\0'));
    return Narrow(text);
}

std::string RemoteListView::Text(int row, int column) const {
    auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote_) + sizeof(LVITEMW));
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = remoteText;
    item.cchTextMax = static_cast<int>(kTextChars);
    WriteProcessMemory(process_, remote_, &item, sizeof item, nullptr);
    const auto length = SendMessageW(listView_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                     reinterpret_cast<LPARAM>(remote_));
    std::wstring text(kTextChars, L'\0');
    ReadProcessMemory(process_, remoteText, text.data(), kTextChars * sizeof(wchar_t), nullptr);
    text.resize(static_cast<size_t>(std::max<LRESULT>(0, std::min<LRESULT>(length, kTextChars - 1))));
    return Narrow(text);
}

std::vector<std::string> RemoteListView::Row(int row) const {
    std::vector<std::string> cells;
    for (int column = 0; column < ColumnCount(); ++column) cells.push_back(Text(row, column));
    return cells;
}

std::vector<int> RemoteListView::SelectedRows() const {
    std::vector<int> rows;
    for (int row = -1;;) {
        row = static_cast<int>(SendMessageW(listView_, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
        if (row < 0) return rows;
        rows.push_back(row);
    }
}

void RemoteListView::Select(const std::vector<int>& rows) const {
    const auto setState = [&](int row, UINT state, UINT mask) {
        LVITEMW item{};
        item.stateMask = mask;
        item.state = state;
        WriteProcessMemory(process_, remote_, &item, sizeof item, nullptr);
        SendMessageW(listView_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote_));
    };
    setState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (size_t i = 0; i < rows.size(); ++i) {
        const UINT focused = i == 0 ? LVIS_FOCUSED : 0;
        setState(rows[i], LVIS_SELECTED | focused, LVIS_SELECTED | focused);
    }
    if (!rows.empty()) SendMessageW(listView_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(rows.front()), FALSE);
}

}  // namespace zorvel::testing
