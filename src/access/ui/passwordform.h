#pragma once

#include "access/passwordstore.h"

#include "desktop/clientcontext.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The password-change form: the current password, the new one and its confirmation. It stays
// open after a change; Cancel closes it.
class PasswordForm : public QDialog {
    Q_OBJECT

public:
    explicit PasswordForm(const ClientContext &context, QWidget *parent = nullptr);
    /// The controls FontPass passes over: those without a font of their own in the design.
    static QStringList fontPassExceptions();

    /// 0 the current password, 1 the new one, 2 its confirmation; null for any other index.
    QLineEdit *passwordField(int index) const;
    QPushButton *okButton() const { return m_buttons[0]; }
    QPushButton *cancelButton() const { return m_buttons[1]; }

private slots:
    void okClicked();

private:
    void createControls();
    void createPair(int index);
    void load();
    void refuse(int catalogueOffset, int fieldIndex);

    ClientContext m_context;
    QGroupBox *m_fieldsFrame = nullptr;
    QGroupBox *m_fieldFrames[3] = {};
    QLabel *m_fieldLabels[3] = {};
    QLineEdit *m_passwordFields[3] = {};
    QPushButton *m_buttons[2] = {}; // OK, Cancel
    StoredPassword m_storedPassword;
};
