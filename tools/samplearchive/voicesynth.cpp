/*
 * Builds speech-like sound one sample at a time. generate() pulls from nextSample(), which starts
 * a new talk spurt or pause when the current one runs out and, during speech, a new syllable when
 * the last ends. Random choices come from one seeded generator, so adding or reordering draws
 * changes the output for a given seed. Filter and phase state carries over between calls, so
 * consecutive blocks join up.
 */
#include "voicesynth.h"

#include <cmath>

namespace {

constexpr double kRate = 8000.0;

// First three formants (Hz) of a few vowels, enough for a speech-like spectrum that moves.
constexpr double kVowels[][3] = {
    { 730, 1090, 2440 },
    { 270, 2290, 3010 },
    { 300, 870, 2240 },
    { 530, 1840, 2480 },
    { 570, 840, 2410 },
    { 660, 1720, 2410 },
};

constexpr double kTalkerPitch[2] = { 115, 205 };

} // namespace

void VoiceSynth::Resonator::tune(double frequency, double bandwidth)
{
    c = -std::exp(-2 * M_PI * bandwidth / kRate);
    b = 2 * std::exp(-M_PI * bandwidth / kRate) * std::cos(2 * M_PI * frequency / kRate);
    // Makes the gain 1 at zero frequency whatever the tuning, since a / (1 - b - c) is 1.
    a = 1 - b - c;
}

double VoiceSynth::Resonator::step(double x)
{
    const double y = a * x + b * y1 + c * y2;
    y2 = y1;
    y1 = y;
    return y;
}

VoiceSynth::VoiceSynth(quint32 seed)
    : m_random(seed)
{
    m_fricative.tune(3200, 900);
    startSegment();
}

void VoiceSynth::startSegment()
{
    // The flag starts false, so the constructor's call opens with speech.
    m_speaking = !m_speaking;
    if (m_speaking) {
        m_talker = m_random.bounded(4) == 0 ? m_talker : 1 - m_talker;
        m_segmentLeft = int(kRate * (0.8 + m_random.bounded(2.5)));
    } else {
        m_segmentLeft = int(kRate * (0.2 + m_random.bounded(0.9)));
    }
    // Equal counters make the next spoken sample call startSyllable() before it divides by the
    // length.
    m_syllableAt = m_syllableLength = 0;
}

void VoiceSynth::startSyllable()
{
    const auto &vowel = kVowels[m_random.bounded(int(std::size(kVowels)))];
    for (int i = 0; i < 3; ++i)
        m_formants[i].tune(vowel[i] * (0.9 + m_random.bounded(0.2)), 70 + 40 * i);
    m_syllableLength = int(kRate * (0.12 + m_random.bounded(0.2)));
    m_syllableAt = 0;
    m_burstLength = m_random.bounded(3) == 0 ? int(kRate * 0.04) : 0;
    m_pitch = kTalkerPitch[m_talker] * (0.85 + m_random.bounded(0.3));
}

double VoiceSynth::nextSample()
{
    if (m_segmentLeft-- <= 0)
        startSegment();
    const double hiss = m_random.bounded(2.0) - 1.0;
    if (!m_speaking)
        return hiss * 30;
    if (m_syllableAt >= m_syllableLength)
        startSyllable();
    const double progress = double(m_syllableAt++) / m_syllableLength;
    const double envelope = std::sin(M_PI * progress);
    // A falling pitch through the syllable, and a pulse at each period as the glottal source.
    m_phase += m_pitch * (1.05 - 0.1 * progress) / kRate;
    double source = 0;
    if (m_phase >= 1) {
        // Keeps the fraction past 1, so periods that aren't whole samples average out right: 120
        // Hz needs 66.67.
        m_phase -= 1;
        source = 1;
    }
    double voiced = source * 9000;
    for (Resonator &formant : m_formants)
        voiced = formant.step(voiced);
    // Added outside the envelope, which is still near zero at the syllable's start and would mute
    // it.
    const double burst = m_syllableAt < m_burstLength ? m_fricative.step(hiss * 2500) : 0;
    return voiced * envelope + burst + hiss * 30;
}

void VoiceSynth::generate(qint16 *samples, int count)
{
    // Clamped while still a double, as converting an out-of-range value to qint16 is undefined.
    for (int i = 0; i < count; ++i)
        samples[i] = qint16(qBound(-32000.0, nextSample(), 32000.0));
}
