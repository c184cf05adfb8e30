#include "settings/WindowIni.h"

#include <algorithm>

#include "core/Exception.h"
#include "settings/IniFile.h"

namespace zorvel::settings {
namespace {

constexpr std::string_view kTools = "tools";
constexpr std::string_view kCheck = "check";
constexpr std::string_view kFiles = "files";
constexpr std::string_view kFile = "file";  // file1, file2 ...

[[noreturn]] void ThrowUnableToWrite(const WindowIniStorage& file) {
    throw Exception("Unable to write to " + file.Path());
}

}  // namespace

std::string WindowIniPathFor(std::string_view executablePath) {
    const size_t cut = executablePath.find_last_of("\\:");
    const std::string_view folder = cut == std::string_view::npos ? std::string_view() : executablePath.substr(0, cut + 1);
    return std::string(folder) + "window.ini";
}

StoredSettings LoadWindowIni(WindowIniStorage& file) {
    // Every key counts, whatever its name, in the order of its line (ReadSection, then
    // ReadString of each name); a name given twice reads the first one's value both times.
    // Read in pieces, a long list never stands in memory twice, once as the file's bytes.
    StoredSettings settings;
    TIniPieceReader reader(kTools, kCheck, kFiles, settings.filesList);
    bool sized = false;
    uint64_t size = 0;
    const FileRead read = file.ReadWith(size, [&](std::string_view piece) {
        if (!sized) {
            // Room for the list at once, by its lines' usual length at least: growing step by
            // step would touch twice the memory. Untouched room costs next to nothing.
            settings.filesList.reserve(static_cast<size_t>(std::min<uint64_t>(size / 24, uint64_t{1} << 20)));
            sized = true;
        }
        return reader.Take(piece);
    });
    if (read != FileRead::frContents) return StoredSettings{};
    if (reader.Finish()) {
        settings.automaticMode = reader.ReadBool(true);
        return settings;
    }

    // Names that only an index tells apart: the file is read again, whole.
    std::string bytes;
    if (file.ReadAll(bytes) != FileRead::frContents) return StoredSettings{};
    const TIniFile ini(std::move(bytes));
    settings.filesList.clear();
    settings.automaticMode = ini.ReadBool(kTools, kCheck, true);
    ini.ReadSectionInOrder(kFiles, settings.filesList);
    return settings;
}

void SaveWindowIni(WindowIniStorage& file, const StoredSettings& settings) {
    std::string bytes;
    // Replacing a file that could not be read would drop every key the save does not write.
    const FileRead read = file.ReadAll(bytes);
    if (read == FileRead::frRefused) ThrowUnableToWrite(file);
    if (read == FileRead::frMissing) bytes.clear();
    TIniFile ini(std::move(bytes));

    ini.WriteBool(kTools, kCheck, settings.automaticMode);
    ini.WriteNumbered(kFiles, kFile, settings.filesList);
    if (!ini.Modified()) return;  // the file already says all of it
    // Streamed into place: a long list never stands in memory a second time as one block.
    if (!file.ReplaceWith([&](const ByteSink& sink) { return ini.WriteBytes(sink); })) ThrowUnableToWrite(file);
}

}  // namespace zorvel::settings
