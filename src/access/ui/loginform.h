#pragma once

#include "access/passwordstore.h"

#include "desktop/clientcontext.h"

#include <QDialog>

struct LoginState;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// Why the login form was opened: the main window's login, or the way to the designated channel.
enum class LoginPurpose { AdminLogin, DesignatedChannel };

// The login form: asks for the operator password, under a title bar with the program's name. After
// a correct password it logs in (AdminLogin, from the main window) or opens the designated-channel
// form (DesignatedChannel, from settings).
class LoginForm : public QDialog {
    Q_OBJECT

public:
    /// login must outlive the form.
    LoginForm(const ClientContext &context, LoginState &login, LoginPurpose purpose,
        QWidget *parent = nullptr);
    /// The controls FontPass passes over: those without a font of their own in the design.
    static QStringList fontPassExceptions();

    LoginPurpose purpose() const { return m_purpose; }
    QLineEdit *passwordField() const { return m_passwordField; }
    QPushButton *okButton() const { return m_buttons[0]; }
    QPushButton *cancelButton() const { return m_buttons[1]; }

signals:
    // A correct password from the main window: the opener sets its button's caption.
    void loggedIn();

private slots:
    void okClicked();

private:
    void createControls();
    void load();

    ClientContext m_context;
    LoginState &m_login;
    const LoginPurpose m_purpose;
    QFrame *m_outline = nullptr;
    QGroupBox *m_passwordFrame = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QPushButton *m_buttons[2] = {}; // OK, Cancel
    StoredPassword m_storedPassword;
};
