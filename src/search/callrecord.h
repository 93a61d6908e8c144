#pragma once

#include "core/languageblock.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QtGlobal>

/// One recording file as the search lists it, built from its name and size.
struct CallRecord {
    QString FolderPath; // always ends in "/"
    QString RecordFileName; // the name as the directory listing gives it
    QString Channel;
    QString UserNumber;
    QString DirectionCode; // "A" incoming, "B" outgoing, anything else as written
    QString DialNumber;
    QString Trk;
    QString Ext;
    QString CallTimeDigits; // field 7 without its last four characters
    QString FileType; // last three characters of the name
    QString CallTime; // "yyyy-MM-dd HH:mm:ss" from the digits as written; may be invalid
    qint32 WeightedSize = 0;
    qint32 DurationSeconds = 0;
    QString DurationText; // "HH:mm:ss", capped at "23:59:59"
    QString DirectionText;
    QString TypeText;
    LanguageBlock TextLanguage = kEnglishBase; // of DirectionText and TypeText
    bool CallTimeValid = false;
    qint64 CallTimeKey = 0; // yyyyMMddHHmmss as a number; orders like the date-time when valid
};

/// Outcome of building a record: on failure the record is empty and message says why.
struct CallRecordResult {
    enum Code { Ok, SizeUnreadable, SizeOutOfRange };
    Code code = Ok;
    QString message;
    CallRecord record;

    bool ok() const { return code == Ok; }
};

/// Builds the record of an accepted recording name found in folder (ending in "/") with the
/// file's size in bytes, its texts in language; fails when the weighted size does not fit a
/// signed 32-bit integer.
CallRecordResult BuildCallRecord(
    const QString &folder, const QString &name, qint64 sizeBytes, LanguageBlock language);

/// Refills record in place for folder + name, reusing its buffers so that a scan of millions of
/// files allocates next to nothing. On failure the record is left as it was and *message (when
/// given) says why.
CallRecordResult::Code FillCallRecord(CallRecord &record, const QString &folder,
    const QString &name, qint64 sizeBytes, LanguageBlock language, QString *message);

/// The DirectionText of an incoming or outgoing record in language.
QString DirectionTextIn(LanguageBlock language, bool incoming);
/// The TypeText of a long-distance or local record in language.
QString TypeTextIn(LanguageBlock language, bool longDistance);

/// Size weight of a file type: "TS2" 2, "TS4" 4, anything else 1 (exact, case-sensitive).
int SizeWeight(QStringView fileType);

/// "HH:mm:ss" of a duration below one day; "23:59:59" from 86,400 seconds on.
QString DurationText(qint64 seconds);

/// The grid row: ten cells joined by TAB, the last one the full path of the recording.
QString RowText(const CallRecord &record);

/// Whether the first 14 characters of digits are yyyyMMddHHmmss of a real calendar date and
/// time (years 0001-9999); gives that number as the key, which orders like the date-time.
bool ReadCallTimeKey(QStringView digits, qint64 *key);
/// ReadCallTimeKey of a name's call-time field as ASCII bytes: false when the field is too short
/// to hold the 14 digits and the four characters after them.
bool AsciiCallTimeKey(QByteArrayView field, qint64 *key);

/// The call time as a date-time, invalid when the record's call time is not a calendar date.
QDateTime CallDateTime(const CallRecord &record);

/// Weighted bytes that make one second of call.
inline constexpr int kWeightedBytesPerSecond = 8000;
