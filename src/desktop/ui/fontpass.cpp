#include "desktop/ui/fontpass.h"

#include <QWidget>

namespace {

void GiveInterfaceFont(QWidget *widget)
{
    // The character set has no counterpart here: Qt picks glyphs per script from the family.
    QFont font = widget->font();
    font.setFamily(kInterfaceFontFamily);
    widget->setFont(font);
}

}

void FontPass(QWidget *window, const QStringList &skipObjectNames)
{
    // The window gets the font even if its own name is in the list.
    GiveInterfaceFont(window);
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        // Skipping goes widget by widget: children of a skipped control are visited too and get
        // the font unless they are named themselves.
        if (!skipObjectNames.contains(control->objectName(), Qt::CaseSensitive))
            GiveInterfaceFont(control);
    }
}
