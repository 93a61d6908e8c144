#include "index/folderrecordings.h"

#include "core/asciitext.h"
#include "search/callrecord.h"
#include "search/recordrow.h"

#include <QFile>
#include <QString>

namespace {

using NameField = RecordRow::NameFields::Field;

} // namespace

void FolderRecordings::add(QByteArrayView name, qint64 size, bool mayGrow)
{
    Row row;
    row.size = size;
    row.mayGrow = mayGrow;
    row.name = append(name);
    if (IsAscii(name))
        fillFromAsciiName(row, text(row.name));
    else
        fillFromDecodedName(row, name);
    m_rows.push_back(row);
}

FolderRecordings::Span FolderRecordings::append(QByteArrayView bytes)
{
    const Span span { quint32(m_text.size()), quint32(bytes.size()) };
    m_text.append(bytes);
    return span;
}

// An ASCII name's fields are its own bytes, cut as the walk cuts the decoded name.
void FolderRecordings::fillFromAsciiName(Row &row, QByteArrayView name) const
{
    static constexpr NameField kCut[FieldCount] = { NameField::Channel, NameField::UserNumber,
        NameField::Ext, NameField::Trk, NameField::DialNumber };
    const RecordRow::NameFields cut = RecordRow::SplitNameBytes(name);
    for (int field = 0; field < FieldCount; ++field) {
        const QByteArrayView piece = cut.field[kCut[field]];
        row.fields[field]
            = { row.name.offset + quint32(piece.data() - name.data()), quint32(piece.size()) };
    }
    row.hasCallTime = AsciiCallTimeKey(cut.field[NameField::CallTime], &row.callTime);
    if (!row.hasCallTime)
        row.callTime = 0;
}

// Any other name is decoded and cut by the walk's own record parser.
void FolderRecordings::fillFromDecodedName(Row &row, QByteArrayView name)
{
    thread_local CallRecord record;
    // A size of zero always makes a record; the real size is checked when a search reads it.
    FillCallRecord(
        record, QString(), QFile::decodeName(name.toByteArray()), 0, kEnglishBase, nullptr);
    const QString *const texts[FieldCount]
        = { &record.Channel, &record.UserNumber, &record.Ext, &record.Trk, &record.DialNumber };
    for (int field = 0; field < FieldCount; ++field)
        row.fields[field] = append(texts[field]->toUtf8());
    row.hasCallTime = record.CallTimeValid;
    row.callTime = record.CallTimeKey;
}
