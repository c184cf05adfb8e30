#include "windows/Form2.h"

#include "core/Texts.h"
#include "windows/resources/ResourceNames.h"

namespace zorvel::windows {

using namespace forms;

TForm2* Form2 = nullptr;

namespace {

TFormDefinition Definition() {
    TFormDefinition definition;
    definition.className = L"TForm2";
    definition.caption = Text(TextId::PromptCaption);
    definition.borderStyle = TBorderStyle::bsToolWindow;
    definition.formStyle = TFormStyle::fsStayOnTop;
    definition.clientWidth = 215;
    definition.clientHeight = 97;
    definition.classicStyle = true;
    definition.color = clBtnFace;
    definition.iconName = resources::MainIcon;
    return definition;
}

}  // namespace

TForm2::TForm2() : TForm(Definition()) {
    // The picture is drawn from -3,-160 so that the client area shows a stretch of its border
    // and swirl; none of those pixels has the transparent colour, so it covers the whole area.
    Image1 = std::make_unique<TImage>(*this, TImage::Settings{.bounds = {-3, -160, 617, 297},
                                                              .picture = resources::PromptBackground, .transparent = true});
    Label1 = std::make_unique<TLabel>(
        *this, TLabel::Settings{.left = 32, .top = 16, .caption = Text(TextId::PromptLine), .color = Rgb(0x82CCF4)});
    Label2 = std::make_unique<TLabel>(
        *this, TLabel::Settings{.left = 72, .top = 32, .caption = Text(TextId::PromptQuestion), .color = Rgb(0x82CCF4)});
    BitBtn1 = std::make_unique<TSpeedButton>(*this, TSpeedButton::Settings{.bounds = {72, 56, 67, 23},
                                                                          .glyph = resources::CheckButton,
                                                                          .layout = TButtonLayout::blGlyphBottom,
                                                                          .caption = Text(TextId::CheckButton)});
    BitBtn1->OnClick = [this](TObject& sender) { SpeedButton1Click(sender); };
    OnActivate = [this](TObject& sender) { FormActivate(sender); };
}

// The recovery hides the prompt itself, at its first root entry; the prompt does nothing more.
void TForm2::SpeedButton1Click(TObject&) {
    if (mainButton1) mainButton1->Click();
}

void TForm2::FormActivate(TObject&) { SetFormStyle(TFormStyle::fsStayOnTop); }

}  // namespace zorvel::windows
