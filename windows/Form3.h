#pragma once

#include <memory>

#include "forms/Form.h"
#include "forms/Image.h"

namespace zorvel::windows {

// The info window: a tool window with the credits picture; its close box hides it.
class TForm3 : public forms::TForm {
public:
    TForm3();
    std::unique_ptr<forms::TImage> Image1;
};

extern TForm3* Form3;

}  // namespace zorvel::windows
