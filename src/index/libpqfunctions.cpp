/*
 * Looks up libpq's functions by name at run time, so that callers reach them through pointers of
 * this struct. The library is opened as the first member, before the constructor body asks it for
 * each symbol.
 */
#include "index/libpqfunctions.h"

LibPqFunctions::LibPqFunctions(const QByteArray &fileName)
    : library(fileName)
{
    // The compiler cannot check these strings against the members: a name that differs from its
    // member would be called with the wrong signature.
    library.resolve(PQcancel, "PQcancel");
    library.resolve(PQclear, "PQclear");
    library.resolve(PQerrorMessage, "PQerrorMessage");
    library.resolve(PQexec, "PQexec");
    library.resolve(PQexecParams, "PQexecParams");
    library.resolve(PQfreeCancel, "PQfreeCancel");
    library.resolve(PQftype, "PQftype");
    library.resolve(PQgetCancel, "PQgetCancel");
    library.resolve(PQgetlength, "PQgetlength");
    library.resolve(PQgetResult, "PQgetResult");
    library.resolve(PQgetvalue, "PQgetvalue");
    library.resolve(PQnfields, "PQnfields");
    library.resolve(PQntuples, "PQntuples");
    library.resolve(PQputCopyData, "PQputCopyData");
    library.resolve(PQputCopyEnd, "PQputCopyEnd");
    library.resolve(PQresultErrorField, "PQresultErrorField");
    library.resolve(PQresultStatus, "PQresultStatus");
    library.resolve(PQsendQueryParams, "PQsendQueryParams");
    library.resolve(PQsocket, "PQsocket");
}
