#include "search/recordname.h"

#include "core/asciitext.h"

int CountChar(const QString &separator, const QString &text)
{
    if (text.isEmpty())
        return -1;
    if (separator.isEmpty())
        return 0;
    if (separator.size() == 1) {
        const QChar wanted = separator.at(0);
        int count = 0;
        for (const QChar c : text)
            count += (c == wanted);
        return count;
    }
    int count = 0;
    qsizetype from = 0;
    // Continue after each whole occurrence so that overlapping ones are not counted.
    while ((from = text.indexOf(separator, from)) >= 0) {
        ++count;
        from += separator.size();
    }
    return count;
}

bool IsRecordingName(const QString &name)
{
    if (name.size() < kMinimumRecordNameLength)
        return false;
    int hyphens = 0;
    for (const QChar c : name)
        hyphens += (c == u'-');
    return hyphens == kRecordSeparatorCount;
}

bool IsAsciiRecordingName(QByteArrayView name)
{
    if (name.size() < kMinimumRecordNameLength)
        return false;
    // Every name of a walk comes here, so the hyphens are counted eight bytes at a time.
    const char *data = name.data();
    int hyphens = 0;
    qsizetype at = 0;
    for (; at + 8 <= name.size(); at += 8)
        hyphens += ByteWord::CountBytes(ByteWord::BytesEqual(ByteWord::Load(data + at), '-'));
    for (; at < name.size(); ++at)
        hyphens += (data[at] == '-');
    return hyphens == kRecordSeparatorCount;
}
