#include "search/searchwalksink.h"

#include "search/callrecord.h"

#include <QFile>

void SearchWalkSink::rowFound(
    qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder, QByteArrayView name)
{
    const QString nameText = QFile::decodeName(name.toByteArray());
    // The weighted size fitted when the row was found, so the file size divides it exactly.
    const qint64 size = weightedSize / SizeWeight(QStringView(nameText).right(3));
    CallRecord record;
    FillCallRecord(
        record, QFile::decodeName(folder.toByteArray()), nameText, size, textLanguage, nullptr);
    recordFound(record, folder.toByteArray() + name.toByteArray());
}
