#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/Component.h"
#include "forms/Control.h"
#include "forms/Font.h"

namespace zorvel::forms {

struct TListColumn {
    std::string caption;
    int width = 100;  // layout pixels
    bool rightAligned = false;
};

// The system's list view as a table of rows and columns, whole rows selected, several at a time.
// It holds no texts: it asks OnGetText for each cell it shows, when it shows it, so a list of any
// length opens at once.
class TListView : public TWinControl {
public:
    struct Settings {
        TBounds bounds;  // in the form's client area
        std::vector<TListColumn> columns;
        const TFont* font = nullptr;  // null: the form's
    };
    TListView(TForm& parent, const Settings& settings);

    // The number of rows; the texts shown are asked for again. The selection is cleared.
    void SetItemCount(int count);
    int ItemCount() const;
    void SetColumnWidth(int column, int width);  // in layout pixels

    std::vector<int> Selected() const;  // in row order
    void SetSelected(const std::vector<int>& rows);
    // Only this row selected, focused and scrolled into view.
    void SelectOnly(int row);
    std::optional<int> FocusedItem() const;

    // The text of a cell; called only for the cells being shown.
    std::function<std::string(TObject& sender, int row, int column)> OnGetText;
    // A double click on a row, or Enter when the form leaves Enter to the list.
    TNotifyEvent OnActivate;
    // A key pressed in the list (virtual-key code), before the list moves its selection.
    std::function<void(TObject& sender, WORD key)> OnKeyDown;

    bool Notify(const NMHDR& header, LRESULT& result) override;
    void ScaleChanged() override;

private:
    std::vector<int> columnWidths_;  // in layout pixels
    void FillText(void* dispInfo);
    void ClearSelection();
};

}  // namespace zorvel::forms
