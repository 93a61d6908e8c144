#pragma once

#include "core/languageblock.h"
#include <QByteArray>

#include <QString>

/// How writing an output ended; the message names the file and the system's reason.
struct OutputResult {
    enum Code { Ok, NotRegularFile, CannotCreate, WriteFailed, DiskFull };
    Code code = Ok;
    int error = 0; // the system's error number, 0 when none
    QString reason; // the system's text, or what the target is
    QString message; // "Cannot write" with the path and the reason
    unsigned fileType = 0; // S_IFMT bits of a target refused as NotRegularFile
    bool ok() const { return code == Ok; }
};

/// The reason of a failed output in language: what the refused target is, or the system's text.
QString OutputReasonIn(const OutputResult &result, LanguageBlock language);

/// One output written safely: into a work file beside the target, renamed into place only when
/// complete, so a crash, a full disk or an interrupt never leaves half a file at the target and
/// an earlier file stays as it was. A symbolic link at the target is replaced, never written
/// through; a target that is a folder, device, pipe or socket is refused; a replaced file keeps
/// its mode, and its owner where the process may set it.
class OutputFile {
public:
    explicit OutputFile(const QString &path);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    /// Checks the target, removes work files of killed runs in its folder and creates the work
    /// file, open for writing.
    OutputResult open();
    int descriptor() const { return m_fd; }
    /// For a library that writes by name: the work file, once its descriptor is closed.
    const QByteArray &workPath() const { return m_workPath; }
    OutputResult writeAll(const char *data, qint64 size);
    /// Closes the descriptor; a delayed write error shows here.
    OutputResult closeDescriptor();
    /// Closes the work file and puts it in place of the target.
    OutputResult commit();
    /// Removes the work file; the target stays as it was.
    void discard();

private:
    OutputResult failure(OutputResult::Code code, int error) const;

    QString m_path;
    QByteArray m_target;
    QByteArray m_workPath;
    int m_fd = -1;
    int m_slot = -1;
    bool m_keepsOld = false;
    unsigned m_mode = 0;
    unsigned m_owner = 0;
    unsigned m_group = 0;
};
