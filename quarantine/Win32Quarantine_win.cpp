#include "quarantine/Win32Quarantine_win.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "core/LongPath_win.h"
#include "core/Texts.h"
#include "core/Utf16.h"
#include "quarantine/PlaceChecks.h"
#include "quarantine/RestoreDecisions.h"
#include "quarantine/RestorePlaces_win.h"
#include "quarantine/RunFolder_win.h"
#include "quarantine/RunHashes.h"
#include "core/TaskScheduler_win.h"
#include "quarantine/VolumeId_win.h"

namespace zorvel::quarantine {
namespace {

// The runs the items name, each loaded once for the call; a name that is no run's is not looked up.
class Runs {
public:
    Runs(const std::wstring& quarantine, const RecordLimits& limits) : quarantine_(quarantine), limits_(limits) {}

    const LoadedRun* Find(const std::string& name) {
        if (!IsRunName(name)) return nullptr;
        auto found = runs_.find(name);
        if (found == runs_.end()) found = runs_.emplace(name, LoadRun(quarantine_, name, limits_)).first;
        return found->second.exists ? &found->second : nullptr;
    }

private:
    const std::wstring& quarantine_;
    const RecordLimits& limits_;
    std::map<std::string, LoadedRun> runs_;
};

const RecordedItem* FindItem(const LoadedRun& run, int number) {
    if (number < 1 || static_cast<size_t>(number) > run.record.items.size()) return nullptr;
    return &run.record.items[static_cast<size_t>(number) - 1];
}

std::string Named(const ItemRef& ref) { return Text(TextId::ItemNamed, {ref.run, std::to_string(ref.number)}); }

// A move's row (a negative number) names no item: the entry was moved on the stick itself.
std::string NoSuchItem(const ItemRef& ref) {
    return Text(ref.number < 0 ? TextId::ItemIsAMove : TextId::NoSuchItem);
}

std::string ItemText(const RecordedItem& item) { return item.where.empty() ? Text(TextId::PlaceNotRecorded) : item.where; }

bool BytesThere(const LoadedRun& run, const RecordedItem& item) { return MissingBytes(item, run.files).empty(); }

std::string PayloadPath(const LoadedRun& run, const RecordedItem& item) {
    return Narrow(PlainPath(run.folder + L"\\" + Widen(item.payload)));
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(ExtendedPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Zeros over a shortcut's piece of shortcuts.bin: its neighbours keep their bytes and offsets.
bool ZeroPiece(HANDLE bundle, uint64_t offset, uint64_t length) {
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(bundle, start, nullptr, FILE_BEGIN)) return false;
    const std::string zeros(static_cast<size_t>(std::min<uint64_t>(length, 1 << 20)), '\0');
    while (length > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<uint64_t>(length, zeros.size()));
        DWORD written = 0;
        if (!WriteFile(bundle, zeros.data(), chunk, &written, nullptr) || written != chunk) return false;
        length -= chunk;
    }
    return true;
}

// The drive of a PC item's place as it is now, its volume asked once a call (`volumes`).
PcDriveNow PcDriveOf(const RecordedItem& item, std::map<char, std::optional<Volume>>& volumes) {
    PcDriveNow now;
    const char letter = item.where.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(item.where[0])));
    if (letter < 'A' || letter > 'Z') return now;
    now.driveType = GetDriveTypeW((std::wstring(1, static_cast<wchar_t>(letter)) + L":\\").c_str());
    auto [volume, added] = volumes.try_emplace(letter);
    if (added) volume->second = QueryVolume(letter);
    if (volume->second) now.serial = volume->second->serial;
    return now;
}

// Whether the item can go back to its original place now: the stick's volume asked once a call
// (`volumes`), the PC's disk looked at.
Destination::Check CheckOriginalPlace(const LoadedRun& run, const RecordedItem& item,
                                      std::map<char, std::optional<Volume>>& volumes, std::string& text) {
    std::optional<Volume> now;
    if (run.letter) {
        auto [volume, added] = volumes.try_emplace(run.letter);
        if (added) volume->second = QueryVolume(run.letter);
        now = volume->second;
    }
    const Destination::Check check = CheckItem(item, run.record, run.letter, BytesThere(run, item), now, text);
    if (run.letter || check != Destination::Check::Ready) return check;
    return CheckPcDrive(item, PcDriveOf(item, volumes), check, text);
}

bool IsOwnFileName(const std::string& name) {
    if (name == "record.txt" || name == "shortcuts.bin" || name == kRunHashesName) return true;
    return name.starts_with("payload-") && name.ends_with(".bin");
}

}  // namespace

Win32Quarantine::Win32Quarantine(std::string folder, AllowedFilesHooks hooks, RecordLimits limits)
    : quarantine_(ExtendedPath(folder)), hooks_(std::move(hooks)), limits_(limits) {}

Listing Win32Quarantine::List() {
    Listing listing;
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW((quarantine_ + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search != INVALID_HANDLE_VALUE) {
        bool tooMany = false;
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
                (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                continue;
            std::string name = Narrow(found.cFileName);
            if (!IsRunName(name)) continue;
            if (names.size() >= kMaxRuns) {
                tooMany = true;
                break;
            }
            names.push_back(std::move(name));
        } while (FindNextFileW(search, &found));
        FindClose(search);
        if (tooMany) listing.problems.push_back(Text(TextId::TooManyRuns, {std::to_string(kMaxRuns)}));
    }
    // The names begin with the date and time: the newest sort last.
    std::sort(names.begin(), names.end(), std::greater<>());
    for (const std::string& name : names) {
        LoadedRun run = ReadRun(quarantine_, name, limits_);
        if (!run.exists) {
            if (!run.files.empty()) listing.problems.push_back(Text(TextId::RunWithoutRecord, {name}));
            continue;
        }
        for (const std::string& problem : run.record.problems)
            listing.problems.push_back(Text(TextId::RunProblem, {name, problem}));
        if (listing.items.size() + run.record.items.size() > kMaxListedItems) {
            listing.problems.push_back(Text(TextId::TooManyItems, {std::to_string(kMaxListedItems)}));
            break;
        }
        if (listing.texts.size() + TextBytes(run.record) > Listing::kMaxTextBytes) {
            listing.problems.push_back(Text(TextId::RecordsTooLarge));
            break;
        }
        // Room for every run at once, the others taken to be like the newest: the rows and their
        // texts then grow once rather than by doubling, a copy of them each time. Held to what a
        // large quarantine needs, so that one huge newest run asks for no gigabytes.
        if (listing.runs.empty()) {
            listing.items.reserve(std::min<size_t>(250'000, run.record.items.size() * names.size()));
            listing.texts.reserve(std::min<size_t>(32u << 20, TextBytes(run.record) * names.size()));
        }
        AppendItems(static_cast<uint32_t>(listing.runs.size()), run.record, listing);
        listing.runs.push_back(name);
    }
    return listing;
}

RunBytes Win32Quarantine::CheckBytes(const std::string& name) {
    RunBytes bytes;
    const LoadedRun run = IsRunName(name) ? LoadRun(quarantine_, name, limits_) : LoadedRun{};
    if (!run.exists) {
        bytes.unreadable = run.record.problems.empty() ? Text(TextId::RunGone, {name})
                                                       : run.record.problems.front();
        return bytes;
    }
    return CheckRunBytes(run.record, run.files);
}

std::vector<Destination> Win32Quarantine::Check(const std::vector<ItemRef>& items) {
    std::vector<Destination> destinations;
    Runs runs(quarantine_, limits_);
    std::map<char, std::optional<Volume>> volumes;  // asked once a call
    for (const ItemRef& ref : items) {
        Destination destination{ref, Destination::Check::Impossible, {}};
        const LoadedRun* run = runs.Find(ref.run);
        const RecordedItem* item = run ? FindItem(*run, ref.number) : nullptr;
        if (!item) {
            destination.text = NoSuchItem(ref);
        } else {
            destination.check = CheckOriginalPlace(*run, *item, volumes, destination.text);
        }
        destinations.push_back(std::move(destination));
    }
    return destinations;
}

std::vector<Outcome> Win32Quarantine::Restore(const std::vector<ItemRef>& items, const std::string& folder, bool allow) {
    std::vector<Outcome> outcomes;
    Runs runs(quarantine_, limits_);
    std::map<char, std::optional<Volume>> volumes;
    const std::optional<std::string> badFolder = folder.empty() ? std::nullopt : RefusedFolder(folder);
    for (const ItemRef& ref : items) {
        Outcome outcome{ref, false, {}};
        const LoadedRun* run = runs.Find(ref.run);
        const RecordedItem* item = run ? FindItem(*run, ref.number) : nullptr;
        const auto refuse = [&](const std::string& why) {
            outcome.text = Text(TextId::OutcomeNotRestored, {item ? ItemText(*item) : Named(ref), why});
        };
        if (!item) {
            refuse(NoSuchItem(ref));
        } else if (!folder.empty() && (item->kind == ItemKind::StartupValue || item->kind == ItemKind::Folder ||
                                       item->kind == ItemKind::ScheduledTask)) {
            refuse(Text(item->kind == ItemKind::StartupValue    ? TextId::ValueOnlyToItsPlace
                        : item->kind == ItemKind::ScheduledTask ? TextId::TaskOnlyToScheduler
                                                                : TextId::FolderNeedsNoRestore));
        } else if (!folder.empty() && badFolder) {
            refuse(Text(TextId::FolderRefused, {*badFolder}));
        } else if (!folder.empty() && !IsFolder(folder)) {
            refuse(Text(TextId::FolderMissing, {folder}));
        } else {
            std::string why;
            Destination::Check check = Destination::Check::Ready;
            if (folder.empty()) {
                check = CheckOriginalPlace(*run, *item, volumes, why);
            } else if (item->deleted || !BytesThere(*run, *item)) {
                check = Destination::Check::Impossible;
                why = Text(item->deleted ? TextId::CheckDeleted : TextId::CheckBytesMissing);
            }
            if (check != Destination::Check::Ready) {
                refuse(why);
            } else if (item->kind == ItemKind::ScheduledTask) {
                const std::string error = RegisterTaskFromXml(item->where, item->data);
                if (!error.empty()) {
                    refuse(error);
                } else {
                    outcome.done = true;
                    outcome.text = Text(TextId::RestoredTask, {item->where});
                    RecordAppender record(run->folder);
                    if (!record.Append(RestoreLine(item->number, item->where)))
                        outcome.text += Text(TextId::RestoreNotRecorded);
                }
            } else if (item->kind == ItemKind::StartupValue) {
                bool alreadyThere = false;
                const std::string error = PutValueBack(*item, alreadyThere);
                if (!error.empty()) {
                    refuse(error);
                } else {
                    outcome.done = true;
                    outcome.text = Text(TextId::OutcomeRestored, {item->where}) + (alreadyThere ? Text(TextId::ValueAlreadyThere) : "");
                    RecordAppender record(run->folder);
                    if (!record.Append(RestoreLine(item->number, item->where)))
                        outcome.text += Text(TextId::RestoreNotRecorded);
                }
            } else {
                const bool toOriginal = folder.empty();
                const std::string target = toOriginal ? item->where : PlaceInFolder(folder, item->where);
                const bool isFile = item->kind == ItemKind::File;
                // The name comes from the record: it passes the checks in the chosen folder too.
                const std::optional<std::string> badName = RefusedPath(target, '\0');
                // A file's bytes are a payload file of its own; a shortcut's, a piece of shortcuts.bin.
                const std::wstring source = run->folder + L"\\" + (isFile ? Widen(item->payload) : L"shortcuts.bin");
                // The original place is checked from its drive's root, on the recorded volume: the
                // stick's, or the one a PC file lay on.
                const std::string base = toOriginal ? target.substr(0, 3) : folder;
                const std::optional<uint32_t> volume =
                    !toOriginal                           ? std::nullopt
                    : run->letter && run->record.volume   ? std::optional(run->record.volume->serial)
                    : !run->letter                        ? item->volumeSerial
                                                          : std::nullopt;
                const PutBack put = badName ? PutBack{{}, false, Text(TextId::NameRefused, {*badName})}
                                            : PutFileBack(source, isFile ? 0 : item->offset, item->length, target,
                                                          base, volume, toOriginal);
                if (!put.error.empty()) {
                    refuse(put.error);
                } else {
                    outcome.done = true;
                    outcome.text = Text(TextId::OutcomeRestored, {put.place});
                    if (put.besideTaken) outcome.text += Text(TextId::NameTakenPutBeside, {target});
                    RecordAppender record(run->folder);
                    if (!record.Append(RestoreLine(item->number, put.place)))
                        outcome.text += Text(TextId::RestoreNotRecorded);
                    if (allow && isFile && hooks_.allow && !hooks_.allow(PayloadPath(*run, *item), item->where))
                        outcome.text += Text(TextId::AllowFailed);
                }
            }
        }
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

// Each item: its line first, then its bytes; a line whose bytes stay is taken back, so that the
// record never says gone of bytes that are there, nor there of bytes that are gone. A run left
// with nothing goes, record last, and only when its folder holds nothing but the quarantine's files.
std::vector<Outcome> Win32Quarantine::Delete(const std::vector<ItemRef>& items) {
    std::vector<Outcome> outcomes(items.size());
    std::map<std::string, std::vector<size_t>> byRun;  // the items' places in `items`, by run
    for (size_t i = 0; i < items.size(); ++i) {
        outcomes[i].ref = items[i];
        byRun[items[i].run].push_back(i);
    }
    for (const auto& [name, indexes] : byRun) {
        Runs runs(quarantine_, limits_);
        const LoadedRun* run = runs.Find(name);
        RecordAppender record(run ? run->folder : std::wstring());
        HANDLE bundle = INVALID_HANDLE_VALUE;
        std::set<int> deletedNow;
        for (const size_t index : indexes) {
            Outcome& outcome = outcomes[index];
            const RecordedItem* item = run ? FindItem(*run, outcome.ref.number) : nullptr;
            if (!item) {
                outcome.text = Text(TextId::OutcomeNotDeleted, {Named(outcome.ref), NoSuchItem(outcome.ref)});
                continue;
            }
            const std::string what = ItemText(*item);
            if (item->deleted || deletedNow.contains(item->number)) {
                outcome.done = true;
                outcome.text = Text(TextId::OutcomeAlreadyDeleted, {what});
                deletedNow.insert(item->number);
                // A payload left by a deletion cut short: it goes now.
                if (item->kind == ItemKind::File && run->files.contains(item->payload)) {
                    const std::wstring payload = run->folder + L"\\" + Widen(item->payload);
                    SetFileAttributesW(payload.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(payload.c_str());
                }
                continue;
            }
            if (!record.Append(DeleteLine(item->number))) {
                outcome.text = Text(TextId::OutcomeNotDeleted, {what, Text(TextId::NotDeletedRecordUnwritten)});
                continue;
            }
            bool gone = true;
            if (item->kind == ItemKind::File && run->files.contains(item->payload)) {
                const std::wstring payload = run->folder + L"\\" + Widen(item->payload);
                SetFileAttributesW(payload.c_str(), FILE_ATTRIBUTE_NORMAL);
                gone = DeleteFileW(payload.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
            } else if (item->kind == ItemKind::Shortcut && item->readable && BytesThere(*run, *item)) {
                if (bundle == INVALID_HANDLE_VALUE)
                    bundle = CreateFileW((run->folder + L"\\shortcuts.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                gone = bundle != INVALID_HANDLE_VALUE && ZeroPiece(bundle, item->offset, item->length.value_or(0)) &&
                       FlushFileBuffers(bundle);
            }
            if (!gone) {
                record.TakeBackLast();
                outcome.text = Text(TextId::OutcomeNotDeleted, {what, Text(TextId::NotDeletedFileStays)});
                continue;
            }
            outcome.done = true;
            outcome.text = Text(TextId::OutcomeDeleted, {what});
            deletedNow.insert(item->number);
        }
        if (bundle != INVALID_HANDLE_VALUE) CloseHandle(bundle);
        record.Close();
        if (!run) continue;
        // Folders keep no bytes: a run whose other items are all gone goes with its folder.
        const bool empty = std::all_of(run->record.items.begin(), run->record.items.end(), [&](const RecordedItem& item) {
            return item.kind == ItemKind::Folder || item.deleted || deletedNow.contains(item.number);
        });
        if (!empty) continue;
        if (!std::all_of(run->files.begin(), run->files.end(), [](const auto& file) { return IsOwnFileName(file.first); }))
            continue;  // something else lies there: the folder and its record stay
        bool removed = true;
        for (const auto& [file, size] : run->files) {
            if (file == "record.txt") continue;
            const std::wstring path = run->folder + L"\\" + Widen(file);
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            removed = (DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) && removed;
        }
        if (removed) {
            const std::wstring path = run->folder + L"\\record.txt";
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (DeleteFileW(path.c_str())) RemoveDirectoryW(run->folder.c_str());
        }
    }
    return outcomes;
}

std::vector<AllowedFile> Win32Quarantine::AllowedFiles() { return hooks_.list ? hooks_.list() : std::vector<AllowedFile>{}; }

bool Win32Quarantine::ForgetAllowedFiles() { return hooks_.forget && hooks_.forget(); }

}  // namespace zorvel::quarantine
