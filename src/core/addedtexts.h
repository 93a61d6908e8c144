#pragma once

#include <QString>

/// Texts the catalogue lacks that this program shows: the player's controls, the packing and
/// archive index settings and the export, playback and index messages, each in the three
/// languages.
enum class AddedText {
    PlayerBack,
    PlayerPlay,
    PlayerPause,
    PlayerForward,
    PlayerStop,
    PlayerVolume,
    PlayerSpeed,
    PlaybackFailed, // short, for the player's time label
    PlaybackFailedDetail, // %1 the system's reason
    RecordingEmptyOrDamaged, // short, for the player's time label
    RecordingEmptyOrDamagedDetail, // %1 the recording
    PackingLabel,
    PackingRfc3551,
    PackingAal2,
    PlayerChoiceName, // the settings form's unlabelled player list, for screen readers
    OtherPlayerName, // its unlabelled path of the other player
    BrowsePlayerName, // its "..." button
    WorkbookNoProgram, // %1 the workbook's path
    WorkbookNotOpened, // %1 the workbook's path
    WorkbookOpened, // %1 the workbook's path
    TemporaryFolderMissing, // %1 the folder
    DefaultProgramFailed, // %1 the recording
    CountNotANumber, // %1 the count box's text
    WavExportRunning, // the progress panel's caption while Save as WAV runs
    WavExportWaitsForList, // Save as WAV chosen while a search or an export runs
    WavExportReplaceFiles, // %1 how many files in the target folder would be written over
    PasswordNotSaved,
    PasswordNotHashed,
    ChannelNotSaved,
    IndexFrame,
    IndexSearch,
    IndexDatabase,
    IndexNotUsed, // %1 the reason, in English
    FolderUnlistable, // %1 the folder, %2 the system's reason
    SizeUnreadable, // %1 the recording, %2 the system's reason
    SizeTooLarge, // %1 the recording
    WorkbookNotWritten, // %1 the workbook, %2 the reason
    WorkbookNotCreated, // %1 the folder, %2 the system's reason
    TargetIsFolder,
    TargetIsCharacterDevice,
    TargetIsBlockDevice,
    TargetIsPipe,
    TargetIsSocket,
    TargetIsNotRegular,
    IndexNotCreated, // %1 the file, %2 the system's reason
    IndexNotOpened, // %1 the database, %2 the driver's reason
    IndexStepFailed, // %1 the database, %2 the statement, %3 the driver's reason
    IndexBusy, // %1 the database, %2 the lock, %3 how long it was waited for
    IndexOneFolder,
    IndexRebuilt, // %1 the file, %2 the reason, %3 where the damaged file went
    IndexDamaged, // %1 the file, %2 the reason
    IndexNotMovedAside, // %1 the file, %2 where it was to go, %3 the system's reason
    IndexNotBuilt, // %1 the file or database
    IndexNotOurs, // %1 the file or database
    IndexIsLink, // %1 the file
    IndexNotRegular, // %1 the file
    IndexOtherOwner, // %1 the file
    IndexOpenToOthers, // %1 the file, %2 its mode in octal
    IndexOlderLayout, // %1 the file or database, %2 its version, %3 this program's
    IndexUnknownLayout, // %1 the file or database, %2 its version, %3 this program's
    IndexDriverLibrary, // %1 the file or database, %2 the driver's library, %3 the program's
    SearchFoundNothing, // the main window's status line
    SearchFoundNothingOnChannel, // %1 the designated channel the search is locked to
    SearchStopped,
    SearchComplete,
    GridName,
    GridCellPlace, // %1 row, %2 rows, %3 column, %4 columns
    BrowseSearchFolder,
    PlayerPosition,
    Count
};

/// One text in the three languages, as UTF-8.
struct LanguageTexts {
    const char *simplified;
    const char *traditional;
    const char *english;

    /// The text in the language block given (1000, 2000 or 3000; anything else gives English).
    QString in(int languageBase) const;
};

/// The text in the language block given (1000, 2000 or 3000; anything else gives English).
QString AddedTextIn(int languageBase, AddedText text);
