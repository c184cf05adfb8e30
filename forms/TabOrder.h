#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace zorvel::forms {

// A form's windowed controls in their tab order, each with whether it can take the focus now
// (shown, enabled, a tab stop).
using TabStops = std::vector<bool>;

// Where Tab (forward) or Shift+Tab (backward) takes the focus from the control at `from`, going
// round past either end. From no control (the form itself holds the focus) Tab goes to the first
// and Shift+Tab to the last. None when no control can take the focus.
std::optional<size_t> NextTabStop(const TabStops& stops, std::optional<size_t> from, bool forward);

// The control that gets the focus when the form becomes active: the one that had it when the
// form was left, while it can still take it; otherwise the first of the tab order.
std::optional<size_t> FocusOnActivation(const TabStops& stops, std::optional<size_t> saved);

}  // namespace zorvel::forms
