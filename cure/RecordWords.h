#pragma once

#include <string>
#include <string_view>

namespace zorvel::cure {

// What record.txt says named a file that no shortcut named, after its "ярлык " field. The record
// is the quarantine's own file: it reads the same whatever the program's language, so that a run
// kept in one language is read in the other.
inline constexpr std::string_view kKnownBytesNamedBy = "нет, те же байты, что у файла вируса в карантине";
inline constexpr std::string_view kNamelessDecorationNamedBy =
    "нет, это desktop.ini папки без имени, в которую вирус перенёс файлы диска";
inline std::string TwinNamedBy(const std::string& folderPath) {
    return "нет, копия вируса рядом со скрытой папкой " + folderPath;
}
inline std::string WormFolderNamedBy(const std::string& judgedFile) {
    return "нет, лежал в папке вируса вместе с " + judgedFile;
}
inline std::string AutorunNamedBy(const std::string& startedPath) {
    return "нет, это autorun.inf, который запускал файл вируса " + startedPath;
}

}  // namespace zorvel::cure
