#pragma once

#include <QRandomGenerator>
#include <QtGlobal>

/// A voice-like 8 kHz signal for sample recordings: two talkers taking turns, each in syllables
/// of a pulse source through three formant resonators, with pauses and a little line noise.
class VoiceSynth {
public:
    explicit VoiceSynth(quint32 seed);

    /// Fills `samples` with the next `count` samples of the conversation.
    void generate(qint16 *samples, int count);

private:
    struct Resonator {
        double a = 0, b = 0, c = 0, y1 = 0, y2 = 0;
        void tune(double frequency, double bandwidth);
        double step(double x);
    };

    void startSegment();
    void startSyllable();
    double nextSample();

    QRandomGenerator m_random;
    Resonator m_formants[3];
    Resonator m_fricative;
    int m_talker = 0;
    bool m_speaking = false;
    int m_segmentLeft = 0; // samples left in the current talk spurt or pause
    int m_syllableLength = 0;
    int m_syllableAt = 0;
    int m_burstLength = 0; // unvoiced consonant at the syllable's start
    double m_pitch = 120;
    double m_phase = 0;
    double m_level = 0;
};
