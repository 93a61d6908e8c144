/*
 * Recognises a WAVE file by bytes 0 to 3 and 8 to 11 of its header.
 */
#include "wavesignature.h"

#include <QFile>
#include <QFileInfo>

WaveSignature ReadWaveSignature(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return WaveSignature::Unreadable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return WaveSignature::Unreadable;
    // A shorter file fails the "WAVE" comparison and counts as NotWave.
    const QByteArray header = file.read(12);
    const bool container = header.startsWith("RIFF") || header.startsWith("RF64");
    return container && header.mid(8, 4) == "WAVE" ? WaveSignature::Wave : WaveSignature::NotWave;
}
