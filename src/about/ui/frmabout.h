#pragma once

#include <QDialog>

class KeyStore;
class QFrame;
class QLabel;
class QPushButton;

/// The About box frmAbout: title, version, maker line, legal notice, and the button that starts
/// the system information tool. Opened modal and created afresh each time.
class FrmAbout : public QDialog {
    Q_OBJECT

public:
    /// keyStore stands for the machine-wide registry; it must outlive the form.
    explicit FrmAbout(const KeyStore &keyStore, QWidget *parent = nullptr);

    QLabel *picIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

private slots:
    void cmdSysInfo_Click();

private:
    void buildControls();
    QLabel *addLabel(const QString &name, const QRect &geometry);
    void load();

    const KeyStore &m_keyStore;
};
