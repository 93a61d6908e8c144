/*
 * Creates a parent-owned line edit in password mode, with a style sheet choosing character code
 * 42, the asterisk, as its mask.
 */
#include "access/ui/maskedfield.h"

#include <QLineEdit>

QLineEdit *NewMaskedField(const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return field;
}
