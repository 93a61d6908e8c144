#pragma once

#include "search/searchcriteria.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class SearchHost;

/// The query form Frmfor: the conditions of a search, the file type and the search path, with
/// the user's choices remembered in RECini.ini, in the per-user store and in the two history
/// files. Its search button runs the search on the main window through the SearchHost; the form
/// is hidden while the search runs and unloaded when it ends.
class Frmfor : public QDialog {
    Q_OBJECT

public:
    explicit Frmfor(SearchHost &host, QWidget *parent = nullptr);
    ~Frmfor() override;

    // The controls, under their design names (control arrays indexed as designed).
    std::array<QLabel *, 4> Label2 {};
    std::array<QComboBox *, 3> Combo1 {};
    QLabel *Label4 = nullptr;
    QComboBox *Combo2 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLabel *Label3 = nullptr;
    QDateTimeEdit *DTPicker2 = nullptr;
    std::array<QLabel *, 2> Label1 {};
    std::array<QDateTimeEdit *, 2> DTPicker1 {};
    QCheckBox *Check2 = nullptr;
    std::array<QCheckBox *, 4> Check1 {};
    QLabel *Label5 = nullptr;
    QLineEdit *Text3 = nullptr;
    QPushButton *Command1 = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *Combo3 = nullptr;
    QPushButton *Command2 = nullptr;
    std::array<QPushButton *, 2> Command3 {};

    // Event handlers.
    void Check1_Click(int index);
    void Check2_MouseUp();
    void DTPicker1_LostFocus(int index);
    void DTPicker2_LostFocus();
    void Combo1_LostFocus(int index);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click(int index);

    /// The twelve slots from the controls, in slot order.
    SearchCriteria fillCriteria() const;
    /// Leaves the form; a search run ends this way too.
    void unload();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildConditionControls();
    void buildTimeControls();
    void buildPathControls();
    void connectControls();
    void Form_Load();
    void setCatalogueCaptions();
    void loadCheckBoxes();
    void loadDurationPicker();
    void loadRange();
    void loadHistoryLists();
    void setRangeToToday();

    SearchHost &m_host;
};
