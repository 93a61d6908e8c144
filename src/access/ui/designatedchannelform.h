#pragma once

#include "desktop/clientcontext.h"

#include <QDialog>

struct LoginState;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The designated-channel form: picks or types the channel an operator is limited to, saves it,
// and leads to the password change.
class DesignatedChannelForm : public QDialog {
    Q_OBJECT

public:
    /// login must outlive the form.
    DesignatedChannelForm(
        const ClientContext &context, LoginState &login, QWidget *parent = nullptr);
    /// The controls FontPass passes over: those without a font of their own in the design.
    static QStringList fontPassExceptions();

    QComboBox *channelField() const { return m_channelField; }
    QPushButton *modifyPasswordButton() const { return m_buttons[0]; }
    QPushButton *saveButton() const { return m_buttons[1]; }
    QPushButton *returnButton() const { return m_buttons[2]; }

private slots:
    void modifyPasswordClicked();
    void saveClicked();

private:
    void createControls();
    void createButtons();
    void load();

    ClientContext m_context;
    LoginState &m_login;
    QGroupBox *m_channelFrame = nullptr;
    QLabel *m_channelLabel = nullptr;
    QLabel *m_noteLabel = nullptr;
    QComboBox *m_channelField = nullptr;
    QPushButton *m_buttons[3] = {}; // ModifyPassword, Save, Return
};
