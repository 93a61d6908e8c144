#pragma once

#include "core/languageblock.h"
#include "search/asciirecordfilter.h"
#include "search/callrecord.h"
#include "search/searchcriteria.h"

#include <QByteArray>
#include <QString>

class FolderFiles;
class SearchWalkSink;

/// The description of a recording whose size could not be read, as a scan reports it.
QString SizeFailureText(const QString &pathText, int error, LanguageBlock language);

/// Scans the files of one folder in listing order, whether a walk listed them or the archive
/// index holds them: a recording name becomes a record from the file's size, and the records
/// that meet the criteria go to the sink. A size that cannot be read or does not fit is told
/// with the error's description, and the scan goes on with the next file. A plain ASCII name is
/// judged from its bytes; only other names are decoded into a record.
class FileScanner {
public:
    /// The records' texts and the failure descriptions are in language.
    FileScanner(const SearchCriteria &criteria, LanguageBlock language);

    void scan(const QByteArray &folder, const FolderFiles &files, SearchWalkSink &sink);

private:
    void scanFile(const QByteArray &folder, const QString &folderText, const FolderFiles &files,
        int index, SearchWalkSink &sink);
    void addRecord(const QByteArray &folder, const QString &folderText, QByteArrayView name,
        const QString &nameText, qint64 size, SearchWalkSink &sink);

    const SearchCriteria &m_criteria;
    AsciiRecordFilter m_asciiFilter;
    const LanguageBlock m_language; // of the records' texts and the failure descriptions
    CallRecord m_record; // refilled for every file, so its buffers are reused
};
