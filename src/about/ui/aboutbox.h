#pragma once

#include "desktop/clientcontext.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

/// The About box: title, version, maker line, legal notice, and the button that starts
/// the system information tool. Opened modal and created afresh each time.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(const ClientContext &context, QWidget *parent = nullptr);
    /// The controls FontPass passes over: those without a font of their own in the design.
    static QStringList fontPassExceptions();

    QLabel *iconLabel = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *descriptionLabel = nullptr;
    QLabel *disclaimerLabel = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *systemInfoButton = nullptr;

private slots:
    void startSystemInformation();

private:
    void buildControls();
    QLabel *addLabel(const QString &name, const QRect &geometry);
    void load();

    ClientContext m_context;
};
