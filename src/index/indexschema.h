#pragma once

#include "index/indexresult.h"

#include <QStringList>

#include <vector>

class IndexDatabase;

/// The statements that create the index's tables and their primary indexes, in either dialect.
QStringList IndexTableStatements(bool postgreSql);

/// Takes the recordings of one range of ids (first and end bound) out of recording_dials, the
/// SQLite table of the dialled numbers' trigrams; a table that keeps only trigrams is told the
/// values it was given.
inline const QString kForgetDials
    = QStringLiteral("INSERT INTO recording_dials (recording_dials, rowid, dial) SELECT 'delete',"
                     " id, dial FROM recordings WHERE id >= ? AND id < ? AND dial <> ''");

/// The secondary indexes that serve the search conditions; a first build drops the large ones
/// while it loads and makes them again at the end, which is much faster than keeping them up
/// per row, and keeps up the partial ones, which hold a handful of rows.
QStringList SecondaryIndexStatements(bool postgreSql);
QStringList DropSecondaryIndexStatements();

/// Sizes above this cannot make a record (the weighted size would pass a signed 32-bit integer
/// for the heaviest type); the search reads such rows whatever the conditions say.
inline constexpr qint64 kLargestSafeSize = 536870911;

/// The recordings that report an error whatever the conditions say: too large, or their size
/// (kept as minus the error number) could not be read.
inline const QString kErrorSizes = QStringLiteral("size > %1 OR size < 0").arg(kLargestSafeSize);

/// This program's mark on an SQLite index file (its application_id, "MkIx").
inline constexpr qint32 kIndexApplicationId = 0x4d6b4978;
/// This program's mark in a PostgreSQL index's index_schema table.
inline const QString kIndexMark = QStringLiteral("melkrado archive index");

/// The version of the layout above; a database of another version is refused, never changed,
/// unless an upgrade's steps lead from its version to this one.
inline constexpr int kIndexSchemaVersion = 6;

/// One step of the layout, from version `from` to from + 1, run inside the upgrade's one
/// transaction; a failure undoes every step of the upgrade.
struct SchemaStep {
    int from;
    IndexResult (*apply)(IndexDatabase &db);
};

/// The steps that bring an older index up to kIndexSchemaVersion, oldest first. A new layout
/// appends its step here and raises kIndexSchemaVersion by one.
std::vector<SchemaStep> IndexSchemaSteps();
