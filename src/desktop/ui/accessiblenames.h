#pragma once

#include <QList>
#include <QString>

#include <utility>

class QLabel;
class QWidget;

/// Gives each field the label in front of it as its buddy and as its accessible name (the label's
/// text without a closing colon), so that a screen reader says what the field is for. Call it
/// again when the labels' texts change.
void NameFieldsByLabels(const QList<std::pair<QLabel *, QWidget *>> &labelledFields);

/// A label's text as a name: without mnemonic marks, surrounding blanks or a closing colon.
QString LabelTextAsName(const QString &labelText);

/// Sets the focus order of a window's controls to the order given: the order they are read in.
void SetReadingOrder(const QList<QWidget *> &controls);
