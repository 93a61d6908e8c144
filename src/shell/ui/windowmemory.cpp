/*
 * Stores the window's place and the grid's column widths as comma-separated numbers in the
 * per-user settings, under one key each, and reads them back. restorePlace() checks the stored
 * numbers and the screens before it touches the window, so a false result leaves the window
 * unchanged.
 */
#include "shell/ui/windowmemory.h"

#include "records/ui/recordgridview.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const QString kPlaceKey = QStringLiteral("MainWindowPlace");
const QString kColumnWidthsKey = QStringLiteral("GridColumnWidths");
// Enough of a window to find it and take it by its title bar.
constexpr int kShownWidth = 120;
constexpr int kShownHeight = 40;

QList<int> Numbers(const QString &text)
{
    QList<int> numbers;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        numbers.append(part.trimmed().toInt(&ok));
        // One bad part discards the whole list: "10,x,30" gives an empty list, not two numbers
        // that would land in the wrong positions.
        if (!ok)
            return {};
    }
    return numbers;
}

QString NumbersText(const QList<int> &numbers)
{
    QStringList parts;
    for (int number : numbers)
        parts.append(QString::number(number));
    return parts.join(QLatin1Char(','));
}

// Whether a screen shows the top of the window, where its title bar is, well enough to use it.
bool OnAScreen(const QRect &place)
{
    const QRect top(place.left(), place.top(), place.width(), kShownHeight);
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect shown = screen->availableGeometry().intersected(top);
        // With a screen from 0 to 1919, an 800 wide window at x 1800 shows 120 pixels and passes,
        // while one at 1850 shows 70 and fails.
        if (shown.width() >= kShownWidth && shown.height() >= kShownHeight)
            return true;
    }
    return false;
}

} // namespace

WindowMemory::WindowMemory(const SettingsStore &settings)
    : m_settings(settings)
{
}

QString WindowMemory::read(const QString &key) const
{
    return m_settings.readUserSetting(
        SettingsStore::kProgramTitle, SettingsStore::kSettingsSection, key, QString());
}

void WindowMemory::write(const QString &key, const QString &value) const
{
    m_settings.writeUserSetting(
        SettingsStore::kProgramTitle, SettingsStore::kSettingsSection, key, value);
}

void WindowMemory::save(const QWidget &window, const RecordGridView &grid) const
{
    // A maximized window reports the full screen as its geometry, so the size it would return to
    // is stored instead.
    const QRect place = window.isMaximized() ? window.normalGeometry() : window.geometry();
    write(kPlaceKey,
        NumbersText(
            { place.x(), place.y(), place.width(), place.height(), window.isMaximized() ? 1 : 0 }));
    write(kColumnWidthsKey, NumbersText(grid.userColumnWidths()));
}

bool WindowMemory::restorePlace(QWidget &window) const
{
    const QList<int> numbers = Numbers(read(kPlaceKey));
    // The order is x, y, width, height and the maximized flag, as save() writes them. Negative x
    // and y are allowed, since a screen may lie left of or above the main one.
    if (numbers.size() != 5 || numbers[2] <= 0 || numbers[3] <= 0)
        return false;
    const QRect place(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (!OnAScreen(place))
        return false;
    // The normal geometry is set before maximizing, so that the window has a size to return to.
    window.setGeometry(place);
    if (numbers[4] == 1)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

void WindowMemory::restoreColumnWidths(RecordGridView &grid) const
{
    // Missing or unreadable widths arrive here as an empty list.
    grid.setUserColumnWidths(Numbers(read(kColumnWidthsKey)));
}
