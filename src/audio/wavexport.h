#pragma once

#include "convertresult.h"
#include "g726codec.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class SettingsStore;

/// What became of one recording in a WAV export.
struct WavExportOutcome {
    enum Status {
        Converted, // a TS2 or TS4 recording decoded into output
        Copied, // a "wav" recording copied to output
        AlreadyPresent, // a "wav" recording whose name the folder holds already: left alone
        Skipped, // any other type is not exported
        Missing, // the recording file no longer exists
        Failed, // the conversion or the copy failed; failure says why
        EmptyOrDamaged, // a TS2 or TS4 recording of less than a second: no WAV is written
        NameTaken, // the output name holds a recording already, or an earlier one of this export
        Stopped // the export was stopped before this recording was begun
    };

    QString recording;
    QString output; // "" when skipped or missing
    Status status = Skipped;
    ConvertResult failure; // what failed and why, when Failed

    bool saved() const { return status == Converted || status == Copied; }
    /// Missing, failed, name-taken and stopped recordings are the ones the user must be told
    /// about.
    bool notSaved() const
    {
        return status == Missing || status == Failed || status == EmptyOrDamaged
            || status == NameTaken || status == Stopped;
    }
};

/// The files that stood under conversions' output names before an export began and are not
/// recordings of the list: those in `replace` are written over, those in `keep` are left and
/// told as already present. Any other file under an output name is never written over.
struct WavExportExisting {
    QSet<QString> replace;
    QSet<QString> keep;
};

/// Turns a TS2 (mode 1) or TS4 (mode 2) recording into a WAV file.
using RecordingConverter
    = std::function<ConvertResult(const QString &recording, int mode, const QString &wav)>;

/// The picked folder as the export writes into it: ending in "/".
QString WavExportFolder(const QString &picked);

/// The output path of a recording (spaces around it already removed) in folder (ending in "/"):
/// a "wav" recording keeps its file name; a TS2 or TS4 one gets its name up to and including the
/// dot of its first ".TS2" or ".TS4", then "wav"; "" for any other type.
QString WavExportTarget(const QString &recording, const QString &folder);

/// Converts each recording with the one conversion and the packing given; each WAV is written
/// under a work name of its own, so conversions side by side never share one.
RecordingConverter PackingConverter(G726Packing packing);

/// Exports one recording (spaces around it already removed) into folder (ending in "/"), over a
/// file that is there only when `existing` lets it; nameTaken says that an earlier recording of
/// this export was saved under its output name.
WavExportOutcome ExportRecordingAsWav(const QString &recording, const QString &folder,
    const RecordingConverter &convert, bool nameTaken, const WavExportExisting &existing = {});

/// The files that stand under the output names of the TS2 and TS4 recordings in folder (ending
/// in "/") before an export, each once, in the order of the recordings: what a conversion would
/// write over. Copies never replace a file, so their names are not among them.
QStringList WavExportFilesInTheWay(const QStringList &recordings, const QString &folder);

/// Exports the recordings in the order given into folder (ending in "/"). A missing recording
/// or a failed conversion or copy is recorded and the export goes on with the next one. A
/// conversion whose output name an earlier one of this export was saved as, or a file in the
/// folder holds already, is not written (NameTaken): nothing a search lists is overwritten.
/// A TS2 or TS4 recording of less than a second gives no WAV (EmptyOrDamaged).
QList<WavExportOutcome> ExportRecordingsAsWav(
    const QStringList &recordings, const QString &folder, const RecordingConverter &convert);

/// The same with the configured packing.
QList<WavExportOutcome> ExportRecordingsAsWav(
    const SettingsStore &settings, const QStringList &recordings, const QString &folder);

/// Whether every recording was saved, left alone or skipped: nothing went wrong.
bool WavExportSucceeded(const QList<WavExportOutcome> &outcomes);

/// Whether every recording was saved: only then does the window say "Save succeeds!".
bool WavExportComplete(const QList<WavExportOutcome> &outcomes);

/// The closing message of an export that was not complete, in the language block given
/// (1000, 2000 or 3000): how many were saved, then which were not, and why.
QString WavExportReport(const QList<WavExportOutcome> &outcomes, int languageBase);
