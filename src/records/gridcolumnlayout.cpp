#include "records/gridcolumnlayout.h"

#include "shell/stringcatalogue.h"

#include <QtGlobal>

#include <array>

namespace GridColumnLayout {

namespace {

constexpr std::array<int, 9> kEnglishWidths = { 900, 1300, 1800, 800, 1600, 1000, 800, 1000, 800 };
constexpr std::array<int, 9> kOtherWidths = { 500, 900, 1800, 800, 1600, 720, 800, 1600, 800 };

constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr Qt::Alignment kLeftBottom = Qt::AlignLeft | Qt::AlignBottom;
constexpr Qt::Alignment kGeneral = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

int WidthTwips(int languageBase, int column)
{
    if (column < 0 || column >= int(kEnglishWidths.size()))
        return 0;
    const auto &widths = languageBase == kEnglishBase ? kEnglishWidths : kOtherWidths;
    return widths[size_t(column)];
}

int RecordFileWidthTwips(int gridWidthTwips)
{
    return qMax(0, gridWidthTwips - kRecordFileMarginTwips);
}

Qt::Alignment CellAlignment(int column)
{
    switch (column) {
    case 4:
    case 7:
        return kLeftBottom;
    case 9:
        return kGeneral;
    default:
        return kCentre;
    }
}

Qt::Alignment HeaderAlignment(int column)
{
    return column == 9 ? kGeneral : kCentre;
}

} // namespace GridColumnLayout
