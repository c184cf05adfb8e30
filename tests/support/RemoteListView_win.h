#pragma once

// Reads and selects the rows of a list view in another process, as a screen reader would: the
// list view's messages that carry a pointer need the record in the program's own memory, so it is
// put there and read back.

#include <windows.h>

#include <string>
#include <vector>

namespace zorvel::testing {

class RemoteListView {
public:
    explicit RemoteListView(HWND listView);
    ~RemoteListView();
    RemoteListView(const RemoteListView&) = delete;
    RemoteListView& operator=(const RemoteListView&) = delete;

    int RowCount() const;
    int ColumnCount() const;
    std::string ColumnTitle(int column) const;  // UTF-8, as the header shows it
    std::string Text(int row, int column) const;  // UTF-8
    std::vector<std::string> Row(int row) const;  // every column
    std::vector<int> SelectedRows() const;
    // Only these rows selected, the first of them focused and shown.
    void Select(const std::vector<int>& rows) const;

private:
    HWND listView_;
    HANDLE process_ = nullptr;
    void* remote_ = nullptr;  // room for one item record and its text
};

}  // namespace zorvel::testing
