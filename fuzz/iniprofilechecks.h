#pragma once

#include "fuzzinput.h"

#include "core/inidocument.h"
#include "core/iniprofile.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>

// The INI profile reader and writer on arbitrary file contents, names and values: what is
// written reads back, every other line survives a write, and a refused write changes nothing.
// Each check gives the invariant that an input broke, or nullptr.
namespace IniProfileChecks {

// UTF-8 text as typed: a leading U+FEFF is a character like any other.
inline QString Utf8Text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a file without its byte order mark, which belongs to no line.
inline QList<QByteArray> Lines(const QByteArray &bytes)
{
    const QByteArray bom("\xEF\xBB\xBF");
    QList<QByteArray> lines = (bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes).split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A write replaces one line in place, or only adds lines (a key, perhaps a section).
inline bool OnlyOneLineChanged(const QList<QByteArray> &before, const QList<QByteArray> &after)
{
    if (before.size() == after.size()) {
        int changed = 0;
        for (qsizetype i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        return changed <= 1;
    }
    qsizetype at = 0;
    for (const QByteArray &line : after) {
        if (at < before.size() && line == before[at])
            ++at;
    }
    return at == before.size();
}

inline const char *CheckReads(const IniProfile &profile, const QByteArray &content,
    const QString &section, const QString &key, int capacity)
{
    const QString fallback = QStringLiteral("\x01missing");
    const QString whole = profile.readText(section, key, fallback);
    const auto inMemory = IniDocument::fromBytes(content).value(section.trimmed(), key.trimmed());
    if (!section.trimmed().isEmpty() && !key.trimmed().isEmpty()
        && whole != inMemory.value_or(fallback))
        return "the file reads as its bytes parse";
    const QString cut = profile.readText(section, key, fallback, capacity);
    if (capacity <= 0 ? !cut.isEmpty() : cut.size() >= capacity || !whole.startsWith(cut))
        return "a capacity cuts the value to a prefix";
    profile.readInt(section, key, 7);
    return nullptr;
}

inline const char *CheckWrite(IniProfile &profile, const QByteArray &content,
    const QString &section, const QString &key, const QString &value)
{
    const IniResult result = profile.writeText(section, key, value);
    const QByteArray after = ReadBytes(profile.filePath());
    if (!result.ok()) {
        if (result.message.isEmpty())
            return "a refused write says why";
        return after == content ? nullptr : "a refused write leaves the file as it was";
    }
    const QString expected = Utf8Text(value.toUtf8().trimmed());
    if (profile.readText(section, key, QStringLiteral("\x01missing")) != expected)
        return "a written value reads back";
    if (content.startsWith("\xEF\xBB\xBF") != after.startsWith("\xEF\xBB\xBF"))
        return "a write keeps the byte order mark as it was";
    if (!OnlyOneLineChanged(Lines(content), Lines(after)))
        return "a write changes at most one line";
    return nullptr;
}

/// Input: capacity byte (minus 2), section, key and value fields, then the file's bytes.
/// The file is written to path, which is removed again.
inline const char *CheckInput(const uint8_t *data, size_t size, const QString &path)
{
    FuzzInput input(data, size);
    const int capacity = int(input.byte()) - 2;
    const QString section = Utf8Text(input.field());
    const QString key = Utf8Text(input.field());
    const QString value = Utf8Text(input.field());
    const QByteArray content = input.rest();

    if (IniDocument::fromBytes(content).toBytes() != content)
        return "parsing keeps every byte";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content) != content.size())
        return "the test file can be written";
    file.close();
    IniProfile profile(path);
    const char *broken = CheckReads(profile, content, section, key, capacity);
    if (!broken)
        broken = CheckWrite(profile, content, section, key, value);
    QFile::remove(path);
    return broken;
}

} // namespace IniProfileChecks
