#pragma once

#include "core/runtimelibrary.h"

#include <libpq-fe.h>

/// The libpq functions the index calls on the connection Qt's PostgreSQL driver opened, from the
/// library of the file name given; PostgreSqlHandle uses them only when they are the driver's.
struct LibPqFunctions {
    explicit LibPqFunctions(const QByteArray &fileName);

    RuntimeLibrary library;
    decltype(&::PQcancel) PQcancel = nullptr;
    decltype(&::PQclear) PQclear = nullptr;
    decltype(&::PQerrorMessage) PQerrorMessage = nullptr;
    decltype(&::PQexec) PQexec = nullptr;
    decltype(&::PQexecParams) PQexecParams = nullptr;
    decltype(&::PQfreeCancel) PQfreeCancel = nullptr;
    decltype(&::PQftype) PQftype = nullptr;
    decltype(&::PQgetCancel) PQgetCancel = nullptr;
    decltype(&::PQgetlength) PQgetlength = nullptr;
    decltype(&::PQgetResult) PQgetResult = nullptr;
    decltype(&::PQgetvalue) PQgetvalue = nullptr;
    decltype(&::PQnfields) PQnfields = nullptr;
    decltype(&::PQntuples) PQntuples = nullptr;
    decltype(&::PQputCopyData) PQputCopyData = nullptr;
    decltype(&::PQputCopyEnd) PQputCopyEnd = nullptr;
    decltype(&::PQresultErrorField) PQresultErrorField = nullptr;
    decltype(&::PQresultStatus) PQresultStatus = nullptr;
    decltype(&::PQsendQueryParams) PQsendQueryParams = nullptr;
    decltype(&::PQsocket) PQsocket = nullptr;
};
