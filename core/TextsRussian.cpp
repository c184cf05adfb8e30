#include <span>

#include "core/Texts.h"

namespace zorvel {
namespace {

// The Russian texts: the program's first language, spelled to the letter as it always was (its
// slips included, which users know it by).
constexpr TextEntry kRussian[] = {
    // Drives left alone and entries not touched.
    {TextId::NotCheckedNetwork, "Сетевой диск: не проверяется"},
    {TextId::NotCheckedSubstituted, "Папка, подключённая как диск: не проверяется"},
    {TextId::NotCheckedWindowsDisk, "Диск с Windows: не проверяется"},
    {TextId::NotCheckedOpticalDisc, "Диск CD/DVD: не проверяется"},
    {TextId::NotCheckedInternalDisk, "Внутренний диск компьютера: не проверяется"},
    {TextId::NotCheckedVirtualDisk, "Виртуальный диск: не проверяется"},
    {TextId::NotCheckedNoDrive, "Диск не подключён: не проверяется"},
    {TextId::UntouchedLink, ":Это ссылка, а не файл, она не тронута: {1}"},
    {TextId::UntouchedOutsideDrive, ":Ссылка ведёт за пределы диска, не тронута: {1}"},
    {TextId::UntouchedUnchecked, ":Не удалось проверить, что это место на самом диске, не тронуто: {1}"},

    // The cure.
    {TextId::Quarantined, ":Помещён в карантин: {1}"},
    {TextId::QuarantineFailedFileLeft, ":Не удалось поместить в карантин, файл оставлен на диске: {1}"},
    {TextId::QuarantineRunFull, ":Карантин этой проверки уже заполнен, файл оставлен на диске: {1}"},
    {TextId::QuarantineDiskSpaceFloor,
     ":На диске с карантином осталось бы слишком мало свободного места, файл оставлен на диске: {1}"},
    {TextId::RecordUnfinished,
     ":Не удалось дописать record.txt в карантине: байты удалённых ярлыков лежат в shortcuts.bin, но не все они описаны"},
    {TextId::UsersFileLeft, ":Файл оставлен на диске, вы отметили его как свой: {1}"},
    {TextId::ShortcutLeft, ":Не удалось сохранить ярлык в карантине, ярлык оставлен на диске: {1}"},
    {TextId::ShortcutTooDeep, ":Ярлык запускает файл глубже {1} папок, он не проверяется и оставлен на диске: {2}"},
    {TextId::NamelessCameBack, ":Из папки без имени возвращено в корень диска: {1}"},
    {TextId::NamelessRenamed, ":Имя было занято, перенесено под именем: {1}"},
    {TextId::NamelessStayed, ":Не удалось перенести из папки без имени, оставлено в ней: {1}"},
    {TextId::NamelessNoFreeName, ":Нет свободного имени в корне диска, оставлено в папке без имени: {1}"},
    {TextId::NamelessFolderStays, ":Папка без имени осталась на диске: в ней остались файлы"},
    {TextId::NamelessUnreadable, ":Папку без имени не удалось прочитать, она оставлена как есть: {1}"},
    {TextId::QuarantineReport, "Помещено в карантин файлов вируса: {1}"},

    // The drive watch.
    {TextId::DriveAdded, ":Добавлен логический диск."},
    {TextId::DriveRemoved, ":Удален логический диск."},
    {TextId::RemovedDriveLetter, "Буква диска: {1}"},
    {TextId::Reinfection, ":Этот компьютер снова заносит вирус на диск {1}:\\ (вирус работает на самом компьютере)"},
    {TextId::CheckNotDoneOnDrive, ":Проверка диска {1}:\\ не выполнена."},
    {TextId::CheckNotDone, ":Проверка не выполнена."},
    {TextId::FilesFoundAndRestored, "{1} файлов найденно и востановленно!!!"},
    {TextId::OneFileFoundAndRestored, "{1} файлов найденно и востановленно!!!"},

    // The virus's source on the PC.
    {TextId::SourceTask, "задание планировщика {1}"},
    {TextId::SourceRunValue, "{1}, параметр «{2}»"},
    {TextId::SourceStartupFile, "{1} (папка автозагрузки)"},
    {TextId::SourceCommonStartupFile, "{1} (папка автозагрузки всех пользователей)"},
    {TextId::QuestionRunValue, "Запись автозагрузки: {1}"},
    {TextId::QuestionTask, "Задание планировщика: {1}"},
    {TextId::QuestionCommand, "Команда: {1}"},
    {TextId::QuestionStartupFile, "Файл в папке автозагрузки: {1}"},
    {TextId::QuestionCommonStartupFile, "Файл в папке автозагрузки всех пользователей: {1}"},
    {TextId::QuestionStartupShortcut, "Ярлык в папке автозагрузки: {1}"},
    {TextId::QuestionCommonStartupShortcut, "Ярлык в папке автозагрузки всех пользователей: {1}"},
    {TextId::QuestionStarts, "Запускает: {1}"},
    {TextId::QuestionSettledByTask, "Похоже, вирус с флешки поселился на этом компьютере и запускается планировщиком заданий."},
    {TextId::QuestionSettledAtLogOn,
     "Похоже, вирус с флешки поселился на этом компьютере и запускается при каждом входе в систему."},
    {TextId::QuestionFileTied, "Он байт в байт совпадает с файлом, снятым с флешки в карантин."},
    {TextId::QuestionTaskStartsTied, "Оно запускает файл, байт в байт совпадающий с файлом, снятым с флешки в карантин:"},
    {TextId::QuestionEntryStartsTied, "Она запускает файл, байт в байт совпадающий с файлом, снятым с флешки в карантин:"},
    {TextId::QuestionTakeRunValue, "Убрать эту запись из автозагрузки, а файл поместить в карантин?"},
    {TextId::QuestionTakeTask, "Удалить это задание из планировщика, а файл поместить в карантин?"},
    {TextId::QuestionTakeFile, "Поместить этот файл в карантин?"},
    {TextId::QuestionTakeShortcut, "Убрать этот ярлык из автозагрузки, а файл поместить в карантин?"},
    {TextId::QuestionAllKept, "Всё снятое сохранится в карантине, и его можно будет вернуть."},
    {TextId::QuestionManyPlaces,
     "Похоже, вирус с флешки поселился на этом компьютере и запускается при каждом входе в систему сразу из "
     "нескольких мест:"},
    {TextId::QuestionEachFileTied, "Каждый из этих файлов байт в байт совпадает с файлом, снятым с флешки в карантин."},
    {TextId::QuestionTakeAll, "Убрать всё это из автозагрузки, а файлы поместить в карантин?"},
    {TextId::AfterStillRunning,
     "Вирус убран из автозагрузки, но он ещё работает на этом компьютере и может снова заразить флешку, пока вы не "
     "выйдете из системы или не перезагрузите компьютер. Выйдите из системы или перезагрузите компьютер сейчас."},
    {TextId::AfterNeedsAdministrator,
     "Запись автозагрузки для всех пользователей оставлена на месте: убрать её может только администратор компьютера."},
    {TextId::SourceFoundLine, ":Источник вируса на компьютере: {1}"},
    {TextId::SourceFileTakenLine, ":Помещён в карантин с компьютера: {1}"},
    {TextId::SourceFileLeftLine, ":Не удалось поместить в карантин, файл оставлен на компьютере: {1}"},
    {TextId::SourceTaskRemovedLine, ":Удалено {1}"},
    {TextId::SourceEntryRemovedLine, ":Убрано из автозагрузки: {1}"},
    {TextId::SourceEntryLeftLine, ":Не удалось убрать из автозагрузки, запись оставлена: {1}"},
    {TextId::SourceNeedsAdministratorLine, ":Источник вируса оставлен, убрать его может только администратор: {1}"},
    {TextId::SourceDeclinedLine, ":Источник вируса оставлен по вашему решению: {1}"},
    {TextId::SourceLeftByRuleLine, ":Совпадает с файлом из карантина, но не тронут ({1}): {2}"},
    {TextId::LeftoverChangedLine, ":Файл остановленного процесса изменился и оставлен на компьютере: {1}"},
    {TextId::SourceChangedLine, ":Запись автозагрузки изменилась, пока шёл вопрос, и оставлена: {1}"},
    {TextId::LeftWhereUnknown, "не удалось узнать, где он лежит"},
    {TextId::LeftWindowsProgram, "программа Windows"},
    {TextId::LeftInstalledProgram, "установленная программа"},
    {TextId::LeftSigned, "подписан издателем «{1}»"},
    {TextId::PublisherWithoutName, "без имени"},
    {TextId::QuestionProcess, "Процесс: {1}"},
    {TextId::QuestionProgram, "Программа: {1}"},
    {TextId::QuestionJustTaken, "(этот файл только что снят с флешки в карантин)"},
    {TextId::QuestionProcessRuns,
     "Похоже, вирус с флешки работает на этом компьютере прямо сейчас и может снова заразить каждую вставленную флешку."},
    {TextId::QuestionStartsAtLogOn, "Он запускается при каждом входе в систему:"},
    {TextId::QuestionStopTakeFiles,
     "Остановить вирус, а его файлы поместить в карантин? Другие программы и их окна останутся как есть, а файлы "
     "можно будет вернуть из карантина."},
    {TextId::QuestionStop, "Остановить вирус? Другие программы и их окна останутся как есть."},
    {TextId::QuestionStopTakeAll, "Остановить вирус, убрать его из автозагрузки, а файлы поместить в карантин?"},
    {TextId::AfterStoppedAndTaken, "Вирус остановлен и убран из автозагрузки, его файлы помещены в карантин."},
    {TextId::AfterStoppedFilesTaken, "Вирус остановлен, его файлы помещены в карантин."},
    {TextId::AfterStopped, "Вирус остановлен."},
    {TextId::ProcessFoundLine, ":Процесс вируса на компьютере: {1}"},
    {TextId::ProcessEndedLine, ":Остановлен процесс вируса: {1}"},
    {TextId::ProcessGoneLine, ":Процесс вируса завершился сам, пока шёл вопрос: {1}"},
    {TextId::ProcessNotEndedLine, ":Не удалось остановить процесс вируса: {1}"},
    {TextId::ProcessChangedLine, ":Процесс изменился, пока шёл вопрос, и оставлен: {1}"},
    {TextId::ProcessDeclinedLine, ":Процесс вируса оставлен по вашему решению: {1}"},
    {TextId::ProcessUnreadableLine, ":Процесс не удалось прочитать, он пропущен: {1} (№ {2})"},
};

}  // namespace

std::span<const TextEntry> RussianTexts() { return kRussian; }

}  // namespace zorvel
