#pragma once

#include <QByteArray>

// The INI file that the crash test's writer leaves after writing generation g: every version is
// complete and different, so a torn write cannot pass for one.
namespace IniWriterTemplate {

inline QByteArray Payload(qint64 generation)
{
    const int length = 200000 + int((generation * 7919) % 400000);
    const QByteArray number = QByteArray::number(generation);
    return number + ':' + QByteArray(length, char('a' + generation % 26)) + ':' + number;
}

inline QByteArray FileBytes(qint64 generation)
{
    return "; written by the crash test\n[Head]\nA=1\n[Big]\nPayload=" + Payload(generation)
        + "\n[Tail]\nZ=end\n";
}

/// The generation that bytes claim to be, or -1 when they start like no version.
inline qint64 ClaimedGeneration(const QByteArray &bytes)
{
    const QByteArray marker("Payload=");
    const int start = bytes.indexOf(marker);
    const int colon = start < 0 ? -1 : bytes.indexOf(':', start);
    bool ok = false;
    const qint64 generation = colon < 0
        ? -1
        : bytes.mid(start + marker.size(), colon - start - marker.size()).toLongLong(&ok);
    return ok ? generation : -1;
}

} // namespace IniWriterTemplate
