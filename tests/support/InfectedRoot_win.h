#pragma once

// A large "infected" drive root for benchmarks and the pulled-drive test: every tenth entry a
// shortcut, the others hidden+system files, with the bare file work that restores it.

#include <string>

namespace zorvel::testing {

struct InfectedRoot {
    char letter;
    int entries;  // shortcuts included
    const char* fileExtension = "dat";  // of the entries that are no shortcut

    int Shortcuts() const { return (entries + 9) / 10; }
    int Survivors() const { return entries - Shortcuts(); }
    std::string EntryName(int index) const;  // "link00000.lnk" or "file00001.dat"

    // Fills the root from empty. Wine checks every new name against every name in the folder, so
    // the names are made on the Linux side and only their attributes set through Wine; Refill()
    // only puts back what a recovery changed.
    void Fill() const;
    void Refill() const;
    void Clear() const;  // leaves the root empty
    // Every shortcut gone and every other entry visible; throws otherwise.
    void VerifyRestored() const;
};

// The least a recovery's file work takes: one wide search deleting the shortcuts, one resetting
// every entry left.
void BareRecovery(char letter);

}  // namespace zorvel::testing
