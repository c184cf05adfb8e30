#pragma once

#include <string>
#include <vector>

#include "forms/Control.h"
#include "forms/Font.h"

namespace zorvel::forms {

// A plain list of text lines: single selection, not sorted, sunken border, a vertical scroll bar
// only while the items exceed the height, and no horizontal scrolling (long lines are cut).
class TListBox : public TWinControl {
public:
    struct Settings {
        TBounds bounds;  // in the form's client area
        const TFont* font = nullptr;  // null: the form's
    };
    TListBox(TForm& parent, const Settings& settings);

    // Appends one item exactly as given, carriage returns included.
    void Add(const std::string& item);
    int Count() const;
    std::string Item(int index) const;
    std::vector<std::string> Items() const;
};

}  // namespace zorvel::forms
