#pragma once

#include <QStringList>

/// The statements that create the index's tables and their primary indexes, in either dialect.
QStringList IndexTableStatements(bool postgreSql);

/// The secondary indexes that serve the search conditions; a first build drops them while it
/// loads and makes them again at the end, which is much faster than keeping them up per row.
QStringList SecondaryIndexStatements();
QStringList DropSecondaryIndexStatements();

/// Sizes above this cannot make a record (the weighted size would pass a signed 32-bit integer
/// for the heaviest type); the search reads such rows whatever the conditions say.
inline constexpr qint64 kLargestSafeSize = 536870911;

/// The version of the layout below; a database of another version is made again.
inline constexpr int kIndexSchemaVersion = 1;
