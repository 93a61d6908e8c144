/*
 * Builds the grid's right-click menu from a table that ties each column to an object name and a
 * catalogue offset. The constructor creates the actions without text, then setCatalogueCaptions()
 * fills them in from the same table. Choosing an entry emits a signal, and the receiver does the
 * work.
 */
#include "records/ui/gridpopupmenu.h"

#include "core/uitexts.h"
#include "records/recordgridmodel.h"

#include <array>

namespace {

struct SortEntry {
    const char *name;
    int catalogueOffset;
};

// The position in the table is the column number, so the order must follow RecordColumns. The
// offsets do not run with the columns (column 5 has 380, column 6 has 402), so they cannot be
// computed.
constexpr std::array<SortEntry, RecordColumns::Count> kSortEntries = { {
    { "mun_SortChannel", 375 },
    { "mun_Sortname", 376 },
    { "mun_SortTime", 377 },
    { "mun_SortUtime", 378 },
    { "mun_SortCode", 379 },
    { "mun_SortFor", 380 },
    { "mun_SortVIP", 402 },
    { "mun_sortMoeo", 403 },
    { "mun_SortType", 381 },
    { "mun_Sortfile", 428 },
} };

constexpr int kSaveAsWavOffset = 411;

} // namespace

GridPopupMenu::GridPopupMenu(const UiTexts &texts, QWidget *parent)
    : QMenu(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("mun_paly"));
    m_saveAsWav = addAction(QString());
    m_saveAsWav->setObjectName(QStringLiteral("Mun_WAV"));
    connect(m_saveAsWav, &QAction::triggered, this, &GridPopupMenu::saveAsWavChosen);
    addSeparator()->setObjectName(QStringLiteral("mun_sort"));
    for (int column = 0; column < RecordColumns::Count; ++column) {
        QAction *entry = addAction(QString());
        entry->setObjectName(sortEntryName(column));
        // column is captured by value, so each entry keeps its own number after the loop has moved
        // on.
        connect(entry, &QAction::triggered, this, [this, column] { emit sortChosen(column); });
        m_sortEntries.append(entry);
    }
    setCatalogueCaptions();
}

void GridPopupMenu::setCatalogueCaptions()
{
    m_saveAsWav->setText(m_texts.catalogue(kSaveAsWavOffset));
    for (int column = 0; column < m_sortEntries.size(); ++column)
        m_sortEntries[column]->setText(m_texts.catalogue(sortEntryCatalogueOffset(column)));
}

QString GridPopupMenu::sortEntryName(int column)
{
    // A column outside the table gives an empty name instead of an out-of-range read.
    if (column < 0 || column >= int(kSortEntries.size()))
        return {};
    return QString::fromLatin1(kSortEntries[size_t(column)].name);
}

int GridPopupMenu::sortEntryCatalogueOffset(int column)
{
    if (column < 0 || column >= int(kSortEntries.size()))
        return 0;
    return kSortEntries[size_t(column)].catalogueOffset;
}
