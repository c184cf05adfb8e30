#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pcsource/PcFiles.h"

namespace zorvel::pcsource {

struct QuarantinedFile;

// A PC file whose bytes are the quarantine's but that the virus cannot have written: an
// unelevated worm writes only where the user can, while a stick may carry a copy of any program
// Windows or an administrator installed.
struct LeftFile {
    std::string path;
    std::string why;  // "программа Windows", "установленная программа", "подписан издателем «…»"
};

// What the rule says of one PC file (already judged to run as code where it is named).
struct Tie {
    enum class Kind { None, Tied, Left };
    Kind kind = Kind::None;
    std::string quarantinedCopy{};  // Tied: the copy that holds its bytes
    std::string why{};              // Left: why it stays
};

// Whether `path` lies in `folder` or below it, without regard to case; both final paths.
bool LiesUnder(const std::string& path, const std::string& folder);

// The one decision every place that acts on a PC file asks: tied when a non-empty quarantined copy
// holds its bytes (sizes first, bytes only when they agree), the current user could have written
// it, and it carries no trusted publisher's signature. Under the Windows folder or either Program
// Files (judged by final paths) a file is left unless Windows says the user owns it or may change
// or replace it; when Windows will not say, it is left too. Where ownership says nothing on this
// PC (the Windows folder is not owned by another), those folders leave every file. A file whose
// final path cannot be read is left. Who could have written it and the signature are asked only
// of a file its bytes already tie, since a signature costs a read of the whole file.
Tie TieOf(const std::string& path, const std::vector<QuarantinedFile>& quarantined, PcFiles& files);

}  // namespace zorvel::pcsource
