/*
 * Grows a button about its centre to its size hint, leaving one that is already wide enough
 * untouched.
 */
#include "desktop/ui/buttonfit.h"

#include <QPushButton>

void FitButtonToCaption(QPushButton *button)
{
    const int needed = button->sizeHint().width();
    if (needed <= button->width())
        return;
    QRect geometry = button->geometry();
    const int centre = geometry.center().x();
    geometry.setWidth(needed);
    // At x 100, 80 wide and needing 100, the centre is 139 and the left edge becomes 89.
    geometry.moveLeft(centre - needed / 2);
    button->setGeometry(geometry);
}
