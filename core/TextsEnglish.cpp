#include <span>

#include "core/Texts.h"

namespace zorvel {
namespace {

// The English texts, for every Windows that is not Russian: plain and short.
constexpr TextEntry kEnglish[] = {
    // Drives left alone and entries not touched.
    {TextId::NotCheckedNetwork, "Network drive: not checked"},
    {TextId::NotCheckedSubstituted, "Folder mapped as a drive: not checked"},
    {TextId::NotCheckedWindowsDisk, "Windows disk: not checked"},
    {TextId::NotCheckedOpticalDisc, "CD/DVD drive: not checked"},
    {TextId::NotCheckedInternalDisk, "Internal disk: not checked"},
    {TextId::NotCheckedVirtualDisk, "Virtual disk: not checked"},
    {TextId::NotCheckedNoDrive, "No drive connected: not checked"},
    {TextId::UntouchedLink, ":This is a link, not a file; left untouched: {1}"},
    {TextId::UntouchedOutsideDrive, ":The link leads outside the drive; left untouched: {1}"},
    {TextId::UntouchedUnchecked, ":Could not check that this is on the drive itself; left untouched: {1}"},

    // The cure.
    {TextId::Quarantined, ":Quarantined: {1}"},
    {TextId::QuarantineFailedFileLeft, ":Could not quarantine; file left on the drive: {1}"},
    {TextId::QuarantineRunFull, ":This check's quarantine is full; file left on the drive: {1}"},
    {TextId::QuarantineDiskSpaceFloor,
     ":The quarantine's disk would be left with too little free space; file left on the drive: {1}"},
    {TextId::RecordUnfinished,
     ":Could not finish record.txt in the quarantine: shortcuts.bin holds the deleted shortcuts' bytes, but not all "
     "of them are described"},
    {TextId::UsersFileLeft, ":File left on the drive, you marked it as yours: {1}"},
    {TextId::ShortcutLeft, ":Could not keep the shortcut in the quarantine; shortcut left on the drive: {1}"},
    {TextId::ShortcutTooDeep, ":A shortcut starts a file more than {1} folders deep; not checked, left on the drive: {2}"},
    {TextId::NamelessCameBack, ":Moved back to the drive's root from the nameless folder: {1}"},
    {TextId::NamelessRenamed, ":The name was taken; moved as: {1}"},
    {TextId::NamelessStayed, ":Could not move out of the nameless folder; left in it: {1}"},
    {TextId::NamelessNoFreeName, ":No free name in the drive's root; left in the nameless folder: {1}"},
    {TextId::NamelessFolderStays, ":The nameless folder stays on the drive: files are left in it"},
    {TextId::NamelessUnreadable, ":Could not read the nameless folder; left as it is: {1}"},
    {TextId::QuarantineReport, "Virus files quarantined: {1}"},

    // The drive watch.
    {TextId::DriveAdded, ":Logical drive added."},
    {TextId::DriveRemoved, ":Logical drive removed."},
    {TextId::RemovedDriveLetter, "Drive letter: {1}"},
    {TextId::Reinfection, ":This PC is putting the virus back on drive {1}:\\ (the virus runs on the PC itself)"},
    {TextId::CheckNotDoneOnDrive, ":Drive {1}:\\ was not checked."},
    {TextId::CheckNotDone, ":The drive was not checked."},
    {TextId::FilesFoundAndRestored, "{1} files found and restored"},
    {TextId::OneFileFoundAndRestored, "{1} file found and restored"},

    // The virus's source on the PC.
    {TextId::SourceTask, "scheduled task {1}"},
    {TextId::SourceRunValue, "{1}, value \"{2}\""},
    {TextId::SourceStartupFile, "{1} (Startup folder)"},
    {TextId::SourceCommonStartupFile, "{1} (all users' Startup folder)"},
    {TextId::QuestionRunValue, "Start-up entry: {1}"},
    {TextId::QuestionTask, "Scheduled task: {1}"},
    {TextId::QuestionCommand, "Command: {1}"},
    {TextId::QuestionStartupFile, "File in the Startup folder: {1}"},
    {TextId::QuestionCommonStartupFile, "File in all users' Startup folder: {1}"},
    {TextId::QuestionStartupShortcut, "Shortcut in the Startup folder: {1}"},
    {TextId::QuestionCommonStartupShortcut, "Shortcut in all users' Startup folder: {1}"},
    {TextId::QuestionStarts, "Starts: {1}"},
    {TextId::QuestionSettledByTask, "The virus from the flash drive seems to have settled on this PC; the Task Scheduler starts it."},
    {TextId::QuestionSettledAtLogOn, "The virus from the flash drive seems to have settled on this PC; it starts at every log-on."},
    {TextId::QuestionFileTied, "It is byte for byte a file taken off the flash drive into the quarantine."},
    {TextId::QuestionTaskStartsTied, "It starts a file that is byte for byte a file taken off the flash drive into the quarantine:"},
    {TextId::QuestionEntryStartsTied, "It starts a file that is byte for byte a file taken off the flash drive into the quarantine:"},
    {TextId::QuestionTakeRunValue, "Remove this entry from start-up and quarantine the file?"},
    {TextId::QuestionTakeTask, "Delete this task from the Task Scheduler and quarantine the file?"},
    {TextId::QuestionTakeFile, "Quarantine this file?"},
    {TextId::QuestionTakeShortcut, "Remove this shortcut from start-up and quarantine the file?"},
    {TextId::QuestionAllKept, "Everything taken is kept in the quarantine and can be put back."},
    {TextId::QuestionManyPlaces,
     "The virus from the flash drive seems to have settled on this PC; it starts at every log-on from several places:"},
    {TextId::QuestionEachFileTied, "Each of these files is byte for byte a file taken off the flash drive into the quarantine."},
    {TextId::QuestionTakeAll, "Remove all this from start-up and quarantine the files?"},
    {TextId::AfterStillRunning,
     "The virus is removed from start-up, but it still runs on this PC and can infect a flash drive again until you "
     "sign out or restart. Sign out or restart the PC now."},
    {TextId::AfterNeedsAdministrator,
     "The start-up entry for all users is left in place: only an administrator of this PC can remove it."},
    {TextId::SourceFoundLine, ":Virus source on this PC: {1}"},
    {TextId::SourceFileTakenLine, ":Quarantined from this PC: {1}"},
    {TextId::SourceFileLeftLine, ":Could not quarantine; file left on this PC: {1}"},
    {TextId::SourceTaskRemovedLine, ":Deleted {1}"},
    {TextId::SourceEntryRemovedLine, ":Removed from start-up: {1}"},
    {TextId::SourceEntryLeftLine, ":Could not remove from start-up; entry left: {1}"},
    {TextId::SourceNeedsAdministratorLine, ":Virus source left; only an administrator can remove it: {1}"},
    {TextId::SourceDeclinedLine, ":Virus source left, as you chose: {1}"},
    {TextId::SourceLeftByRuleLine, ":Same bytes as a quarantined file, but left alone ({1}): {2}"},
    {TextId::LeftoverChangedLine, ":The stopped process's file changed; left on this PC: {1}"},
    {TextId::SourceChangedLine, ":The start-up entry changed during the question; left: {1}"},
    {TextId::LeftWhereUnknown, "could not find out where it lies"},
    {TextId::LeftWindowsProgram, "a Windows program"},
    {TextId::LeftInstalledProgram, "an installed program"},
    {TextId::LeftSigned, "signed by \"{1}\""},
    {TextId::PublisherWithoutName, "no name"},
    {TextId::QuestionProcess, "Process: {1}"},
    {TextId::QuestionProgram, "Program: {1}"},
    {TextId::QuestionJustTaken, "(this file was just taken off the flash drive into the quarantine)"},
    {TextId::QuestionProcessRuns,
     "The virus from the flash drive seems to be running on this PC right now and can infect every flash drive plugged in."},
    {TextId::QuestionStartsAtLogOn, "It starts at every log-on:"},
    {TextId::QuestionStopTakeFiles,
     "Stop the virus and quarantine its files? Other programs and their windows stay as they are, and the files can "
     "be put back from the quarantine."},
    {TextId::QuestionStop, "Stop the virus? Other programs and their windows stay as they are."},
    {TextId::QuestionStopTakeAll, "Stop the virus, remove it from start-up and quarantine its files?"},
    {TextId::AfterStoppedAndTaken, "The virus is stopped and removed from start-up; its files are quarantined."},
    {TextId::AfterStoppedFilesTaken, "The virus is stopped; its files are quarantined."},
    {TextId::AfterStopped, "The virus is stopped."},
    {TextId::ProcessFoundLine, ":Virus process on this PC: {1}"},
    {TextId::ProcessEndedLine, ":Virus process stopped: {1}"},
    {TextId::ProcessGoneLine, ":The virus process ended by itself during the question: {1}"},
    {TextId::ProcessNotEndedLine, ":Could not stop the virus process: {1}"},
    {TextId::ProcessChangedLine, ":The process changed during the question; left: {1}"},
    {TextId::ProcessDeclinedLine, ":Virus process left, as you chose: {1}"},
    {TextId::ProcessUnreadableLine, ":Could not read the process; skipped: {1} (no. {2})"},
};

}  // namespace

std::span<const TextEntry> EnglishTexts() { return kEnglish; }

}  // namespace zorvel
