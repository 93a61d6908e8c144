// Fuzzes recording-name acceptance, record building (fresh and refilled in place), the row text
// and the criteria match on arbitrary names, sizes and conditions.
#include "search/callrecord.h"
#include "search/recordname.h"
#include "search/searchcriteria.h"
#include "shell/appstate.h"

#include <QFile>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

QString TakeText(FuzzedDataProvider &data, size_t maxBytes)
{
    const std::string bytes = data.ConsumeRandomLengthString(maxBytes);
    return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

// The name put back together from the record's fields, as the walk found it.
void CheckFields(const CallRecord &record, const QString &name)
{
    const QString head = QStringList { record.Channel, record.UserNumber, record.DirectionCode,
        record.DialNumber, record.Trk, record.Ext }.join(u'-');
    Check(name.startsWith(head + u'-'), "the six fields rebuild the name's head");
    const QString field7 = name.mid(head.size() + 1);
    Check(field7.startsWith(record.CallTimeDigits), "call-time digits start field 7");
    Check(record.CallTimeDigits.size() == qMax<qsizetype>(0, field7.size() - 4),
        "field 7 loses exactly its last four characters");
    Check(record.FileType == name.right(3), "file type is the last three characters");
}

void CheckRecord(const CallRecord &record, const QString &folder, const QString &name)
{
    Check(record.FolderPath == folder && record.RecordFileName == name, "path kept");
    Check(record.DurationText.size() == 8, "duration is HH:mm:ss");
    Check(record.DurationSeconds >= 0 && record.WeightedSize >= 0, "sizes are not negative");
    CheckFields(record, name);
    if (record.CallTimeValid)
        Check(CallDateTime(record).isValid(), "a valid call time gives a date-time");
    const QString row = RowText(record);
    Check(row.endsWith(folder + name), "the row ends in the full path");
    Check(row.count(u'\t') >= 9, "the row has ten cells");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static CallRecord reused; // refilled across inputs, as the walk refills one record
    FuzzedDataProvider data(bytes, size);
    appState().languageBase = data.PickValueInArray({ 1000, 2000, 3000 });
    const qint64 sizeBytes = data.ConsumeBool() ? data.ConsumeIntegralInRange<qint64>(0, 1 << 30)
                                                : data.ConsumeIntegral<qint64>();
    SearchCriteria criteria;
    const int slotCount = data.ConsumeIntegralInRange(0, int(SearchCriteria::SlotCount));
    for (int slot = 0; slot < slotCount; ++slot)
        criteria[slot] = TakeText(data, 40);
    const QString folder = TakeText(data, 64) + u'/';
    const std::vector<char> rest = data.ConsumeRemainingBytes<char>();
    const QString name = QFile::decodeName(QByteArray(rest.data(), qsizetype(rest.size())));

    const bool accepted = IsRecordingName(name);
    Check(accepted == (name.size() >= kMinimumRecordNameLength && CountChar(QStringLiteral("-"), name) == 6),
        "acceptance is length and six hyphens");
    if (!accepted)
        return 0;
    const CallRecordResult built = BuildCallRecord(folder, name, sizeBytes);
    if (!built.ok()) {
        Check(!built.message.isEmpty(), "a failure says why");
        return 0;
    }
    CheckRecord(built.record, folder, name);
    QString message;
    Check(FillCallRecord(reused, folder, name, sizeBytes, &message) == CallRecordResult::Ok,
        "refill accepts what build accepts");
    Check(RowText(reused) == RowText(built.record) && reused.CallTimeKey == built.record.CallTimeKey
            && reused.CallTimeValid == built.record.CallTimeValid
            && reused.WeightedSize == built.record.WeightedSize,
        "a refilled record equals a fresh one");
    CriteriaMatch(criteria, built.record);
    return 0;
}
