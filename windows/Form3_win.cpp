#include "windows/Form3.h"

#include "core/Texts.h"
#include "windows/resources/ResourceNames.h"

namespace zorvel::windows {

using namespace forms;

TForm3* Form3 = nullptr;

namespace {

TFormDefinition Definition() {
    TFormDefinition definition;
    definition.className = L"TForm3";
    definition.caption = Text(TextId::InfoCaption);
    definition.borderStyle = TBorderStyle::bsToolWindow;
    definition.clientWidth = 314;
    definition.clientHeight = 284;
    definition.classicStyle = true;
    definition.color = clBtnFace;
    return definition;
}

}  // namespace

TForm3::TForm3() : TForm(Definition()) {
    Image1 = std::make_unique<TImage>(*this, TImage::Settings{.bounds = {0, 0, 314, 284},
                                                              .picture = resources::Credits, .autoSize = true});
}

}  // namespace zorvel::windows
