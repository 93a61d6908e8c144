#pragma once

#include "core/uitexts.h"

#include <QMenu>

/// The grid's popup menu mun_paly: Mun_WAV "Save as WAV", the separator mun_sort, then the ten
/// sort entries in column order. It only emits what was chosen.
class GridPopupMenu : public QMenu {
    Q_OBJECT

public:
    GridPopupMenu(const UiTexts &texts, QWidget *parent = nullptr);

    /// Sets the captions of Mun_WAV and the sort entries from the catalogue.
    void setCatalogueCaptions();

    /// The object name of the sort entry for a column, such as "mun_SortChannel" for 0.
    static QString sortEntryName(int column);
    /// Catalogue offset of the sort entry's caption for a column.
    static int sortEntryCatalogueOffset(int column);

signals:
    void saveAsWavChosen();
    void sortChosen(int column);

private:
    UiTexts m_texts;
    QAction *m_saveAsWav = nullptr;
    QList<QAction *> m_sortEntries;
};
