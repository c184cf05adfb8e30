#pragma once

#include <string>

namespace zorvel::testing {

// A copy of a program signed by a publisher whose root the Wine session trusts: Linux's openssl
// makes a test root and a code-signing certificate it issued, osslsigncode signs the copy, and the
// root is added to the machine's trusted roots. Made once a test run, in the session's folder.
struct SignedProgram {
    std::string path;  // the signed copy, a Windows path
    std::string publisher;
};

// `unixProgram`: the program to sign, a Linux path.
const SignedProgram& SignedTestProgram(const std::string& unixProgram);

}  // namespace zorvel::testing
