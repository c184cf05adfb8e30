#include "cure/LinkNames.h"

#include <set>

#include "cure/CommandLine.h"
#include "cure/Payload.h"

namespace zorvel::cure {
namespace {

// A shortcut's command line is at most a few kilobytes; a longer one is read only this far, and
// no more names than this are taken from one shortcut.
constexpr size_t kMaxArgumentBytes = 32 * 1024;
constexpr size_t kMaxNamedFiles = 64;

class Collector {
public:
    explicit Collector(char letter) : letter_(letter) {}

    // A file the link names. Of any type when `anyType` (a library handed to rundll32), else only
    // when its type runs code.
    void Offer(std::string_view name, const drive::DrivePath* base, bool throughRunner, bool anyType) {
        std::string_view lastName = drive::LastName(name);
        if (lastName.size() >= 2 && lastName[1] == ':') {
            lastName.remove_prefix(2);
        }
        if (lastName.empty() || lastName == "." || lastName == "..") {
            return;  // a folder
        }
        std::optional<drive::DrivePath> place = drive::ResolveOnDrive(name, letter_, base);
        if (!place || place->empty() || named_.size() >= kMaxNamedFiles) {
            return;
        }
        const bool mayBeShortName = place->back().find('~') != std::string::npos;
        if (!anyType && !mayBeShortName && !RunsCode(place->back())) {
            return;
        }
        if (seen_.insert(drive::FoldName(drive::DrivePathText(letter_, *place))).second) {
            named_.push_back({std::move(*place), throughRunner, anyType});
        }
    }

    // The files a runner's arguments name, relative names taken from `base`.
    void OfferArguments(std::string_view line, std::string_view program, const drive::DrivePath& base) {
        ForEachNameInArguments(line, program, [&](std::string_view name, bool asCode) {
            Offer(name, &base, true, asCode);
        });
    }

    std::vector<NamedFile> Take() { return std::move(named_); }

private:
    char letter_;
    std::set<std::string> seen_;
    std::vector<NamedFile> named_;
};

}  // namespace

std::vector<NamedFile> FilesNamedBy(const ShellLink& link, char letter, const drive::DrivePath& linkFolder) {
    Collector collector(letter);
    const drive::DrivePath& root = linkFolder;

    // The target itself. The environment block's path asks for variables, so it only tells which
    // program the link starts.
    collector.Offer(link.linkInfoPath, nullptr, false, false);
    collector.Offer(link.idListPath, nullptr, false, false);
    collector.Offer(link.relativePath, &root, false, false);

    const std::string* runner = nullptr;
    for (const std::string* target : {&link.environmentPath, &link.idListPath, &link.linkInfoPath, &link.relativePath}) {
        if (runner == nullptr && !target->empty() && RunnerOf(*target) != Runner::None) {
            runner = target;
        }
    }
    if (runner == nullptr) {
        return collector.Take();
    }

    // The runner starts in the link's working folder when that is on the drive; otherwise names
    // are taken from the folder the link lies in.
    const drive::DrivePath base = drive::ResolveOnDrive(link.workingDir, letter, &root).value_or(root);
    const std::string_view arguments = std::string_view(link.arguments).substr(0, kMaxArgumentBytes);
    collector.OfferArguments(arguments, *runner, base);
    return collector.Take();
}

}  // namespace zorvel::cure
