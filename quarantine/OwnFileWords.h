#pragma once

#include <string_view>

namespace zorvel::quarantine {

// The words of the quarantine's own files beside record.txt: they read the same whatever the
// program's language, so that what one language wrote the other reads.

// quarantine\first-seen.txt: its header, and the field of its last pass's line.
inline constexpr std::string_view kFirstSeenWords =
    "Когда программа впервые увидела каждую проверку карантина. Проверка хранится 90 дней от этого дня "
    "или от даты в имени её папки, от более поздней из двух. Строка «последний проход» хранит день "
    "последней очистки и время работы системы тогда (мс): скачок часов вперёд не засчитывается.\r\n";
inline constexpr std::string_view kLastPassField = "последний проход";

// The start of the name a restored file has until it takes its own.
inline constexpr std::wstring_view kRestoreTemporaryPrefix = L"~из карантина ";

}  // namespace zorvel::quarantine
