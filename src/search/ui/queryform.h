#pragma once

#include "desktop/clientcontext.h"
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
struct LoginState;

/// The query form: the conditions of a search, the file type and the search path, with
/// the user's choices remembered in RECini.ini, in the per-user store and in the two history
/// files. Its search button runs the search on the main window through the SearchHost; the form
/// is hidden while the search runs and unloaded when it ends.
class QueryForm : public QDialog {
    Q_OBJECT

public:
    /// login says whether the channel is locked to the designated one; both must outlive the form.
    QueryForm(const ClientContext &context, SearchHost &host, const LoginState &login,
        QWidget *parent = nullptr);
    ~QueryForm() override;
    /// The controls FontPass passes over: those without a font of their own in the design.
    static QStringList fontPassExceptions();

    // The controls; conditionFields hold the channel, the user number and the extension.
    std::array<QLabel *, 4> conditionLabels {};
    std::array<QComboBox *, 3> conditionFields {};
    QLabel *trunkLabel = nullptr;
    QComboBox *trunkField = nullptr;
    QLineEdit *dialPartField = nullptr;
    QLabel *minimumDurationLabel = nullptr;
    QDateTimeEdit *minimumDurationPicker = nullptr;
    std::array<QLabel *, 2> rangeLabels {};
    std::array<QDateTimeEdit *, 2> rangePickers {};
    QCheckBox *autoUpdateBox = nullptr;
    std::array<QCheckBox *, 4> includeBoxes {};
    QLabel *searchPathLabel = nullptr;
    QLineEdit *searchPathField = nullptr;
    QPushButton *browseButton = nullptr;
    QLabel *fileTypeLabel = nullptr;
    QComboBox *fileTypeField = nullptr;
    QPushButton *saveFileTypeButton = nullptr;
    QPushButton *searchButton = nullptr;
    QPushButton *returnButton = nullptr;

    // Event handlers.
    void includeBoxClicked(int index);
    void autoUpdateClicked();
    void storeRangeBound(int index);
    void storeMinimumDuration();
    void rememberInHistory(int index);
    void browseSearchPath();
    void saveFileType();
    /// Runs the search on the main window with the conditions of the form.
    void startSearch();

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
    void load();
    void setCatalogueCaptions();
    void loadCheckBoxes();
    void loadDurationPicker();
    void loadRange();
    void loadHistoryLists();
    void setRangeToToday();
    /// Accessible names from the labels and the tab order of reading (queryformaccess.cpp).
    void nameAndOrderControls();

    ClientContext m_context;
    SearchHost &m_host;
    const LoginState &m_login;
};
