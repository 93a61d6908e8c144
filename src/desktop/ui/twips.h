#pragma once

#include <QRect>

// Positions and sizes keep their twips figures in code: 15 twips make one device-independent
// pixel (1440 per inch at 96 per inch).
constexpr int kTwipsPerPixel = 15;

constexpr int Twips(int twips)
{
    return twips / kTwipsPerPixel;
}

/// Pixels enough to hold the twips figure, for minimum sizes that must not fall short of it.
constexpr int TwipsRoundedUp(int twips)
{
    return (twips + kTwipsPerPixel - 1) / kTwipsPerPixel;
}

constexpr int ToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}
