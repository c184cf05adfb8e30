#include "settings/WindowIni.h"

#include "core/Exception.h"
#include "core/Texts.h"
#include "settings/IniFile.h"

namespace zorvel::settings {
namespace {

constexpr std::string_view kTools = "tools";
constexpr std::string_view kCheck = "check";
constexpr std::string_view kLanguage = "language";
constexpr std::string_view kFiles = "files";
constexpr std::string_view kFile = "file";  // file1, file2 ...

[[noreturn]] void ThrowUnableToWrite(const WindowIniStorage& file) {
    throw Exception(Text(TextId::UnableToWrite, {file.Path()}));
}

}  // namespace

std::string WindowIniPathFor(std::string_view executablePath) {
    const size_t cut = executablePath.find_last_of("\\:");
    const std::string_view folder = cut == std::string_view::npos ? std::string_view() : executablePath.substr(0, cut + 1);
    return std::string(folder) + "window.ini";
}

StoredSettings LoadWindowIni(WindowIniStorage& file) {
    std::string bytes;
    if (file.ReadAll(bytes) != FileRead::frContents) return StoredSettings{};
    const TIniFile ini(std::move(bytes));
    StoredSettings settings;
    settings.automaticMode = ini.ReadBool(kTools, kCheck, true);
    // Every key counts, whatever its name, in the order of its line; a name given twice reads
    // the first one's value both times.
    ini.ReadSectionInOrder(kFiles, settings.filesList);
    settings.language = LanguageFromKey(ini.ReadString(kTools, kLanguage, ""));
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
    // The user's own spelling of the key stays as it is; the key comes back only where it went
    // while the program ran. With no key at all, nothing is written.
    if (settings.language && !LanguageFromKey(ini.ReadString(kTools, kLanguage, "")))
        ini.WriteString(kTools, kLanguage, KeyOfLanguage(*settings.language));
    if (!ini.Modified()) return;  // the file already says all of it
    if (!file.ReplaceAll(ini.Bytes())) ThrowUnableToWrite(file);
}

}  // namespace zorvel::settings
