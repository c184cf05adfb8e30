#include "forms/TabOrder.h"

namespace zorvel::forms {

std::optional<size_t> NextTabStop(const TabStops& stops, std::optional<size_t> from, bool forward) {
    const size_t count = stops.size();
    if (count == 0) return std::nullopt;
    // From no control, start one step before the first (or after the last); a full round ends
    // back at the control the focus came from.
    size_t place = from && *from < count ? *from : (forward ? count - 1 : 0);
    for (size_t step = 0; step < count; ++step) {
        place = forward ? (place + 1) % count : (place + count - 1) % count;
        if (stops[place]) return place;
    }
    return std::nullopt;
}

std::optional<size_t> FocusOnActivation(const TabStops& stops, std::optional<size_t> saved) {
    if (saved && *saved < stops.size() && stops[*saved]) return saved;
    return NextTabStop(stops, std::nullopt, true);
}

}  // namespace zorvel::forms
