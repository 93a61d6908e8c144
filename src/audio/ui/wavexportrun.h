#pragma once

#include "audio/ui/playbackwindowcontrols.h"
#include "audio/wavexportjob.h"
#include "desktop/clientcontext.h"

#include <QObject>
#include <QTimer>

/// One Save as WAV on the main window: the job converts on worker threads while the window
/// stays live, the progress panel shows how many selected rows have ended and the recording
/// begun last, and one message at the end says what was saved. The window's stop controls call
/// stop(); the rows not yet begun are then reported as not saved.
class WavExportRun : public QObject {
    Q_OBJECT

public:
    WavExportRun(const ClientContext &context, const PlaybackWindowControls &controls,
        const QStringList &recordings, const QString &folder, const RecordingConverter &convert,
        const WavExportExisting &existing, QObject *parent = nullptr);
    /// Stops the export and waits for the recordings under way.
    ~WavExportRun() override;

    void stop() { m_job.stop(); }

signals:
    /// The closing message has been shown; the run deletes itself next.
    void finished();

private:
    void takeNews();
    void finish();

    ClientContext m_context;
    PlaybackWindowControls m_controls;
    WavExportJob m_job;
    QTimer m_poll;
    QList<WavExportOutcome> m_outcomes;
};
