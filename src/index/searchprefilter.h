#pragma once

#include "search/searchcriteria.h"

#include <QString>

class StatementValues;

/// The part of a search's conditions that the database can test with its indexes: equal
/// channel, user, extension and (unless it is a number) trunk, the dialled-number part, and the
/// call-time range. It
/// only narrows: every row it lets through is still tested by CriteriaMatch, so the rows listed
/// are exactly the walk's. When the index holds a recording too large to make a record or whose
/// size could not be read, nothing is narrowed, because the walk reports that recording whatever
/// the conditions say. The
/// dialled-number part is found through trigrams: SQLite's recording_dials, PostgreSQL's
/// pg_trgm index when the server has it.
class SearchPrefilter {
public:
    /// The condition's values are added to values, which it numbers its parameters by.
    SearchPrefilter(const SearchCriteria &criteria, bool postgreSql, bool holdsOversized,
        StatementValues *values);

    /// " AND ..." over the recordings table "r", or "" when nothing narrows.
    QString condition() const { return m_condition; }
    /// For SQLite, the trigrams of a dialled-number part of three characters or more as a
    /// query of recording_dials, which lists every recording whose number may hold the part;
    /// "" when the trigrams do not narrow.
    QString dialTrigrams() const { return m_dialTrigrams; }

private:
    void addEqual(const char *column, const QString &value);
    void addDialPart(const QString &part, bool postgreSql);
    void addCallTimeRange(const QString &start, const QString &end);

    StatementValues &m_values;
    QString m_condition;
    QString m_dialTrigrams;
};
