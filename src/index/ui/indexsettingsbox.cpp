/*
 * Builds the frame's controls at fixed places and carries two choices between them and the
 * settings. The constructor ends with load(), so the frame opens filled in. m_storedDatabase keeps
 * the address with its passwords, because the edit line holds only the masked form.
 */
#include "index/ui/indexsettingsbox.h"

#include "desktop/ui/placecontrol.h"
#include "desktop/ui/twips.h"
#include "index/indexlocation.h"
#include "index/indexsettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

IndexSettingsBox::IndexSettingsBox(const ClientContext &context, QWidget *parent)
    : QGroupBox(context.texts.added(AddedText::IndexFrame), parent)
    , m_settings(context.settings)
{
    indexSearchBox = Place(new QCheckBox(context.texts.added(AddedText::IndexSearch), this),
        QStringLiteral("indexSearchBox"), TwipsRect(240, 270, 4695, 300));
    databaseLabel = Place(new QLabel(context.texts.added(AddedText::IndexDatabase), this),
        QStringLiteral("databaseLabel"), TwipsRect(240, 690, 1095, 255));
    databaseEdit = Place(
        new QLineEdit(this), QStringLiteral("databaseEdit"), TwipsRect(1380, 645, 3555, 330));
    load();
}

void IndexSettingsBox::load()
{
    const IndexSettings settings(m_settings);
    indexSearchBox->setChecked(settings.searchesThroughIndex());
    m_storedDatabase = settings.database();
    databaseEdit->setText(MaskPasswords(m_storedDatabase));
}

void IndexSettingsBox::save()
{
    const IndexSettings settings(m_settings);
    settings.setSearchesThroughIndex(indexSearchBox->isChecked());
    // Passwords left masked are filled in from the address last loaded or saved, so
    // m_storedDatabase may be replaced only after this.
    const QString database = UnmaskPasswords(databaseEdit->text().trimmed(), m_storedDatabase);
    if (database != m_storedDatabase)
        settings.setDatabase(database);
    m_storedDatabase = database;
    // Masks a password that was just typed as soon as it is stored.
    databaseEdit->setText(MaskPasswords(database));
}
