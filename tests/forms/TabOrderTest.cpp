#include "forms/TabOrder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorvel::forms {
namespace {

constexpr std::nullopt_t kNone = std::nullopt;

// "x-x from 1": the controls (x takes the focus, - does not) and the control that had it.
std::string Describe(const TabStops& stops, std::optional<size_t> from) {
    std::string text;
    for (bool stop : stops) text += stop ? 'x' : '-';
    return text + " from " + (from ? std::to_string(*from) : "none");
}

TEST(NextTabStop, GoesRoundTheControlsThatTakeTheFocus) {
    struct Case {
        TabStops stops;
        std::optional<size_t> from;
        bool forward;
        std::optional<size_t> expected;
    };
    const TabStops mainWindow{true, true, true};  // the Device log, the Files list, the check box
    const Case cases[] = {
        {mainWindow, 0, true, 1},
        {mainWindow, 1, true, 2},
        {mainWindow, 2, true, 0},   // past the last, round to the first
        {mainWindow, 0, false, 2},  // before the first, round to the last
        {mainWindow, 2, false, 1},
        {mainWindow, kNone, true, 0},
        {mainWindow, kNone, false, 2},
        {{true, false, true}, 0, true, 2},    // one that cannot take it is passed over
        {{true, false, true}, 2, false, 0},
        {{false, true, false}, kNone, true, 1},
        {{false, true, false}, kNone, false, 1},
        {{false, true, false}, 1, true, 1},   // the only one keeps it
        {{true, false, true}, 1, true, 2},    // from one that no longer can, on from its place
        {{false, false}, kNone, true, kNone},
        {{false, false}, 0, false, kNone},
        {{}, kNone, true, kNone},             // a form without windowed controls
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextTabStop(c.stops, c.from, c.forward), c.expected) << (c.forward ? "Tab, " : "Shift+Tab, ") << Describe(c.stops, c.from);
}

TEST(FocusOnActivation, ComesBackToTheSavedControlWhileItCanTakeTheFocus) {
    struct Case {
        TabStops stops;
        std::optional<size_t> saved;
        std::optional<size_t> expected;
    };
    const Case cases[] = {
        {{true, true, true}, kNone, 0},      // the first showing: the first of the tab order
        {{true, true, true}, 2, 2},
        {{true, true, true}, 1, 1},
        {{false, true, true}, kNone, 1},
        {{true, true, false}, 2, 0},         // the saved one no longer can: the first again
        {{false, true, false}, 0, 1},
        {{true, true}, 5, 0},                // a place beyond the controls counts as none
        {{false, false}, 1, kNone},
        {{}, kNone, kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FocusOnActivation(c.stops, c.saved), c.expected) << Describe(c.stops, c.saved);
}

}  // namespace
}  // namespace zorvel::forms
