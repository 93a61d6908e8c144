/*
 * Reads and writes single INI values, going back to the disk on each call, so a read sees what was
 * last saved there. The readers share findValue, which turns a missing, unreadable or oversized
 * file alike into no value, and so into the default. writeText has to tell these apart: a missing
 * file starts as an empty document, while the other two stop the write because their lines would
 * be lost. It then edits through IniDocument and saves through OutputFile.
 */
#include "core/iniprofile.h"

#include "core/inidocument.h"
#include "core/outputfile.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

namespace {

// Missing comes with empty bytes, so writeText can parse them as an empty document without a case
// of its own.
struct FileContents {
    enum State { Missing, Read, Unreadable, TooLarge };
    State state = Missing;
    QByteArray bytes;
    QString error;
};

FileContents ReadWholeFile(const QString &path)
{
    FileContents contents;
    const QFileInfo info(path);
    if (!info.exists())
        return contents;
    if (!info.isFile()) {
        contents.state = FileContents::Unreadable;
        contents.error = QStringLiteral("not a regular file");
        return contents;
    }
    if (info.size() > IniProfile::kMaxFileSize) {
        contents.state = FileContents::TooLarge;
        return contents;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        contents.state = FileContents::Unreadable;
        contents.error = file.errorString();
        return contents;
    }
    // Asks for what the file holds, so a small file never costs a buffer of the whole limit.
    contents.bytes = file.read(info.size() + 1);
    // The second read stops one byte past the limit, which is enough to tell TooLarge without
    // loading the rest of a growing file.
    if (contents.bytes.size() > info.size()) // grown since it was examined
        contents.bytes += file.read(IniProfile::kMaxFileSize + 1 - contents.bytes.size());
    contents.state = contents.bytes.size() > IniProfile::kMaxFileSize ? FileContents::TooLarge
                                                                      : FileContents::Read;
    return contents;
}

// The capacity counts the terminator of a C buffer: with capacity 4, "abc" stays whole and
// "abcdef" becomes "abc". Lengths are in UTF-16 units.
QString CutToCapacity(const QString &text, int capacity)
{
    if (capacity <= 0)
        return QString();
    if (text.size() < capacity)
        return text;
    QString cut = text.left(capacity - 1);
    // Never leave half of a surrogate pair behind.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

// Reads an optional sign and the decimal digits after it, clamped to the range of int.
int LeadingInteger(const QString &text)
{
    int i = 0;
    const bool negative = i < text.size() && text.at(i) == QLatin1Char('-');
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    qint64 magnitude = 0;
    // One above the largest int, so that a negative number can still reach the smallest int; the
    // final bound brings a positive one back to the largest.
    const qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    // Clamping after each digit keeps a long run of digits from overflowing the 64-bit product.
    // "-12abc" gives -12, and "abc" stops at once with 0.
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        magnitude = qMin(limit, magnitude * 10 + (text.at(i).unicode() - '0'));
    const qint64 signedValue = negative ? -magnitude : magnitude;
    return int(qBound(qint64(std::numeric_limits<int>::min()), signedValue,
        qint64(std::numeric_limits<int>::max())));
}

bool HasLineBreakOrNul(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
        || text.contains(QChar(0));
}

IniResult Failure(IniResult::Code code, const QString &message)
{
    return IniResult { code, message };
}

// Refuses names that would not read back as the same entry: a key starting with ";" would become a
// comment, and one holding "=" would be cut short there. Expects trimmed names.
IniResult CheckNames(const QString &section, const QString &key)
{
    if (section.isEmpty() || section.contains(QLatin1Char(']')) || HasLineBreakOrNul(section))
        return Failure(IniResult::InvalidName, QStringLiteral("Invalid section name"));
    if (key.isEmpty() || key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char(';'))
        || key.startsWith(QLatin1Char('[')) || HasLineBreakOrNul(key))
        return Failure(IniResult::InvalidName, QStringLiteral("Invalid key name"));
    return IniResult {};
}

} // namespace

IniProfile::IniProfile(const QString &filePath)
    : m_filePath(filePath)
{
}

void IniProfile::setFilePermissions(QFileDevice::Permissions permissions)
{
    // An existing file keeps its permissions until the next writeText replaces it.
    m_permissions = permissions;
}

std::optional<QString> IniProfile::findValue(const QString &section, const QString &key) const
{
    // Names in the document are trimmed when parsed, so a name with outer blanks could never
    // match.
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (sectionName.isEmpty() || keyName.isEmpty())
        return std::nullopt;
    const FileContents contents = ReadWholeFile(m_filePath);
    if (contents.state != FileContents::Read)
        return std::nullopt;
    return IniDocument::fromBytes(contents.bytes).value(sectionName, keyName);
}

QString IniProfile::readText(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    return findValue(section, key).value_or(defaultValue);
}

// The cut applies to the default text as well as to a stored value.
QString IniProfile::readText(
    const QString &section, const QString &key, const QString &defaultValue, int capacity) const
{
    return CutToCapacity(readText(section, key, defaultValue), capacity);
}

int IniProfile::readInt(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> value = findValue(section, key);
    // Here "Count=" counts as missing and gives the default, whereas readText returns its empty
    // text.
    if (!value || value->isEmpty())
        return defaultValue;
    return LeadingInteger(*value);
}

namespace {

// Permissions are set on the work file before the first byte goes in, so the content is never
// written under the mode that open gave it, and they win over a mode taken from the old file. An
// early return needs no cleanup, as the destructor of OutputFile removes the work file.
IniResult SaveAtomically(const QString &path, const QByteArray &bytes,
    const std::optional<QFileDevice::Permissions> &permissions)
{
    OutputFile file(path);
    OutputResult result = file.open();
    if (result.ok() && permissions
        && !QFile::setPermissions(QFile::decodeName(file.workPath()), *permissions))
        return Failure(
            IniResult::WriteFailed, QStringLiteral("Cannot set the permissions of %1").arg(path));
    if (result.ok())
        result = file.writeAll(bytes.constData(), bytes.size());
    if (result.ok())
        result = file.commit();
    if (!result.ok())
        return Failure(
            IniResult::WriteFailed, QStringLiteral("Cannot write %1: %2").arg(path, result.reason));
    return IniResult {};
}

} // namespace

IniResult IniProfile::writeText(const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    const IniResult names = CheckNames(sectionName, keyName);
    if (!names.ok())
        return names;
    if (HasLineBreakOrNul(value))
        return Failure(IniResult::InvalidValue, QStringLiteral("A value must be one line"));

    const FileContents contents = ReadWholeFile(m_filePath);
    if (contents.state == FileContents::TooLarge)
        return Failure(IniResult::TooLarge, QStringLiteral("%1 is too large").arg(m_filePath));
    if (contents.state == FileContents::Unreadable)
        return Failure(IniResult::ReadFailed,
            QStringLiteral("Cannot read %1: %2").arg(m_filePath, contents.error));

    IniDocument doc = IniDocument::fromBytes(contents.bytes);
    // Outer blanks of the value are written but trimmed on reading, so " x " comes back as "x".
    doc.setValue(sectionName, keyName, value);
    return SaveAtomically(m_filePath, doc.toBytes(), m_permissions);
}
