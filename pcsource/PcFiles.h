#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorvel::pcsource {

// The PC's files as the search for the virus's source reads them. Paths are UTF-8 and read
// "C:\dir\name".
class PcFiles {
public:
    virtual ~PcFiles() = default;
    // The size of the file at `path`; nullopt when there is none, it is a folder, or it cannot be read.
    virtual std::optional<uint64_t> FileSize(const std::string& path) = 0;
    // Whether the file and the quarantined copy hold the same bytes; asked only when the sizes agree.
    virtual bool SameBytes(const std::string& path, const std::string& quarantinedCopy) = 0;

    // Where the file really is, as the system names it once opened: long names for short ones, the
    // case as stored, links followed ("C:\Windows\System32\x.exe"); nullopt when it cannot be opened.
    virtual std::optional<std::string> FinalPath(const std::string& path) = 0;
    // The system's folders that the virus cannot write to, each as such a final path; empty when the
    // system names none.
    enum class SystemFolder { Windows, ProgramFiles, ProgramFilesX86 };
    virtual std::string FinalPathOf(SystemFolder folder) = 0;
    // The publisher's name when the file carries a valid signature that chains to a root this PC
    // trusts; nullopt for none, or one that does not verify. Reads the whole file.
    virtual std::optional<std::string> TrustedPublisher(const std::string& path) = 0;

    // What Windows says of who could have written a file or folder (a final path): its owner, and
    // what the current user may do to it and through its folder.
    struct WriteFacts {
        enum class Owner { ThisUser, Other, None };  // None: the file system keeps no owners (FAT)
        Owner owner = Owner::Other;
        bool userMayChange = false;   // write its bytes, its access list or its owner, or delete it
        bool userMayReplace = false;  // delete what its folder holds, and so put another file in its place
    };
    // nullopt when Windows will not say.
    virtual std::optional<WriteFacts> WriteFactsOf(const std::string& path) = 0;
};

}  // namespace zorvel::pcsource
