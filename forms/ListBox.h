#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/TextLines.h"
#include "forms/Control.h"
#include "forms/Font.h"
#include "forms/LineMeter.h"

namespace zorvel::forms {

// A plain list of text lines: single selection, not sorted, sunken border, a vertical scroll bar
// only while the items exceed the height, and a horizontal one only while the widest item is wider
// than the list (scrolled to the right, it shows that item's end).
class TListBox : public TWinControl {
public:
    struct Settings {
        TBounds bounds;  // in the form's client area
        const TFont* font = nullptr;  // null: the form's
    };
    TListBox(TForm& parent, const Settings& settings);

    // Appends one item exactly as given, carriage returns included.
    void Add(std::string_view item);
    // Appends the items in order, as Add one by one would, with one redraw at the end.
    void AddItems(const TextLines& items);
    // Between these (they nest) the list neither repaints nor updates its scroll bar; the last
    // EndUpdate does both once, leaving the list as the same additions one by one would have.
    void BeginUpdate();
    void EndUpdate();
    int Count() const;
    std::string Item(int index) const;
    TextLines Items() const;

    // A double click on an item, with the item's index.
    std::function<void(TObject& sender, int index)> OnDblClick;
    bool Command(WORD code) override;
    void ScaleChanged() override;

private:
    // The item's text into `text`; empty for no such item.
    void ReadItem(int index, std::wstring& text) const;
    void NoteWidth(std::wstring_view item);
    void SendExtent();

    int updateCount_ = 0;
    TFont listFont_;
    std::unique_ptr<LineMeter> meter_;
    int widest_ = 0;  // the widest item's width in pixels, 0 while there is none
    int extentSent_ = 0;
    std::wstring widened_;  // the item being added, in UTF-16
};

}  // namespace zorvel::forms
