/*
 * Changes only the font family of a window and its descendants at every depth, so sizes and
 * weights set in the design survive.
 */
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

QStringList DesignMenuNames()
{
    return { "mun_paly", "Mun_Del", "mun_3", "Mun_Vip", "Mun_memo", "mun_Wv", "Mun_WAV", "mun_sort",
        "mun_SortChannel", "mun_Sortname", "mun_SortTime", "mun_SortUtime", "mun_SortCode",
        "mun_SortFor", "mun_SortVIP", "mun_sortMoeo", "mun_SortType", "mun_Sortfile" };
}
