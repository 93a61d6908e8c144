#pragma once

#include "audio/convertresult.h"
#include "audio/g726codec.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

/// What the generator writes: how many recordings and folders, and what goes inside the files.
struct SampleArchiveOptions {
    enum class Content { Audio, Sparse, Empty };

    QString root;
    qint64 recordings = 60;
    int folders = 8;
    quint32 seed = 1;
    Content content = Content::Audio;
    int minSeconds = 4;
    int maxSeconds = 30;
    G726Packing packing = G726Packing::Rfc3551;
    // The calls fall in the days before this moment, the last fifth of them on its own day.
    QDateTime writtenAt = QDateTime::currentDateTime();
    int days = 7;
};

struct SampleArchiveCounts {
    qint64 ts2 = 0, ts4 = 0, wav = 0, otherFiles = 0, bytes = 0;
    int folders = 0;
};

/// Writes a folder tree of recordings with valid names plus the odd cases a search must skip.
class SampleArchive {
public:
    explicit SampleArchive(const SampleArchiveOptions &options);

    ConvertResult write();
    const SampleArchiveCounts &counts() const { return m_counts; }

private:
    ConvertResult makeFolders();
    ConvertResult writeRecording(qint64 index);
    ConvertResult writeOddFiles();
    QDateTime callTime(qint64 index) const;
    QString recordingName(qint64 index, const QString &type);
    ConvertResult writeFile(const QString &path, const QString &type, int seconds);
    ConvertResult writeEncoded(
        int descriptor, const QString &path, int bits, int seconds, quint32 seed);
    ConvertResult writeWave(int descriptor, const QString &path, int seconds, quint32 seed);

    SampleArchiveOptions m_options;
    QRandomGenerator m_random;
    QStringList m_folders;
    SampleArchiveCounts m_counts;
};
