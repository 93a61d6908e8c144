#pragma once

#include "access/passwordstore.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The password-change form: the current password, the new one and its confirmation. It stays
// open after a change; Cancel closes it.
class frmpass : public QDialog {
    Q_OBJECT

public:
    explicit frmpass(QWidget *parent = nullptr);

    QLineEdit *Text1(int index) const;
    QPushButton *Command1(int index) const;

private slots:
    void okClicked();

private:
    void createControls();
    void createPair(int index);
    void load();
    void refuse(int catalogueOffset, int fieldIndex);

    QGroupBox *m_frame2 = nullptr;
    QGroupBox *m_frame1[3] = {};
    QLabel *m_label1[3] = {};
    QLineEdit *m_text1[3] = {};
    QPushButton *m_command1[2] = {};
    StoredPassword m_storedPassword;
};
