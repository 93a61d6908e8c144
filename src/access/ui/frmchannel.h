#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The designated-channel form: picks or types the channel an operator is limited to, saves it,
// and leads to the password change.
class frmChannel : public QDialog {
    Q_OBJECT

public:
    explicit frmChannel(QWidget *parent = nullptr);

    QComboBox *Combo1() const { return m_combo1; }
    QPushButton *Command1(int index) const;

private slots:
    void modifyPasswordClicked();
    void saveClicked();

private:
    void createControls();
    void createButtons();
    void load();

    QGroupBox *m_frame1 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QComboBox *m_combo1 = nullptr;
    QPushButton *m_command1[3] = {};
};
