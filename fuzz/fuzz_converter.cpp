// Fuzzes the converter on arbitrary recording bytes: the one-pass and the two-step conversion
// agree byte for byte, the sizes follow from the input, and a plain copy is exact.
#include "audio/converter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

constexpr qint64 kWaveHeaderBytes = 44;

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// One folder per fuzzing process, in memory where the system offers it.
QString WorkPath(const char *name)
{
    static const QString folder = [] {
        const QString base
            = QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString path = QStringLiteral("%1/fuzz-converter-%2").arg(base).arg(qint64(::getpid()));
        QDir().mkpath(path);
        return path;
    }();
    return folder + u'/' + QLatin1String(name);
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "input file opens");
    Check(file.write(bytes) == bytes.size(), "input file written");
}

void CheckInvalidMode(int mode, G726Packing packing)
{
    const ConvertResult one = DecodeRecordingToWav(WorkPath("in"), mode, WorkPath("one.wav"), packing);
    const ConvertResult lam = BF_G726ToG711(WorkPath("in"), mode, WorkPath("work.lam"), packing);
    Check(one.code == ConvertResult::InvalidMode && lam.code == ConvertResult::InvalidMode,
        "an unknown mode is refused");
    Check(!QFile::exists(WorkPath("one.wav")) && !QFile::exists(WorkPath("work.lam")),
        "a refused mode writes nothing");
}

void CheckConversions(qint64 inputBytes, int mode, G726Packing packing)
{
    const ConvertResult one = DecodeRecordingToWav(WorkPath("in"), mode, WorkPath("one.wav"), packing);
    const ConvertResult lam = BF_G726ToG711(WorkPath("in"), mode, WorkPath("work.lam"), packing);
    const ConvertResult two = BF_AlawToWave(WorkPath("work.lam"), WorkPath("two.wav"));
    Check(one.ok() && lam.ok() && two.ok(), "every conversion of readable bytes succeeds");
    const qint64 samples = inputBytes * 8 / (mode == kModeTs2 ? 4 : 2);
    Check(QFileInfo(WorkPath("work.lam")).size() == samples, "one A-law byte per code word");
    const QByteArray wave = ReadBytes(WorkPath("one.wav"));
    Check(wave.size() == kWaveHeaderBytes + 2 * samples, "16-bit samples behind one header");
    Check(wave == ReadBytes(WorkPath("two.wav")), "one pass equals the two steps");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1)
        return 0;
    const int selector = bytes[0];
    const QByteArray input(reinterpret_cast<const char *>(bytes + 1), qsizetype(size - 1));
    const G726Packing packing = (selector & 1) ? G726Packing::Aal2 : G726Packing::Rfc3551;
    const int mode = (selector >> 1) % 8 == 7 ? selector >> 4 : kModeTs2 + (selector >> 1) % 2;
    for (const char *output : { "one.wav", "two.wav", "work.lam", "copy" })
        QFile::remove(WorkPath(output));
    WriteBytes(WorkPath("in"), input);
    if (mode != kModeTs2 && mode != kModeTs4)
        CheckInvalidMode(mode, packing);
    else
        CheckConversions(input.size(), mode, packing);
    Check(CopyFileUnchanged(WorkPath("in"), WorkPath("copy")).ok()
            && ReadBytes(WorkPath("copy")) == input,
        "a copy is exact");
    return 0;
}
