#pragma once

#include <QString>

class QLineEdit;
class QWidget;

/// A password field that shows every typed character as "*" and never offers its text to
/// the clipboard or to input-method history.
QLineEdit *NewMaskedField(const QString &objectName, QWidget *parent);
