#pragma once

#include "serve/serviceresult.h"

class IndexDatabase;

/// The layout of the service's tables (accounts, account_channels, sessions, login_failures,
/// audit_trail). Its version lives in a table of its own, service_schema, so that the index's
/// mark and layout version stay the index's alone: the tables are made only in a database that
/// IndexDatabase::open accepted as our index, and each layout moves on by itself.
inline constexpr int kServiceSchemaVersion = 1;

/// For a writer's connection: makes the tables, or migrates older ones in one transaction under
/// the index's writer lock; refuses, changing nothing, a layout newer than this program's.
[[nodiscard]] ServiceResult PrepareServiceTables(IndexDatabase &db);

/// For a reader's connection, which writes nothing: present is false when no table was made yet
/// (no account exists); a layout this program does not read is refused.
[[nodiscard]] ServiceResult ReadServiceTables(IndexDatabase &db, bool *present);

/// Opens db as every user of the index opens it (our mark or nothing): for a writer, making or
/// migrating the service's tables; for a reader, which writes nothing, present tells whether
/// they were made yet.
[[nodiscard]] ServiceResult OpenServiceDatabase(IndexDatabase &db, bool write, bool *present);
