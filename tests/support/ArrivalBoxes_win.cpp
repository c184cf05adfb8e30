#include "tests/support/ArrivalBoxes_win.h"

#include <gtest/gtest.h>

#include <future>

namespace zorvel::testing {

ArrivalBoxes RecoverAnswering(ProgramDriver& program, char letter, bool answer, std::chrono::milliseconds settle) {
    ArrivalBoxes boxes;
    auto handled = program.Arrive(letter);
    const auto until = std::chrono::steady_clock::now() + settle;
    const auto giveUp = until + 120s;
    while (std::chrono::steady_clock::now() < until ||
           (handled.wait_for(0s) != std::future_status::ready && std::chrono::steady_clock::now() < giveUp)) {
        const auto open = program.OpenMessageBoxes();
        if (open.empty()) {
            Sleep(100);
            continue;
        }
        const MessageBoxSeen& box = open.front();
        if (box.text.find("найденно и востановленно") != std::string::npos) {
            boxes.reports.push_back(box.text);
            ProgramDriver::CloseMessageBox(box);
        } else if (box.hasIcon) {  // the question has its icon; the box after it none
            boxes.questions.push_back(box.text);
            ProgramDriver::AnswerMessageBox(box, answer);
        } else {
            boxes.told.push_back(box.text);
            ProgramDriver::CloseMessageBox(box);
        }
        ProgramDriver::WaitUntil([&] { return !IsWindow(box.window); }, 5s);
    }
    EXPECT_EQ(handled.wait_for(0s), std::future_status::ready) << "the arrival was never handled";
    return boxes;
}

}  // namespace zorvel::testing
