/*
 * Answers questions about column widths and alignments from the RecordColumns table. A number that
 * is no column is allowed and gives width 0 or centred alignment.
 */
#include "records/gridcolumnlayout.h"

#include "core/stringcatalogue.h"
#include "records/recordcolumns.h"

#include <QtGlobal>

namespace GridColumnLayout {

int WidthTwips(int languageBase, int column)
{
    // The record file column gives 0 too, as its width depends on the grid and comes from
    // RecordFileWidthTwips().
    if (!RecordColumns::IsColumn(column) || column == RecordColumns::RecordFile)
        return 0;
    const RecordColumns::Description &description = RecordColumns::Of(column);
    return languageBase == kEnglishBase ? description.englishWidthTwips
                                        : description.otherWidthTwips;
}

int RecordFileWidthTwips(int gridWidthTwips)
{
    // A grid of 12000 twips leaves 2400; one of 9000 would leave -600 and gives 0.
    return qMax(0, gridWidthTwips - kRecordFileMarginTwips);
}

Qt::Alignment CellAlignment(int column)
{
    return RecordColumns::IsColumn(column) ? RecordColumns::Of(column).cellAlignment
                                           : Qt::Alignment(Qt::AlignCenter);
}

Qt::Alignment HeaderAlignment(int column)
{
    return RecordColumns::IsColumn(column) ? RecordColumns::Of(column).headerAlignment
                                           : Qt::Alignment(Qt::AlignCenter);
}

} // namespace GridColumnLayout
