#include "records/xlsxexport.h"

#include "records/recordgridmodel.h"
#include "records/xlsxrowwriter.h"
#include "records/xlsxwriterfile.h"
#include "shell/stringcatalogue.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int kProgressEveryRows = 256;
constexpr int kFinishingPollMilliseconds = 30;

XlsxExportResult failure(XlsxExportResult::Code code, const QString &message, qint64 rows)
{
    XlsxExportResult result;
    result.code = code;
    result.message = message;
    result.rowsWritten = rows;
    return result;
}

// A replaced file keeps its permissions; a new one gets those of any new file of the user.
void takePermissions(const QByteArray &partPath, const QByteArray &path)
{
    struct stat existing;
    mode_t mode;
    if (::stat(path.constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::chmod(partPath.constData(), mode);
}

// Renaming within one folder replaces the target at once, so no reader sees half a file.
bool moveIntoPlace(const QString &partPath, const QString &path, QString *error)
{
    const QByteArray from = QFile::encodeName(partPath);
    const QByteArray to = QFile::encodeName(path);
    takePermissions(from, to);
    if (std::rename(from.constData(), to.constData()) == 0)
        return true;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write the workbook %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

XlsxExport::XlsxExport(const QStringList &headers)
    : m_headers(headers)
    , m_rowsPerSheet(XlsxWriterFile::maxRows() - 1)
{
}

QStringList XlsxExport::headerTexts(int languageBase)
{
    QStringList headers;
    for (int column = 0; column < RecordGridModel::ColumnCount; ++column)
        headers << CatalogueTextIn(languageBase, RecordGridModel::headerCatalogueOffset(column));
    return headers;
}

XlsxExportResult XlsxExport::write(const QString &path, const RowSource &rows) const
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    QTemporaryFile part(
        folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    part.setAutoRemove(false);
    if (!part.open()) {
        return failure(XlsxExportResult::CannotCreate,
            cannotWrite(target.absoluteFilePath(), part.errorString()), 0);
    }
    const QString partPath = part.fileName();
    part.close();

    XlsxExportResult result = writeWorkbook(partPath, folder, rows);
    QString error;
    if (result.ok() && !moveIntoPlace(partPath, target.absoluteFilePath(), &error))
        result = failure(XlsxExportResult::WriteFailed, error, result.rowsWritten);
    if (!result.ok())
        QFile::remove(partPath);
    if (result.code == XlsxExportResult::WriteFailed)
        result.message = cannotWrite(target.absoluteFilePath(), result.message);
    return result;
}

XlsxExportResult XlsxExport::writeWorkbook(
    const QString &partPath, const QString &workFolder, const RowSource &rows) const
{
    XlsxWriterFile file(partPath, workFolder);
    XlsxRowWriter writer(file, m_headers);
    if (!writer.startSheet())
        return failure(XlsxExportResult::WriteFailed, file.errorText(), 0);
    qint64 written = 0;
    qint64 sheetRow = 0;
    QString rowText;
    while (rows(&rowText)) {
        if (sheetRow == m_rowsPerSheet) {
            if (!writer.startSheet())
                return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
            sheetRow = 0;
        }
        QByteArray utf8 = rowText.toUtf8();
        if (!writer.writeRow(int(++sheetRow), utf8))
            return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
        ++written;
        if (written % kProgressEveryRows != 0)
            continue;
        if (!file.checkSheet())
            return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
        if (!reportProgress(WritingRows, written))
            return failure(XlsxExportResult::Cancelled, QString(), written);
    }
    return finish(file, written);
}

XlsxExportResult XlsxExport::finish(XlsxWriterFile &file, qint64 written) const
{
    bool closed = false;
    bool cancelled = false;
    if (!m_progress) {
        closed = file.close();
    } else {
        // Assembling a large file takes a while, so it runs aside and the caller stays live.
        std::unique_ptr<QThread> assembler(QThread::create([&] { closed = file.close(); }));
        assembler->start();
        while (!assembler->wait(QDeadlineTimer(kFinishingPollMilliseconds)))
            cancelled = !reportProgress(Finishing, written) || cancelled;
    }
    if (cancelled)
        return failure(XlsxExportResult::Cancelled, QString(), written);
    if (!closed)
        return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
    XlsxExportResult result;
    result.rowsWritten = written;
    return result;
}

bool XlsxExport::reportProgress(Stage stage, qint64 rowsWritten) const
{
    return !m_progress || m_progress(stage, rowsWritten);
}
