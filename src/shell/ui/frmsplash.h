#pragma once

#include "shell/ui/qttranslations.h"
#include "shell/ui/singleinstance.h"

#include <QWidget>

#include <memory>

class Form1;
class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

/// The splash window frmSplash: its load settles the shared start-up values and refuses a
/// second running copy; its timer then loads the main window hidden, runs the progress bar,
/// hides the splash and shows the main window.
class FrmSplash : public QWidget {
    Q_OBJECT

public:
    /// An empty lockFilePath puts the lock in the program folder in use.
    explicit FrmSplash(const QString &lockFilePath = QString(), QWidget *parent = nullptr);
    ~FrmSplash() override;

    /// Runs the load for a program in programFolder; false when another copy is running, after
    /// telling the user, and the program must then end without showing anything.
    bool load(const QString &programFolder);

    /// The main window, once the timer has loaded it.
    Form1 *mainWindow() const { return m_form1.get(); }

    QFrame *Picture1 = nullptr;
    QLabel *Image1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr;

private slots:
    void Timer1_Timer();

private:
    void buildControls();

    QString m_lockFilePath;
    std::unique_ptr<SingleInstance> m_instance; // made once the program folder is known
    QtTranslations m_qtTranslations;
    std::unique_ptr<Form1> m_form1;
};
