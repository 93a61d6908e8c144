#include "desktop/ui/accessiblenames.h"

#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

void NameFieldsByLabels(const QList<std::pair<QLabel *, QWidget *>> &labelledFields)
{
    for (const auto &[label, field] : labelledFields) {
        label->setBuddy(field);
        field->setAccessibleName(LabelTextAsName(label->text()));
    }
}

QString LabelTextAsName(const QString &labelText)
{
    QString name = labelText;
    name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    name = name.trimmed();
    // The catalogue ends labels in an ASCII or a full-width colon.
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A)))
        name.chop(1);
    return name.trimmed();
}

void SetReadingOrder(const QList<QWidget *> &controls)
{
    for (int i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls.at(i - 1), controls.at(i));
}
