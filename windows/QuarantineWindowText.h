#pragma once

// The quarantine window's words: the cells of its list, and what its boxes say.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quarantine/QuarantineService.h"

namespace zorvel::windows {

// "файл", "ярлык", "автозапуск", "папка".
std::string KindText(quarantine::ItemKind kind);
// The size as a person reads it ("512 байт", "1,5 КБ", "20 МБ"); empty for what keeps no bytes
// of its own (a start-up value, a folder).
std::string SizeText(quarantine::ItemKind kind, uint64_t bytes);
std::string SizeText(uint64_t bytes);
// Whether a row's state waits on a look at its run's bytes: a file or a shortcut the record says
// is still kept.
bool NeedsBytes(const quarantine::Item& item);
// The state column's words for the row: the record's state, unless `bytes` (its run looked at, or
// null before that) found its bytes wanting ("в карантине", "возвращён: E:\x.vbs", "повреждён:
// нет файла payload-3.bin").
// `restoredTo` is the row's text of that name.
std::string StateText(const quarantine::Item& item, std::string_view restoredTo, const quarantine::RunBytes* bytes);
// The size column: a file of an old run has its size once its run is looked at.
std::string SizeText(const quarantine::Item& item, const quarantine::RunBytes* bytes);
// The line above the list: what it shows, or what of the quarantine could not be read.
std::string ProblemsLine(const std::vector<std::string>& problems);

// The restore's question when some of the items cannot go back to their places now: which sticks
// to plug in (each text once), what cannot be restored at all, and the offer of a folder instead.
std::string NotInPlaceQuestion(const std::vector<quarantine::Destination>& notReady);
// The items that cannot be restored at all; with others that can, the question whether to
// restore those (`restorable` of them).
std::string ImpossibleText(const std::vector<quarantine::Destination>& impossible, size_t restorable);

std::string DeleteQuestion(size_t count);
std::string ForgetQuestion(size_t count);

enum class Action { Restore, Delete };
// The box after a restore or a delete: how many were done of how many, then what the outcomes say,
// the first few of them.
std::string SummaryText(Action action, const std::vector<quarantine::Outcome>& outcomes);

}  // namespace zorvel::windows
