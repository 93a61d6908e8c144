#pragma once

#include "access/passwordstore.h"

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login form: borderless, asks for the operator password. After a correct password it logs
// in (opened from the main window) or opens the designated-channel form (opened from settings),
// as appState().loginFromMain says.
class frmLog : public QDialog {
    Q_OBJECT

public:
    explicit frmLog(QWidget *parent = nullptr);

    QLineEdit *Text1() const { return m_text1; }
    QPushButton *Command1(int index) const;

signals:
    // A correct password from the main window: the opener sets its button's caption.
    void loggedIn();

private slots:
    void okClicked();

private:
    void createControls();
    void load();

    QFrame *m_shape1 = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QPushButton *m_command1[2] = {};
    StoredPassword m_storedPassword;
};
