#pragma once

#include <string>

#include "forms/Color.h"
#include "forms/Control.h"
#include "forms/Font.h"

namespace zorvel::forms {

// One line of text on an opaque strip of its colour. Its size follows its text; a new text keeps
// the left edge.
class TLabel : public TGraphicControl {
public:
    struct Settings {
        int left = 0;
        int top = 0;
        std::string caption;
        TColor color;              // the strip
        const TFont* font = nullptr;  // null: the form's
        bool showAccelChar = true;
    };
    TLabel(TForm& parent, const Settings& settings);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    void SetPosition(int left, int top);  // in layout pixels; the size stays the text's
    void Paint(HDC dc) override;
    void ScaleChanged() override { AdjustSize(); }

private:
    void AdjustSize();
    UINT TextFormat() const;
    const TFont& Font() const;

    std::string caption_;
    TColor color_;
    TFont font_;
    bool showAccelChar_;
};

}  // namespace zorvel::forms
