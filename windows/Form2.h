#pragma once

#include <memory>

#include "forms/Form.h"
#include "forms/Image.h"
#include "forms/Label.h"
#include "forms/SpeedButton.h"

namespace zorvel::windows {

// The arrival prompt: an always-on-top tool window asking whether to check the drive just
// attached; its button clicks the main window's Button1, which runs the recovery.
class TForm2 : public forms::TForm {
public:
    TForm2();

    // The main window's Button1, which the prompt's button clicks; set once both windows exist.
    forms::TSpeedButton* mainButton1 = nullptr;

    std::unique_ptr<forms::TImage> Image1;
    std::unique_ptr<forms::TLabel> Label1;
    std::unique_ptr<forms::TLabel> Label2;
    std::unique_ptr<forms::TSpeedButton> BitBtn1;

    void SpeedButton1Click(forms::TObject& sender);
    void FormActivate(forms::TObject& sender);
};

extern TForm2* Form2;

}  // namespace zorvel::windows
