#include "desktop/ui/fontpass.h"

#include "core/appstate.h"

#include <QWidget>

namespace {

void GiveInterfaceFont(QWidget *widget)
{
    // The character set has no counterpart here: Qt picks glyphs per script from the family.
    QFont font = widget->font();
    font.setFamily(appState().uiFontName);
    widget->setFont(font);
}

}

void FontPass(QWidget *window, const QStringList &skipObjectNames)
{
    GiveInterfaceFont(window);
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (!skipObjectNames.contains(control->objectName(), Qt::CaseSensitive))
            GiveInterfaceFont(control);
    }
}

namespace FontSkipList {

QStringList mainWindowMenus()
{
    return { "mun_paly", "Mun_Del", "mun_3", "Mun_Vip", "Mun_memo", "mun_Wv", "Mun_WAV", "mun_sort",
        "mun_SortChannel", "mun_Sortname", "mun_SortTime", "mun_SortUtime", "mun_SortCode",
        "mun_SortFor", "mun_SortVIP", "mun_sortMoeo", "mun_SortType", "mun_Sortfile" };
}

QStringList startupWindow()
{
    return { "picture", "Image2", "Image3", "ImageList1", "ImgTitle", "progressBar", "ProgressBar2",
        "ProgressBar3", "Shape1", "Shape2_1", "Timer1", "Timer2", "Toolbar1", "Winsock1",
        "Winsock2", "Shape2", "Mun_Del" };
}

QStringList mainWindow()
{
    return QStringList { "Timer1", "Timer2", "Toolbar1", "MediaPlayer1", "Line1" }
    + mainWindowMenus();
}

QStringList queryForm()
{
    return { "Timer1", "Line1", "Toolbar1", "MediaPlayer1", "mun_paly" };
}

QStringList settingsForm()
{
    return { "Timer1", "Timer2", "Toolbar1", "MediaPlayer1", "mun_paly", "qvCDg1" };
}

QStringList aboutBox()
{
    QStringList names { "MediaPlayer1", "Line1" };
    for (const QString &menu : mainWindowMenus()) {
        if (menu != QLatin1String("mun_SortCode"))
            names.append(menu);
    }
    return names;
}

QStringList designatedChannelForm()
{
    return aboutBox();
}

QStringList passwordForm()
{
    return aboutBox();
}

QStringList loginForm()
{
    QStringList names = aboutBox();
    names.replace(names.indexOf(QLatin1String("mun_Wv")), QStringLiteral("outline"));
    return names;
}

}
