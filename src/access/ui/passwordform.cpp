#include "access/ui/passwordform.h"

#include "access/ui/maskedfield.h"
#include "core/trimspaces.h"
#include "desktop/desktop.h"
#include "desktop/ui/accessiblenames.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kCaptionOffset = 239;
// The current password, the new one and the new one again.
constexpr int kFieldLabelOffsets[3] = { 302, 303, 304 };
constexpr int kOkOffset = 183;
constexpr int kCancelOffset = 240;
constexpr int kInvalidPasswordOffset = 252;
constexpr int kBlankPasswordOffset = 228;
constexpr int kVerifyFailedOffset = 230;
constexpr int kChangedOffset = 229;
}

PasswordForm::PasswordForm(const ClientContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("passwordForm"));
    setModal(true);
    createControls();
    load();
}

QLineEdit *PasswordForm::passwordField(int index) const
{
    return index >= 0 && index < 3 ? m_passwordFields[index] : nullptr;
}

void PasswordForm::createControls()
{
    setFixedSize(Twips(4800), Twips(3240));
    m_fieldsFrame = new QGroupBox(this);
    m_fieldsFrame->setObjectName(QStringLiteral("fieldsFrame"));
    m_fieldsFrame->setGeometry(TwipsRect(120, 60, 4560, 2400));
    // Creates the frames, labels and fields for 0 to 2; the tab order below and load() use these
    // pointers, so this has to come first.
    for (int index = 0; index < 3; ++index)
        createPair(index);

    const char *const kButtonNames[2] = { "okButton", "cancelButton" };
    const int lefts[2] = { 1200, 2640 };
    for (int index = 0; index < 2; ++index) {
        m_buttons[index] = new QPushButton(this);
        m_buttons[index]->setObjectName(QLatin1String(kButtonNames[index]));
        m_buttons[index]->setGeometry(TwipsRect(lefts[index], 2640, 1095, 375));
    }
    m_buttons[0]->setDefault(true);
    connect(m_buttons[0], &QPushButton::clicked, this, &PasswordForm::okClicked);
    connect(m_buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    // Each field has its own group box, so the chain is set explicitly: current, new,
    // confirmation, OK, Cancel.
    setTabOrder(m_passwordFields[0], m_passwordFields[1]);
    setTabOrder(m_passwordFields[1], m_passwordFields[2]);
    setTabOrder(m_passwordFields[2], m_buttons[0]);
    setTabOrder(m_buttons[0], m_buttons[1]);
    m_passwordFields[0]->setFocus();
}

// Makes one labelled row inside m_fieldsFrame. The index also goes into the object names, so row 1
// holds fieldFrame_1, fieldLabel_1 and passwordField_1.
void PasswordForm::createPair(int index)
{
    const QString suffix = QStringLiteral("_%1").arg(index);
    m_fieldFrames[index] = new QGroupBox(m_fieldsFrame);
    m_fieldFrames[index]->setObjectName(QStringLiteral("fieldFrame") + suffix);
    // With a step of 720 and a height of 660, neighbouring rows are 60 apart: row 0 covers 180 to
    // 840, row 1 starts at 900 and row 2 at 1620.
    m_fieldFrames[index]->setGeometry(TwipsRect(120, 180 + index * 720, 4320, 660));
    m_fieldLabels[index] = new QLabel(m_fieldFrames[index]);
    m_fieldLabels[index]->setObjectName(QStringLiteral("fieldLabel") + suffix);
    m_fieldLabels[index]->setGeometry(TwipsRect(120, 240, 1680, 255));
    m_passwordFields[index]
        = NewMaskedField(QStringLiteral("passwordField") + suffix, m_fieldFrames[index]);
    m_passwordFields[index]->setGeometry(TwipsRect(1860, 195, 2340, 330));
}

void PasswordForm::load()
{
    FontPass(this, fontPassExceptions());
    m_storedPassword = ReadStoredPassword(AccessSettings(m_context.settings));
    setWindowTitle(m_context.texts.catalogue(kCaptionOffset));
    for (int index = 0; index < 3; ++index) {
        m_fieldLabels[index]->setText(m_context.texts.catalogue(kFieldLabelOffsets[index]));
        NameFieldsByLabels({ { m_fieldLabels[index], m_passwordFields[index] } });
    }
    m_buttons[0]->setText(m_context.texts.catalogue(kOkOffset));
    m_buttons[1]->setText(m_context.texts.catalogue(kCancelOffset));
}

// Reports a failed check and puts the user back into the field that caused it. The index is used
// directly, so callers pass 0 to 2.
void PasswordForm::refuse(int catalogueOffset, int fieldIndex)
{
    m_context.desktop.messageBox(
        m_context.texts.catalogue(catalogueOffset), Desktop::Information, QString());
    m_passwordFields[fieldIndex]->setFocus();
    m_passwordFields[fieldIndex]->selectAll();
}

void PasswordForm::okClicked()
{
    if (!PasswordMatches(m_storedPassword, m_passwordFields[0]->text()))
        return refuse(kInvalidPasswordOffset, 0);
    const QString newPassword = TrimSpaces(m_passwordFields[1]->text());
    if (newPassword.isEmpty())
        return refuse(kBlankPasswordOffset, 1);
    if (TrimSpaces(m_passwordFields[2]->text()) != newPassword)
        return refuse(kVerifyFailedOffset, 2);
    const PasswordStoreResult stored
        = StorePassword(AccessSettings(m_context.settings), newPassword);
    if (stored.code != PasswordStoreResult::Ok) {
        // The hashing library's own words name its internals; the user learns what it means.
        const AddedText text = stored.code == PasswordStoreResult::WriteFailed
            ? AddedText::PasswordNotSaved
            : AddedText::PasswordNotHashed;
        m_context.desktop.messageBox(m_context.texts.added(text), Desktop::Information, QString());
        return;
    }
    // Later changes in this opening compare against the password just stored, not the old one.
    m_storedPassword = ReadStoredPassword(AccessSettings(m_context.settings));
    m_context.desktop.messageBox(
        m_context.texts.catalogue(kChangedOffset), Desktop::Information, QString());
}

QStringList PasswordForm::fontPassExceptions()
{
    return {};
}
