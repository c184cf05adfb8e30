#pragma once

namespace zorvel {

// What each of the program's own texts says; core/TextsRussian.cpp and core/TextsEnglish.cpp spell
// them. A text with parts marks each with {1}, {2}… in the order the code hands them over.
enum class TextId {
    // A drive the program leaves alone: the Device log's line under its arrival.
    NotCheckedNetwork,
    NotCheckedSubstituted,
    NotCheckedWindowsDisk,
    NotCheckedOpticalDisc,
    NotCheckedInternalDisk,
    NotCheckedVirtualDisk,
    NotCheckedNoDrive,

    // An entry of a stick that is not what it seems: {1} its path.
    UntouchedLink,
    UntouchedOutsideDrive,
    UntouchedUnchecked,

    // The cure's Device log lines: {1} a path, unless said otherwise.
    Quarantined,
    QuarantineFailedFileLeft,
    QuarantineRunFull,
    QuarantineDiskSpaceFloor,
    RecordUnfinished,
    UsersFileLeft,
    ShortcutLeft,
    ShortcutTooDeep,  // {1} the folders' limit, {2} the path
    // The hiding folder: {1} a count or a path.
    NamelessCameBack,
    NamelessRenamed,
    NamelessStayed,
    NamelessNoFreeName,
    NamelessFolderStays,
    NamelessUnreadable,
    NamelessMoveNotRecorded,
    NamelessMovedNotRecorded,

    // The report box's second line: {1} the count.
    QuarantineReport,

    // The drive watch.
    DriveAdded,
    DriveRemoved,
    RemovedDriveLetter,  // {1} the letter
    Reinfection,         // {1} the letter
    CheckNotDoneOnDrive,  // {1} the letter
    CheckNotDone,
    FilesFoundAndRestored,    // the report box and the Files list's summary item: {1} the count
    OneFileFoundAndRestored,  // the same for one file

    // The virus's source on the PC.
    SourceTask,              // {1} the task's path
    SourceRunValue,          // {1} hive\key, {2} the value's name
    SourceStartupFile,       // {1} the file's name
    SourceCommonStartupFile, // {1} the file's name
    QuestionRunValue,        // {1} the entry, {2} its command
    QuestionTask,            // {1} the task's path
    QuestionCommand,         // {1} a command
    QuestionStartupFile,
    QuestionCommonStartupFile,
    QuestionStartupShortcut,
    QuestionCommonStartupShortcut,
    QuestionStarts,           // {1} a path
    QuestionSettledByTask,
    QuestionSettledAtLogOn,
    QuestionFileTied,
    QuestionTaskStartsTied,
    QuestionEntryStartsTied,
    QuestionTakeRunValue,
    QuestionTakeTask,
    QuestionTakeFile,
    QuestionTakeShortcut,
    QuestionAllKept,
    QuestionManyPlaces,
    QuestionEachFileTied,
    QuestionTakeAll,
    AfterStillRunning,
    AfterNeedsAdministrator,
    SourceFoundLine,         // {1} the entry
    SourceFileTakenLine,     // {1} a path
    SourceFileLeftLine,      // {1} a path
    SourceTaskRemovedLine,   // {1} the entry
    SourceEntryRemovedLine,  // {1} the entry
    SourceEntryLeftLine,     // {1} the entry
    SourceNeedsAdministratorLine,
    SourceDeclinedLine,
    SourceLeftByRuleLine,    // {1} why, {2} the path
    LeftoverChangedLine,     // {1} a path
    SourceChangedLine,       // {1} the entry
    LeftWhereUnknown,
    LeftWindowsProgram,
    LeftInstalledProgram,
    LeftSigned,              // {1} the publisher
    PublisherWithoutName,

    // Running processes: {1} a process's command line unless said otherwise.
    QuestionProcess,
    QuestionProgram,          // {1} a path
    QuestionJustTaken,
    QuestionProcessRuns,
    QuestionStartsAtLogOn,
    QuestionStopTakeFiles,
    QuestionStop,
    QuestionStopTakeAll,
    AfterStoppedAndTaken,
    AfterStoppedFilesTaken,
    AfterStopped,
    ProcessFoundLine,
    ProcessEndedLine,
    ProcessGoneLine,
    ProcessNotEndedLine,
    ProcessChangedLine,
    ProcessDeclinedLine,
    ProcessUnreadableLine,  // {1} the program, {2} the process's number

    // The quarantine: restores, deletions and what its records say of themselves.
    StickName,
    StickWithoutLabel,
    SerialNumber,
    CheckDeleted,
    CheckBytesMissing,
    CheckFolderNeedsNoRestore,
    CheckCannotRestore,
    CheckGoesBackTo,
    CheckTaskUnreadable,
    CheckTaskPathBad,
    CheckGoesBackToScheduler,
    CheckNotToOriginal,
    CheckStickUnknown,
    CheckPlugInStick,
    CheckPlugInDisk,
    CheckDriveMissing,
    CheckDriveMissingFolderOnly,
    CheckDriveOther,
    CheckDriveNetwork,
    CheckVolumeUnknown,
    BesideNameFirst,
    BesideName,
    OutcomeRestored,
    OutcomeNotRestored,
    OutcomeDeleted,
    OutcomeNotDeleted,
    OutcomeAlreadyDeleted,
    NotDeletedRecordUnwritten,
    NotDeletedFileStays,
    ItemNamed,
    ItemIsAMove,
    NoSuchItem,
    PlaceNotRecorded,
    TooManyRuns,
    RunWithoutRecord,
    RunProblem,
    TooManyItems,
    RecordsTooLarge,
    RunGone,
    ValueOnlyToItsPlace,
    TaskOnlyToScheduler,
    FolderNeedsNoRestore,
    FolderRefused,
    FolderMissing,
    RestoredTask,
    RestoreNotRecorded,
    ValueAlreadyThere,
    NameRefused,
    NameTakenPutBeside,
    AllowFailed,
    ErrorAccessDenied,
    ErrorWriteProtected,
    ErrorDiskFull,
    ErrorNoFolderOrDrive,
    ErrorCode,
    FolderBecameLink,
    FolderLeadsOutside,
    FolderUnchecked,
    BaseMissing,
    OtherDiskInStick,
    FolderNotMade,
    QuarantinedBytesUnreadable,
    FileNotWritten,
    FileNotNamed,
    NeedsAdministratorValue,
    RegistryAccessDenied,
    RegistryKeyNotOpened,
    ValueOtherCommand,
    ValueNotWritten,
    QuarantineListTooLarge,
    ExpiredRunsLine,
    ClockJumped,  // {1} the last pass's day, {2} today
    RecordUnreadable,
    ItemRecordUnreadable,
    PayloadMissing,
    PayloadOtherSize,
    ShortcutsBinMissing,
    ShortcutsBinShort,
    RecordLineCutShort,
    RecordLineTooLong,
    RecordLineUnreadable,
    RecordLineProblem,
    RecordMoreProblems,
    RecordTooManyItems,
    RecordTooManyLines,
    RecordTooLarge,
    PathEmptyName,
    PathDots,
    NameControlCharacter,
    NameStream,
    PathForwardSlash,
    NameBadCharacter,
    NameEndsInDotOrBlank,
    NameIsDevice,
    PathTooLong,
    PathNetwork,
    PathNotFull,
    PathOtherDrive,
    PathIsRoot,
    HiveRefused,
    KeyRefused,

    // The quarantine window: its caption, columns, buttons, kinds, sizes, states and boxes.
    QuarantineCaption,
    ColumnWhen,
    ColumnWhat,
    ColumnWhere,
    ColumnSize,
    ColumnState,
    ColumnFile,
    ButtonRestore,
    ButtonRestoreTo,
    ButtonDelete,
    ButtonForget,
    AllowCheckBox,
    AllowedCaption,
    KindFile,
    KindShortcut,
    KindStartupValue,
    KindFolder,
    KindTask,
    KindMoved,
    SizeBytes,
    SizeOneByte,
    SizeKilobytes,
    SizeMegabytes,
    SizeGigabytes,
    DecimalSeparator,
    StateDamaged,
    StateMoved,
    StateFolderRemoved,
    StateKept,
    StateRestored,
    StateDeleted,
    StateRecordUnreadable,
    QuarantineAbout,
    QuarantineNotAllRead,
    QuarantineMoreProblems,
    NotInPlaceIntro,
    NotAtAll,
    NotInPlaceAsk,
    ImpossibleIntro,
    RestoreTheRest,
    DeleteQuestion,
    ForgetQuestion,
    SummaryRestored,
    SummaryDeleted,
    SummaryMore,
    BytesUncheckable,
    SelectWhatToRestore,
    PickRestoreFolder,
    NoFilesMarked,
    ForgetFailed,
    FolderPickerFailed,
    FolderNotOnDisk,

    // The prompt, the info window and the main window.
    PromptCaption,
    PromptLine,
    PromptQuestion,
    CheckButton,
    InfoCaption,
    ProgramTitle,
    DeviceListCaption,
    FilesListCaption,
    InfoButton,
    HideButton,
    AutomaticCaption,

    // The tray: its tip and menu.
    TrayTip,
    MenuInfo,
    MenuQuarantine,
    MenuQuarantineHint,
    MenuExit,
    MenuExitHint,
    QuarantineLineMark,

    // Error boxes' own texts.
    UnableToWrite,
    IconOperationError,
    UnexpectedError,
    PictureNotAnIcon,
    ResourceNotFound,
    PictureNotValid,
    TaskSchedulerMissing,
    TaskPathTaken,
    TaskAccessDenied,
    TaskRefused,

    // Start-up lists, policies and the user's own writes under system folders.
    SourceRunValuePart,
    QuestionListProgram,
    QuestionPolicyRunValue,
    QuestionTakeListProgram,
    SourceListProgramRemovedLine,
    LeftUnknownWriter,
    ListPartRefused,

    // A list's value put back, and the known bytes' limit.
    ValueNotAList,
    KnownBytesLeftOut,

    // Shortcuts in the drive's folders and unreadable shortcuts.
    UnreadableLinkLeft,
    ShortcutsInFoldersTaken,
    ShortcutNotDeleted,
    FolderWalkCut,

    Count  // how many there are: stays last
};

}  // namespace zorvel
