#include "quarantine/RecordLines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zorvel::quarantine {
namespace {

// A record file whose writes fail at the given calls (counted from 1), leaving it as it was.
struct FlakyFile {
    std::string bytes;
    std::set<int> failingCalls;
    int calls = 0;

    bool Append(std::string_view more) {
        if (failingCalls.count(++calls)) return false;
        bytes += more;
        return true;
    }
};

TEST(RecordLinesTest, LinesGoABatchAtATimeAndNoneIsLostWhenAWriteFails) {
    struct Step {
        enum { kAdd, kAddAndWrite, kWrite } action;
        std::string line;
        bool accepted;
        std::string file;  // the file's bytes after the step
    };
    struct Case {
        const char* name;
        std::set<int> failingCalls;
        std::vector<Step> steps;
    };
    // A batch is 4 bytes.
    const Case cases[] = {
        {"the batch is written once full, then at the end",
         {},
         {{Step::kAdd, "a;", true, ""},
          {Step::kAdd, "b;", true, "a;b;"},
          {Step::kAdd, "c;", true, "a;b;"},
          {Step::kWrite, "", true, "a;b;c;"}}},
        {"a failed batch takes back only the line that filled it; the earlier ones go with the next write",
         {1},
         {{Step::kAdd, "a;", true, ""},
          {Step::kAdd, "b;", false, ""},
          {Step::kAdd, "c;", true, "a;c;"}}},
        {"a line written at once carries the queue before it",
         {},
         {{Step::kAdd, "a;", true, ""}, {Step::kAddAndWrite, "f;", true, "a;f;"}}},
        {"a line written at once that fails is taken back, and the queue kept for the end",
         {1},
         {{Step::kAdd, "a;", true, ""},
          {Step::kAddAndWrite, "f;", false, ""},
          {Step::kWrite, "", true, "a;"}}},
        {"an end that fails says so, and the lines are tried again",
         {1},
         {{Step::kAdd, "a;", true, ""}, {Step::kWrite, "", false, ""}, {Step::kWrite, "", true, "a;"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlakyFile file{{}, c.failingCalls};
        RecordLines lines([&](std::string_view bytes) { return file.Append(bytes); }, 4);
        for (const Step& step : c.steps) {
            const bool accepted = step.action == Step::kAdd           ? lines.Add(step.line)
                                  : step.action == Step::kAddAndWrite ? lines.AddAndWrite(step.line)
                                                                      : lines.Write();
            EXPECT_EQ(accepted, step.accepted) << step.line;
            EXPECT_EQ(file.bytes, step.file) << step.line;
        }
    }
}

}  // namespace
}  // namespace zorvel::quarantine
