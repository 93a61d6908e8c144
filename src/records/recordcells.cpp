#include "records/recordcells.h"

#include "core/asciitext.h"
#include "core/pathtext.h"
#include "records/gridrowcodec.h"
#include "records/recordcolumns.h"
#include "search/callrecord.h"
#include "search/printedfield.h"
#include "search/recordrow.h"

#include <array>
#include <cstring>
#include <map>

namespace RecordCells {

namespace {

using namespace RecordColumns;

const QString &RecordField(const CallRecord &record, int column)
{
    const QString *const fields[Count - 1] = { &record.Channel, &record.UserNumber,
        &record.CallTime, &record.DurationText, &record.DialNumber, &record.DirectionText,
        &record.Trk, &record.Ext, &record.TypeText };
    return *fields[column];
}

using NameFields = RecordRow::NameFields;

// The name field a column shows; only for the columns that show one.
NameFields::Field NameFieldOf(int column)
{
    switch (column) {
    case Channel:
        return NameFields::Channel;
    case UserNumber:
        return NameFields::UserNumber;
    case DialNumber:
        return NameFields::DialNumber;
    case Trk:
        return NameFields::Trk;
    default:
        return NameFields::Ext;
    }
}

// Raw bytes are shown as they are only when they are valid UTF-8.
QByteArrayView Shown(QByteArrayView raw, QByteArray *scratch)
{
    if (IsAscii(raw) || raw.isValidUtf8())
        return raw;
    *scratch = QString::fromUtf8(raw).toUtf8();
    return *scratch;
}

QString RecordText(QByteArrayView row, int column);

// The UTF-8 of the four texts that depend on the language only; they never move once made.
QByteArrayView LanguageText(QByteArrayView row, const NameFields &fields, int column)
{
    thread_local std::map<LanguageBlock, std::array<QByteArray, 4>> made;
    const LanguageBlock language = RecordRow::TextLanguage(row);
    auto found = made.find(language);
    if (found == made.end()) {
        found = made.emplace(language,
                        std::array<QByteArray, 4> { DirectionTextIn(language, false).toUtf8(),
                            DirectionTextIn(language, true).toUtf8(),
                            TypeTextIn(language, false).toUtf8(),
                            TypeTextIn(language, true).toUtf8() })
                    .first;
    }
    if (column == Direction)
        return found->second[RecordRow::IsIncoming(fields) ? 1 : 0];
    return found->second[RecordRow::IsLongDistance(fields) ? 3 : 2];
}

// The UTF-8 of a found row's cell made straight from the row; null when the record must be read.
QByteArrayView RecordUtf8(
    QByteArrayView row, const NameFields &fields, int column, QByteArray *scratch)
{
    switch (column) {
    case RecordFile:
        return Shown(RecordRow::Path(row), scratch);
    case CallTime:
        return RecordRow::CallTimeUtf8(fields, scratch) ? QByteArrayView(*scratch)
                                                        : QByteArrayView();
    case Duration:
        RecordRow::DurationUtf8(row, scratch);
        return *scratch;
    case Direction:
    case Type:
        return LanguageText(row, fields, column);
    default:
        return Shown(fields.field[NameFieldOf(column)], scratch);
    }
}

// The UTF-8 of a found row's cell, reading the record when the row alone does not give it.
QByteArrayView RecordUtf8OrText(
    QByteArrayView row, const NameFields &fields, int column, QByteArray *scratch)
{
    const QByteArrayView made = RecordUtf8(row, fields, column, scratch);
    if (made.data())
        return made;
    *scratch = RecordText(row, column).toUtf8();
    return *scratch;
}

QString RecordText(QByteArrayView row, int column)
{
    // Painting asks for one cell at a time; reading the record again is cheap next to drawing.
    thread_local CallRecord record;
    RecordRow::Read(row, record);
    if (column == RecordFile)
        return record.FolderPath + record.RecordFileName;
    return RecordField(record, column);
}

char *WriteField(char *out, QByteArrayView field)
{
    std::memcpy(out, field.data(), size_t(field.size()));
    return out + field.size();
}

// A found row whose path is printable ASCII without a backslash is printed from its name fields
// as they are; only the language texts may need escaping. False, with nothing written, otherwise.
bool AppendPlainPrintedRow(QByteArray &out, QByteArrayView row)
{
    const QByteArrayView path = RecordRow::Path(row);
    if (!IsPlainPrintedField(path))
        return false;
    const NameFields fields = RecordRow::SplitName(row);
    const QByteArrayView direction = LanguageText(row, fields, Direction);
    const QByteArrayView type = LanguageText(row, fields, Type);
    // The name fields lie within the path, so it bounds them all.
    const qsizetype room = 2 * path.size() + RecordRow::kMostCallTimeBytes
        + RecordRow::kDurationBytes + (direction.size() + type.size()) * kMostEscapedBytesPerByte
        + Count;
    const qsizetype start = out.size();
    out.resize(start + room);
    char *at = out.data() + start;
    at = WriteField(at, fields.field[NameFields::Channel]);
    *at++ = '\t';
    at = WriteField(at, fields.field[NameFields::UserNumber]);
    *at++ = '\t';
    at = RecordRow::WriteCallTime(fields, at);
    *at++ = '\t';
    at = RecordRow::WriteDuration(row, at);
    *at++ = '\t';
    at = WriteField(at, fields.field[NameFields::DialNumber]);
    *at++ = '\t';
    at = WriteEscapedField(at, direction);
    *at++ = '\t';
    at = WriteField(at, fields.field[NameFields::Trk]);
    *at++ = '\t';
    at = WriteField(at, fields.field[NameFields::Ext]);
    *at++ = '\t';
    at = WriteEscapedField(at, type);
    *at++ = '\t';
    at = WriteField(at, path);
    out.resize(at - out.constData());
    return true;
}

} // namespace

QString Text(QByteArrayView row, int column)
{
    if (!IsColumn(column) || row.isEmpty())
        return QString();
    if (RecordRow::IsRecord(row))
        return RecordText(row, column);
    if (GridRowCodec::IsCells(row))
        return GridRowCodec::CellText(row, column);
    return QString();
}

QString RowText(QByteArrayView row)
{
    if (row.isEmpty())
        return QString();
    QString text;
    for (int column = 0; column < Count; ++column) {
        if (column > 0)
            text += QLatin1Char('\t');
        text += Text(row, column);
    }
    return text;
}

QByteArrayView Utf8(QByteArrayView row, int column, QByteArray *scratch)
{
    if (RecordRow::IsRecord(row)) {
        if (column == RecordFile)
            return Shown(RecordRow::Path(row), scratch); // no need to cut the name
        return RecordUtf8OrText(row, RecordRow::SplitName(row), column, scratch);
    } else if (GridRowCodec::IsCells(row) && !GridRowCodec::IsWide(row)) {
        return GridRowCodec::CellBytes(row, column);
    } else if (row.isEmpty()) {
        return QByteArrayView();
    }
    *scratch = Text(row, column).toUtf8();
    return *scratch;
}

void AppendPrintedRow(QByteArray &out, QByteArrayView row)
{
    if (RecordRow::IsRecord(row) && AppendPlainPrintedRow(out, row))
        return;
    // Every cell is made first, so that the row goes out in one piece of the buffer.
    thread_local std::array<QByteArray, Count> scratch;
    std::array<QByteArrayView, Count> cells;
    const bool found = RecordRow::IsRecord(row);
    // The name is cut once for all the cells of the row.
    const NameFields fields = found ? RecordRow::SplitName(row) : NameFields();
    qsizetype room = Count; // the TABs and one spare
    for (int column = 0; column < Count; ++column) {
        if (column == RecordFile)
            cells[column] = found ? RecordRow::Path(row) : (scratch[column] = PathBytes(row));
        else if (found)
            cells[column] = RecordUtf8OrText(row, fields, column, &scratch[column]);
        else
            cells[column] = Utf8(row, column, &scratch[column]);
        room += cells[column].size() * kMostEscapedBytesPerByte;
    }
    const qsizetype start = out.size();
    out.resize(start + room);
    char *at = out.data() + start;
    for (int column = 0; column < Count; ++column) {
        if (column > 0)
            *at++ = '\t';
        at = WriteEscapedField(at, cells[column]);
    }
    out.resize(at - out.constData());
}

QByteArray PathBytes(QByteArrayView row)
{
    if (RecordRow::IsRecord(row))
        return RecordRow::Path(row).toByteArray();
    if (GridRowCodec::IsCells(row))
        return PathText::ToBytes(GridRowCodec::CellText(row, RecordFile));
    return QByteArray();
}

} // namespace RecordCells
