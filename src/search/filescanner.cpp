#include "search/filescanner.h"

#include "core/addedtexts.h"
#include "core/asciitext.h"
#include "search/folderfiles.h"
#include "search/recordname.h"
#include "search/searchwalksink.h"

#include <QFile>

#include <limits>

namespace {

// The size weight of an ASCII name's type, by the very function the record uses.
int AsciiSizeWeight(QByteArrayView name)
{
    // last(3) needs at least three bytes; scanFile calls this only for names that
    // IsAsciiRecordingName accepted.
    const QByteArrayView type = name.last(3);
    const char16_t text[3] = { char16_t(type[0]), char16_t(type[1]), char16_t(type[2]) };
    return SizeWeight(QStringView(text, 3));
}

} // namespace

// m_criteria is a reference, so the caller's criteria must outlive the scanner.
FileScanner::FileScanner(const SearchCriteria &criteria, LanguageBlock language)
    : m_criteria(criteria)
    , m_asciiFilter(criteria)
    , m_language(language)
{
}

void FileScanner::scan(const QByteArray &folder, const FolderFiles &files, SearchWalkSink &sink)
{
    const QString folderText = QFile::decodeName(folder);
    // One file that cannot be read must not hide the folder's other recordings.
    for (int i = 0; i < files.count() && sink.continueScan(); ++i)
        scanFile(folder, folderText, files, i, sink);
}

// Lists the file when it is a recording that meets the criteria; tells the sink when it fails.
void FileScanner::scanFile(const QByteArray &folder, const QString &folderText,
    const FolderFiles &files, int index, SearchWalkSink &sink)
{
    const QByteArrayView nameBytes = files.name(index);
    // A plain ASCII name reads the same as bytes and as text.
    const bool ascii = IsAscii(nameBytes);
    const QString nameText = ascii ? QString() : QFile::decodeName(nameBytes.toByteArray());
    if (ascii ? !IsAsciiRecordingName(nameBytes) : !IsRecordingName(nameText))
        return;
    qint64 size = 0;
    int error = 0;
    switch (files.size(index, &size, &error)) {
    case FolderFiles::SizeRead::Skipped:
        return;
    case FolderFiles::SizeRead::Failed:
        sink.scanFailed(SizeFailureText(
            folderText + QFile::decodeName(nameBytes.toByteArray()), error, m_language));
        return;
    case FolderFiles::SizeRead::Read:
        break;
    }
    const int weight = ascii ? AsciiSizeWeight(nameBytes) : 0;
    if (!ascii || size > std::numeric_limits<qint32>::max() / weight) {
        addRecord(folder, folderText, nameBytes, ascii ? QString::fromLatin1(nameBytes) : nameText,
            size, sink);
        return;
    }
    const qint32 weightedSize = qint32(size * weight);
    if (m_asciiFilter.passes(RecordRow::SplitNameBytes(nameBytes), weightedSize))
        sink.rowFound(weightedSize, m_language, folder, nameBytes);
}

// Builds the file's record from the decoded name; tells the sink when its size does not fit.
void FileScanner::addRecord(const QByteArray &folder, const QString &folderText,
    QByteArrayView name, const QString &nameText, qint64 size, SearchWalkSink &sink)
{
    QString message;
    if (FillCallRecord(m_record, folderText, nameText, size, m_language, &message)
        != CallRecordResult::Ok) {
        sink.scanFailed(message);
        return;
    }
    if (CriteriaMatch(m_criteria, m_record))
        sink.rowFound(m_record.WeightedSize, m_record.TextLanguage, folder, name);
}

QString SizeFailureText(const QString &pathText, int error, LanguageBlock language)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside the path is left as it
    // is.
    return AddedTextIn(language, AddedText::SizeUnreadable).arg(pathText, qt_error_string(error));
}
