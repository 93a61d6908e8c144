/*
 * Makes repeatable test audio, passes it through the G.726 codec and reads WAV files back without
 * the product's reader. A test typically encodes speechLikeSignal() with encodeG726(), lets the
 * product convert the bytes, and compares what readWave() finds with decodeReference(). Both of
 * those expand A-law through expandAlaw(), so equal code words give equal samples and the
 * comparison can be exact.
 */
#include "audiotestsupport.h"

#include "audio/alaw.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

#include <cmath>

namespace AudioTestSupport {

QVector<qint16> speechLikeSignal(int samples, quint32 seed)
{
    // The seed fixes the noise, so the same arguments give the same signal on each run.
    QRandomGenerator random(seed);
    QVector<qint16> signal(samples);
    double phase = 0;
    for (int i = 0; i < samples; ++i) {
        const double t = i / 8000.0;
        // The pitch glides between 80 and 160 Hz. The twelfth harmonic thus reaches 1920 Hz at
        // most, well below the 4000 Hz that 8000 samples a second can carry.
        const double pitch = 120 + 40 * std::sin(2 * M_PI * 0.7 * t);
        // The phase is summed step by step; computing it as pitch times t would make it jump about
        // as the pitch changes.
        phase += 2 * M_PI * pitch / 8000.0;
        const double envelope = 0.55 + 0.45 * std::sin(2 * M_PI * 3.1 * t);
        double value = 0;
        for (int harmonic = 1; harmonic <= 12; ++harmonic)
            value += std::sin(harmonic * phase) / harmonic;
        // The noise lies between -100 and 99, and the envelope between 0.1 and 1, so the signal
        // never falls quite silent.
        value = value * envelope * 5000 + (random.bounded(200) - 100);
        signal[i] = qint16(qBound(-32768.0, value, 32767.0));
    }
    return signal;
}

QByteArray encodeG726(const QVector<qint16> &signal, int bitsPerCode, G726Packing packing)
{
    G726Codec encoder(bitsPerCode, packing);
    // Encoding needs its own statement: the operands of + may be evaluated in either order, and
    // finishEncoding() must come after encode().
    const QByteArray frames = encoder.encode(signal.constData(), signal.size());
    return frames + encoder.finishEncoding();
}

QVector<qint16> decodeLinear(const QByteArray &g726, int bitsPerCode, G726Packing packing)
{
    G726Codec decoder(bitsPerCode, packing);
    QVector<qint16> linear(decoder.samplesFor(g726.size()));
    // The buffer is sized by samplesFor() first, then cut to the count decode() reports.
    linear.resize(decoder.decode(
        reinterpret_cast<const quint8 *>(g726.constData()), g726.size(), linear.data()));
    return linear;
}

QVector<qint16> decodeReference(const QByteArray &g726, int bitsPerCode, G726Packing packing)
{
    QVector<qint16> samples = decodeLinear(g726, bitsPerCode, packing);
    for (qint16 &sample : samples)
        sample = expandAlaw(Alaw::FromLinear(sample));
    return samples;
}

qint16 expandAlaw(quint8 alaw)
{
    // G.711 sends A-law with every other bit inverted; the XOR undoes that.
    const int code = alaw ^ 0x55;
    const int exponent = (code >> 4) & 7;
    const int mantissa = code & 0x0F;
    // For 0xD5 the code is 0x80: exponent 0, mantissa 0, sample 8. For 0xAA it is 0xFF: exponent
    // 7, mantissa 15, (240 + 264) << 6 = 32256.
    const int magnitude
        = exponent == 0 ? (mantissa << 4) + 8 : ((mantissa << 4) + 0x108) << (exponent - 1);
    return qint16((code & 0x80) ? magnitude : -magnitude);
}

namespace {

quint32 le32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

QString checkFormat(const QByteArray &fmt, int *tag)
{
    if (fmt.size() < 16)
        return QStringLiteral("short fmt chunk");
    const char *p = fmt.constData();
    *tag = le16(p);
    const int width = *tag == 6 ? 1 : 2;
    // The fields after the tag are channels, sample rate, bytes a second, bytes a frame and bits a
    // sample. A-law needs 8000 bytes a second, 16-bit PCM 16000.
    if ((*tag != 6 && *tag != 1) || le16(p + 2) != 1 || le32(p + 4) != 8000
        || le32(p + 8) != quint32(8000 * width) || le16(p + 12) != width
        || le16(p + 14) != 8 * width)
        return QStringLiteral("not A-law or 16-bit PCM, 8000 Hz, mono");
    return {};
}

void readSamples(const QByteArray &body, int tag, WaveContents &wave)
{
    wave.dataBytes = body.size();
    if (tag == 6) {
        wave.samples.resize(body.size());
        for (int i = 0; i < body.size(); ++i)
            wave.samples[i] = expandAlaw(quint8(body[i]));
        return;
    }
    wave.samples.resize(body.size() / 2);
    for (int i = 0; i < body.size() / 2; ++i)
        wave.samples[i] = qFromLittleEndian<qint16>(body.constData() + 2 * i);
}

} // namespace

WaveContents readWave(const QString &path)
{
    WaveContents wave;
    const QByteArray file = readFile(path);
    // The length is tested first so that the reads below stay inside the array. The RIFF size
    // leaves out the first 8 bytes of the file, hence the subtraction.
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE"
        || le32(file.constData() + 4) != quint32(file.size() - 8))
        return { QStringLiteral("not a complete RIFF WAVE file"), 0, 0, {} };
    QString format = QStringLiteral("no fmt chunk");
    bool haveData = false;
    for (int at = 12; at + 8 <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const int size = int(le32(file.constData() + at + 4));
        // A size of 2 GiB or more turns negative in the int and is refused here.
        if (size < 0 || at + 8 + size > file.size())
            return { QStringLiteral("chunk runs past the end"), 0, 0, {} };
        const QByteArray body = file.mid(at + 8, size);
        if (id == "fmt ")
            format = checkFormat(body, &wave.formatTag);
        // The samples are read by the tag found so far, so the fmt chunk has to stand before the
        // data, as WAVE requires.
        if (id == "data") {
            haveData = true;
            readSamples(body, wave.formatTag, wave);
        }
        // Chunks start at even offsets: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    wave.error = !format.isEmpty() ? format : haveData ? QString() : QStringLiteral("no data");
    return wave;
}

double snrDb(const QVector<qint16> &original, const QVector<qint16> &decoded, int skip)
{
    double signal = 0, noise = 0;
    const int count = qMin(original.size(), decoded.size());
    for (int i = skip; i < count; ++i) {
        const double difference = double(original[i]) - decoded[i];
        signal += double(original[i]) * original[i];
        noise += difference * difference;
    }
    // Identical samples would divide by zero, so 200 dB stands for a perfect match. Noise with a
    // hundredth of the signal's energy gives 20 dB.
    return noise == 0 ? 200.0 : 10 * std::log10(signal / noise);
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace AudioTestSupport
