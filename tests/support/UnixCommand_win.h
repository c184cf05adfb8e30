#pragma once

// Wine starts a Linux program like any other: this is how a test does what Windows itself cannot
// do to a Wine drive, such as taking its letter away, or fills a large folder quickly.

#include <string>

namespace zorvel::testing {

// Runs `/bin/sh -c command` and waits for it; throws zorvel::Exception when it cannot start or
// ends with another code than 0. The command must not hold double quotes.
void RunUnixCommand(const std::string& command);

}  // namespace zorvel::testing
