#pragma once

#include <functional>

namespace zorvel::forms {

// The sender of an event: every component and form.
class TObject {
public:
    virtual ~TObject() = default;
};

// An optional callable, checked before each call; the sender comes first.
using TNotifyEvent = std::function<void(TObject& sender)>;

}  // namespace zorvel::forms
