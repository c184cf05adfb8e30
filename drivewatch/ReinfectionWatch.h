#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "drivewatch/DeviceNotice.h"
#include "drivewatch/DriveWatchState.h"
#include "drive/RootFolder.h"

namespace zorvel::drivewatch {

// A drive's root as one look finds it, or only its shortcut files when `shortcutsOnly` (a look
// that reads no entry's attributes but theirs); nullopt when the drive is gone.
using RootLook = std::function<std::optional<std::vector<drive::RootEntry>>(char letter, bool shortcutsOnly)>;

// A root as the cure left it, kept in the form each look compares against.
class RootBaseline {
public:
    explicit RootBaseline(const std::vector<drive::RootEntry>& root);
    // See MaskedAgain below.
    bool MaskedAgain(const std::vector<drive::RootEntry>& now) const;
    size_t Size() const { return size_; }

private:
    std::unordered_map<std::string, uint32_t> was_;  // folded name -> attributes
    std::unordered_set<std::string> names_;          // folded full names and stems of the entries but shortcuts
    size_t size_ = 0;
};

// Keeps an eye on the roots of drives just restored. When the PC itself carries the virus, it
// masks a stick again a few seconds after the cure: a new shortcut named after a root entry, or
// entries hidden again. The watch looks at each drive every few seconds for two minutes after its
// recovery; a drive that is gone, or reported, is no longer watched. On a large root most looks ask
// for the shortcut files only (the virus always writes its masks), and a whole look, which reads
// every entry's attributes, comes once in so many, so that the watch stays cheap.
class ReinfectionWatch {
public:
    static constexpr uint64_t kWatchMs = 120'000;
    static constexpr uint64_t kLookEveryMs = 3'000;
    // A whole look every time on a root of up to this many entries, else once in (entries / this)
    // looks, at most ten.
    static constexpr size_t kEntriesPerWholeLook = 1'000;

    // A recovery of `letter` has ended; `root` is its root as it left it. Watches it afresh.
    void Start(char letter, std::vector<drive::RootEntry> root, uint64_t nowMs);
    // The drive was pulled out: nothing about it is kept.
    void Stop(char letter);
    // The user put things back on the drive (a restore from the quarantine): they are the user's,
    // so the root as it is now becomes what the watch compares against, for the rest of its time.
    // A drive not watched stays so.
    void Rebase(char letter, const std::vector<drive::RootEntry>& root);
    bool Watching() const { return !drives_.empty(); }
    bool Watches(char letter) const;

    // Looks at the drives whose turn it is. Gives the first drive found masked again, which is no
    // longer watched; nothing when every drive looks as the cure left it.
    std::optional<char> Tick(uint64_t nowMs, const RootLook& look);

    // Whether this drive is reported for the first time in this run of the program: the words that
    // the PC carries the virus are said once a drive, not at every round.
    bool FirstReport(char letter);

    // Whether a worm on the PC that the user left running (or that could not be stopped) masks the
    // drive again, as its latest recovery's look at the PC found: the rounds on it then clean it
    // without a report box in Automatic mode. Kept until the drive is pulled out.
    void SetMaskedByLeftWorm(char letter, bool masked);
    bool MaskedByLeftWorm(char letter) const;

private:
    struct Drive {
        char letter;
        RootBaseline root;  // as the cure left it
        uint64_t until;
        uint64_t nextLook;
        size_t looks = 0;
    };
    std::vector<Drive> drives_;
    std::string reported_;  // letters already reported
    std::string maskedByLeftWorm_;  // letters
};

// Whether `now` shows the virus back on a root that the cure left as `before`: a shortcut file that
// was not there, named after an entry of the root by its full name or its name without extension,
// or an entry that was visible and is now hidden or system (the system's own folders aside). `now`
// may hold the shortcut files only.
bool MaskedAgain(const std::vector<drive::RootEntry>& before, const std::vector<drive::RootEntry>& now);

// The root as the cure left it, from two looks: `whole`, every entry with its attributes, taken a
// moment later, and `shortcutsThen`, the shortcut files found the moment the recovery ended. The
// shortcut files are those of the first look: a mask that the PC's virus wrote in between is a new
// one, not part of what the cure left.
std::vector<drive::RootEntry> AsTheCureLeftIt(std::vector<drive::RootEntry> whole, const std::vector<drive::RootEntry>& shortcutsThen);

// What a drive masked again brings, as an arrival would: it becomes the current drive, and the
// recovery runs at once in Automatic mode (true: the caller runs it, as the round asks) or the
// prompt asks first. The Device log says, once a drive (`firstReport`), that this PC puts the virus
// back on it.
bool ReportReinfection(DriveWatchState& state, DeviceNoticeHost& host, char letter, bool firstReport);

}  // namespace zorvel::drivewatch
