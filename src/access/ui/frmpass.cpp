/*
 * Changes the stored password through three masked fields in a modal dialog. okClicked() checks
 * the fields from top to bottom and stops at the first one that fails, so one message is shown per
 * attempt and StorePassword() is reached only when all three pass. load() reads the record that
 * the first check needs, and a successful save reads it again.
 */
#include "access/ui/frmpass.h"

#include "access/ui/maskedfield.h"
#include "desktop/desktop.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/twips.h"
#include "shell/addedtexts.h"
#include "shell/stringcatalogue.h"
#include "shell/trimspaces.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmpass::frmpass(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmpass"));
    setModal(true);
    createControls();
    load();
}

QLineEdit *frmpass::Text1(int index) const
{
    // Valid indexes are 0 to 2, in the order okClicked() uses them: current, new, confirmation.
    // Others give null.
    return index >= 0 && index < 3 ? m_text1[index] : nullptr;
}

QPushButton *frmpass::Command1(int index) const
{
    return index >= 0 && index < 2 ? m_command1[index] : nullptr;
}

void frmpass::createControls()
{
    setFixedSize(Twips(4800), Twips(3240));
    m_frame2 = new QGroupBox(this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_frame2->setGeometry(TwipsRect(120, 60, 4560, 2400));
    for (int index = 0; index < 3; ++index)
        createPair(index);

    const int lefts[2] = { 1200, 2640 };
    for (int index = 0; index < 2; ++index) {
        m_command1[index] = new QPushButton(this);
        m_command1[index]->setObjectName(QStringLiteral("Command1_%1").arg(index));
        m_command1[index]->setGeometry(TwipsRect(lefts[index], 2640, 1095, 375));
    }
    m_command1[0]->setDefault(true);
    connect(m_command1[0], &QPushButton::clicked, this, &frmpass::okClicked);
    connect(m_command1[1], &QPushButton::clicked, this, &QDialog::reject);

    // The fields sit in separate group boxes, so the order is chained by hand: the three fields
    // from top to bottom, then the two buttons.
    setTabOrder(m_text1[0], m_text1[1]);
    setTabOrder(m_text1[1], m_text1[2]);
    setTabOrder(m_text1[2], m_command1[0]);
    setTabOrder(m_command1[0], m_command1[1]);
    m_text1[0]->setFocus();
}

// Builds one row: a group box holding a label and its field. Both are children of the row's box,
// so their positions are relative to it and stay the same for each index.
void frmpass::createPair(int index)
{
    const QString suffix = QStringLiteral("_%1").arg(index);
    m_frame1[index] = new QGroupBox(m_frame2);
    m_frame1[index]->setObjectName(QStringLiteral("Frame1") + suffix);
    // Rows start 720 apart and are 660 high: the tops are 180, 900 and 1620, and the last row ends
    // at 2280, inside the outer frame's height of 2400.
    m_frame1[index]->setGeometry(TwipsRect(120, 180 + index * 720, 4320, 660));
    m_label1[index] = new QLabel(m_frame1[index]);
    m_label1[index]->setObjectName(QStringLiteral("Label1") + suffix);
    m_label1[index]->setGeometry(TwipsRect(120, 240, 1680, 255));
    m_text1[index] = NewMaskedField(QStringLiteral("Text1") + suffix, m_frame1[index]);
    m_text1[index]->setGeometry(TwipsRect(1860, 195, 2340, 330));
}

void frmpass::load()
{
    FontPass(this, FontSkipList::frmpass());
    m_storedPassword = ReadStoredPassword();
    setWindowTitle(CatalogueText(239));
    const int labels[3] = { 302, 303, 304 };
    for (int index = 0; index < 3; ++index)
        m_label1[index]->setText(CatalogueText(labels[index]));
    m_command1[0]->setText(CatalogueText(183));
    m_command1[1]->setText(CatalogueText(240));
}

// Shows the message first and then returns the focus to the field at fault with its text selected.
// fieldIndex must be 0 to 2, as it indexes the array directly.
void frmpass::refuse(int catalogueOffset, int fieldIndex)
{
    desktop().messageBox(CatalogueText(catalogueOffset), Desktop::Information, QString());
    m_text1[fieldIndex]->setFocus();
    m_text1[fieldIndex]->selectAll();
}

void frmpass::okClicked()
{
    // The current password is compared as typed, whereas the new one and its confirmation go
    // through TrimSpaces() first.
    if (!PasswordMatches(m_storedPassword, m_text1[0]->text()))
        return refuse(252, 0);
    const QString newPassword = TrimSpaces(m_text1[1]->text());
    // Tested after trimming, so an entry that TrimSpaces() reduces to nothing counts as empty.
    if (newPassword.isEmpty())
        return refuse(228, 1);
    if (TrimSpaces(m_text1[2]->text()) != newPassword)
        return refuse(230, 2);
    const PasswordStoreResult stored = StorePassword(newPassword);
    if (stored.code != PasswordStoreResult::Ok) {
        // This only picks the text: WriteFailed gets the added text, and another failure shows the
        // message that came with the result.
        const bool written = stored.code != PasswordStoreResult::WriteFailed;
        desktop().messageBox(written ? stored.message : AddedTextFor(AddedText::PasswordNotSaved),
            Desktop::Information, QString());
        return;
    }
    // Later changes in this opening compare against the password just stored, not the old one.
    m_storedPassword = ReadStoredPassword();
    desktop().messageBox(CatalogueText(229), Desktop::Information, QString());
}
