#pragma once

#include "fuzzinput.h"

#include "search/callrecord.h"
#include "search/recordname.h"
#include "search/searchcriteria.h"

#include <QFile>
#include <QStringList>

// Recording-name acceptance, record building (fresh and refilled in place), the row text and the
// criteria match on an arbitrary name, size and conditions. Each check gives the invariant that
// an input broke, or nullptr.
namespace RecordNameChecks {

inline const char *CheckFields(const CallRecord &record, const QString &name)
{
    const QString head = QStringList { record.Channel, record.UserNumber, record.DirectionCode,
        record.DialNumber, record.Trk, record.Ext }
                             .join(u'-');
    if (!name.startsWith(head + u'-'))
        return "the six fields rebuild the name's head";
    const QString field7 = name.mid(head.size() + 1);
    if (!field7.startsWith(record.CallTimeDigits))
        return "call-time digits start field 7";
    if (record.CallTimeDigits.size() != qMax<qsizetype>(0, field7.size() - 4))
        return "field 7 loses exactly its last four characters";
    if (record.FileType != name.right(3))
        return "file type is the last three characters";
    return nullptr;
}

inline const char *CheckRecord(const CallRecord &record, const QString &folder, const QString &name)
{
    if (record.FolderPath != folder || record.RecordFileName != name)
        return "path kept";
    if (record.DurationText.size() != 8)
        return "duration is HH:mm:ss";
    if (record.DurationSeconds < 0 || record.WeightedSize < 0)
        return "sizes are not negative";
    if (record.CallTimeValid && !CallDateTime(record).isValid())
        return "a valid call time gives a date-time";
    const QString row = RowText(record);
    if (!row.endsWith(folder + name) || row.count(u'\t') < 9)
        return "the row has ten cells and ends in the full path";
    return CheckFields(record, name);
}

inline const char *CheckRefill(
    const CallRecord &built, const QString &folder, const QString &name, qint64 sizeBytes)
{
    static CallRecord reused; // refilled across inputs, as a scan refills one record
    QString message;
    if (FillCallRecord(reused, folder, name, sizeBytes, kEnglishBase, &message)
        != CallRecordResult::Ok)
        return "refill accepts what build accepts";
    if (RowText(reused) != RowText(built) || reused.CallTimeKey != built.CallTimeKey
        || reused.CallTimeValid != built.CallTimeValid || reused.WeightedSize != built.WeightedSize)
        return "a refilled record equals a fresh one";
    return nullptr;
}

/// Input: language byte, size (8 bytes), slot count byte, that many criteria fields, the folder
/// field, then the name.
inline const char *CheckInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    input.byte(); // once the language; kept so that stored inputs keep their meaning
    const quint64 raw = input.number();
    const qint64 sizeBytes = (raw & 1) ? qint64(raw >> 1) : qint64(raw >> 34);
    SearchCriteria criteria;
    const int slotCount = input.byte() % (SearchCriteria::SlotCount + 1);
    for (int slot = 0; slot < slotCount; ++slot)
        criteria[slot] = QFile::decodeName(input.field());
    const QString folder = QFile::decodeName(input.field()) + u'/';
    const QString name = QFile::decodeName(input.rest());

    const bool accepted = IsRecordingName(name);
    if (accepted
        != (name.size() >= kMinimumRecordNameLength && CountChar(QStringLiteral("-"), name) == 6))
        return "acceptance is length and six hyphens";
    if (!accepted)
        return nullptr;
    const CallRecordResult built = BuildCallRecord(folder, name, sizeBytes, kEnglishBase);
    if (!built.ok())
        return built.message.isEmpty() ? "a failure says why" : nullptr;
    if (const char *broken = CheckRecord(built.record, folder, name))
        return broken;
    if (const char *broken = CheckRefill(built.record, folder, name, sizeBytes))
        return broken;
    CriteriaMatch(criteria, built.record);
    return nullptr;
}

} // namespace RecordNameChecks
