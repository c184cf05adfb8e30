#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zorvel::quarantine {

// Paths of a drive ("E:\dir\PROGRA~1\x.vbs") with each name that holds '~' (it may be a short 8.3
// name) spelt as the file system's long name. Such a name is asked about once for each folder it
// is in, in that folder spelt long already, and kept by folder: a chain of folders costs a
// question and a name for each folder, never a prefix for each.
class LongSpelling {
public:
    // The long name of the last name of `path`, whose folders are spelt long; nullopt when the
    // file system cannot say.
    using LongNameOf = std::function<std::optional<std::string>(const std::string& path)>;

    explicit LongSpelling(LongNameOf longNameOf);

    // The path spelt long; the path as given when one of its names cannot be looked up, or when
    // it is a search pattern rather than a name.
    std::string Spell(const std::string& path);
    // Names learnt so far are forgotten: a drive's next run starts afresh.
    void Forget();

private:
    struct Folder {
        std::unordered_map<std::string, size_t> entries;  // by folded name as asked
        std::string longName;                             // of a name that holds '~'
    };
    LongNameOf longNameOf_;
    std::vector<Folder> folders_;  // [0]: the drive's root
};

}  // namespace zorvel::quarantine
