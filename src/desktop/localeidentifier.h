#pragma once

#include <QString>

/// The Windows locale identifier that stands for a locale name such as "zh_CN": Chinese in China
/// 2052, Taiwan 1028, Hong Kong 3076, Macao 5124, Singapore 4100; anything else is English (1033).
int LocaleIdentifier(const QString &localeName);
