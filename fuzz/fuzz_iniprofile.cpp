// Fuzzes the INI profile reader and writer on arbitrary file contents, names and values: what is
// written reads back, every other line survives a write, and a refused write changes nothing.
#include "shell/inidocument.h"
#include "shell/iniprofile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

QString TakeText(FuzzedDataProvider &data)
{
    const std::string bytes = data.ConsumeRandomLengthString(48);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// One file per fuzzing process, in memory where the system offers it.
const QString &ProfilePath()
{
    static const QString path = [] {
        const QString base = QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        return QStringLiteral("%1/fuzz-iniprofile-%2.ini").arg(base).arg(qint64(::getpid()));
    }();
    return path;
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "fixture file opens");
    Check(file.write(bytes) == bytes.size(), "fixture file written");
}

// How many lines of before appear, in order, among the lines of after.
qsizetype KeptLines(const QList<QByteArray> &before, const QList<QByteArray> &after)
{
    qsizetype kept = 0;
    qsizetype at = 0;
    for (const QByteArray &line : before) {
        for (qsizetype i = at; i < after.size(); ++i) {
            if (after[i] == line) {
                ++kept;
                at = i + 1;
                break;
            }
        }
    }
    return kept;
}

void CheckReads(const IniProfile &profile, const QByteArray &content, const QString &section,
    const QString &key, int capacity)
{
    const QString fallback = QStringLiteral("\x01missing");
    const QString whole = profile.readText(section, key, fallback);
    const auto inMemory = IniDocument::fromBytes(content).value(section.trimmed(), key.trimmed());
    if (!section.trimmed().isEmpty() && !key.trimmed().isEmpty())
        Check(whole == inMemory.value_or(fallback), "the file reads as its bytes parse");
    const QString cut = profile.readText(section, key, fallback, capacity);
    Check(capacity <= 0 ? cut.isEmpty() : cut.size() < capacity && whole.startsWith(cut),
        "a capacity cuts the value to a prefix");
    profile.readInt(section, key, 7);
}

void CheckWrite(IniProfile &profile, const QByteArray &content, const QString &section,
    const QString &key, const QString &value)
{
    const IniResult result = profile.writeText(section, key, value);
    const QByteArray after = ReadBytes(profile.filePath());
    if (!result.ok()) {
        Check(!result.message.isEmpty(), "a refused write says why");
        Check(after == content, "a refused write leaves the file as it was");
        return;
    }
    const QString expected = QString::fromUtf8(value.toUtf8().trimmed());
    Check(profile.readText(section, key, QStringLiteral("\x01missing")) == expected,
        "a written value reads back");
    const QList<QByteArray> before = content.split('\n');
    Check(KeptLines(before, after.split('\n')) >= before.size() - 1,
        "a write changes at most one line");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const QString section = TakeText(data);
    const QString key = TakeText(data);
    const QString value = TakeText(data);
    const int capacity = data.ConsumeIntegralInRange(-2, 300);
    const std::vector<char> rest = data.ConsumeRemainingBytes<char>();
    const QByteArray content(rest.data(), qsizetype(rest.size()));

    Check(IniDocument::fromBytes(content).toBytes() == content, "parsing keeps every byte");
    WriteBytes(ProfilePath(), content);
    IniProfile profile(ProfilePath());
    CheckReads(profile, content, section, key, capacity);
    CheckWrite(profile, content, section, key, value);
    QFile::remove(ProfilePath());
    return 0;
}
