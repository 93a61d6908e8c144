#pragma once

#include "desktop/clientcontext.h"

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QLineEdit;

/// The settings form's frame for the archive index: whether the query form searches through it
/// and the database it uses. A password in the database's address is shown masked and is kept
/// while it stays masked, so it is never shown again once stored.
class IndexSettingsBox : public QGroupBox {
    Q_OBJECT

public:
    explicit IndexSettingsBox(const ClientContext &context, QWidget *parent = nullptr);

    QCheckBox *indexSearchBox = nullptr;
    QLabel *databaseLabel = nullptr;
    QLineEdit *databaseEdit = nullptr;

    /// Shows the stored choices.
    void load();
    /// Stores the choices shown.
    void save();

private:
    SettingsStore m_settings;
    QString m_storedDatabase;
};
