#pragma once

#include "core/languageblock.h"

#include <QByteArrayView>
#include <QtGlobal>

struct CallRecord;

/// The compact form in which the row store keeps a found recording: a tag byte, the language of
/// its texts, its weighted size and the raw bytes of its path. Every field of the call record is
/// read back from these when a cell is shown, sorted, printed or exported, so a row costs little
/// more than its path and a name may hold any byte but NUL and "/".
namespace RecordRow {

inline constexpr char kTag = '\x01';
inline constexpr qsizetype kHeaderBytes = 6;

/// Bytes that Write() puts down for a path of pathBytes bytes.
inline qsizetype EncodedSize(qsizetype pathBytes)
{
    return kHeaderBytes + pathBytes;
}
/// Writes the row of record, found at rawPath, at out (EncodedSize() bytes).
void Write(char *out, const CallRecord &record, QByteArrayView rawPath);
/// The same from what the row keeps of a record: its weighted size, the language base of its
/// texts, and its path as folder (ending in "/") and name.
void Write(char *out, qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder,
    QByteArrayView name);

bool IsRecord(QByteArrayView row);
QByteArrayView Path(QByteArrayView row);
/// The file name: the path after its last "/".
QByteArrayView Name(QByteArrayView row);
qint32 WeightedSize(QByteArrayView row);
/// Language base (1000, 2000 or 3000) of the direction and type texts.
LanguageBlock TextLanguage(QByteArrayView row);

/// Fills record with the row's call record, its texts in the row's language; record's buffers
/// are reused, as the search reuses them.
void Read(QByteArrayView row, CallRecord &record);

/// The raw bytes of the name's fields (0 channel, 1 user number, 2 direction code, 3 dial number,
/// 4 TRK, 5 EXT) cut at "-" as the search cuts the decoded name, and 6 the rest (the call time).
struct NameFields {
    enum Field { Channel, UserNumber, DirectionCode, DialNumber, Trk, Ext, CallTime, Count };
    QByteArrayView field[Count];
};
NameFields SplitName(QByteArrayView row);
/// The same for a file name's raw bytes.
NameFields SplitNameBytes(QByteArrayView name);

/// The record's CallTime text as UTF-8 in *out, when it can be made from the raw name (an ASCII
/// call-time field); false otherwise (read the record then).
bool CallTimeUtf8(const NameFields &fields, QByteArray *out);
/// The record's DurationText as UTF-8 in *out.
void DurationUtf8(QByteArrayView row, QByteArray *out);

/// The most bytes WriteCallTime() and WriteDuration() put down.
inline constexpr qsizetype kMostCallTimeBytes = 19; // "yyyy-MM-dd HH:mm:ss"
inline constexpr qsizetype kDurationBytes = 8; // "HH:mm:ss"
/// Writes CallTimeUtf8() at out and returns its end; the call-time field must be ASCII.
char *WriteCallTime(const NameFields &fields, char *out);
/// Writes DurationUtf8() at out and returns its end.
char *WriteDuration(QByteArrayView row, char *out);
/// Whether the direction code is "A", which the record shows as incoming.
bool IsIncoming(const NameFields &fields);
/// Whether the dial number starts with "0", which the record shows as long distance.
bool IsLongDistance(const NameFields &fields);

} // namespace RecordRow
