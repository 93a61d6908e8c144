#include "index/searchprefilter.h"

#include "index/statementvalues.h"
#include "search/callrecord.h"

namespace {

// The yyyyMMddHHmmss key of a range bound, when its digits make one; the criteria check the
// separators themselves.
bool BoundKey(const QString &bound, qint64 *key)
{
    QString digits;
    for (const QChar c : bound) {
        if (c.isDigit())
            digits.append(c);
    }
    return bound.size() == 19 && digits.size() == 14 && ReadCallTimeKey(digits, key);
}

// Every run of three characters of the part, each quoted, all required: the rows that hold the
// part are among those found, and the rest are dropped by the instr test.
QString DialTrigrams(const QString &part)
{
    // Text that is not sound Unicode may be stored otherwise than it is asked for.
    if (QString::fromUtf8(part.toUtf8()) != part)
        return QString();
    const QList<uint> characters = part.toUcs4();
    QStringList trigrams;
    for (qsizetype i = 0; i + 3 <= characters.size(); ++i) {
        QString trigram = QString::fromUcs4(reinterpret_cast<const char32_t *>(&characters[i]), 3);
        trigram.replace(u'"', QStringLiteral("\"\""));
        trigrams.append(u'"' + trigram + u'"');
    }
    return trigrams.join(QStringLiteral(" AND "));
}

} // namespace

SearchPrefilter::SearchPrefilter(
    const SearchCriteria &criteria, bool postgreSql, bool holdsOversized, StatementValues *values)
    : m_values(*values)
{
    if (holdsOversized)
        return;
    addEqual("channel", criteria[SearchCriteria::ChannelSlot]);
    addEqual("user_number", criteria[SearchCriteria::UserNumberSlot]);
    addEqual("extension", criteria[SearchCriteria::ExtensionSlot]);
    // A whole-number trunk also names its spellings with other leading zeros.
    if (!IsWholeNumber(criteria[SearchCriteria::TrunkSlot]))
        addEqual("trunk", criteria[SearchCriteria::TrunkSlot]);
    addDialPart(criteria[SearchCriteria::DialPartSlot], postgreSql);
    addCallTimeRange(
        criteria[SearchCriteria::RangeStartSlot], criteria[SearchCriteria::RangeEndSlot]);
}

void SearchPrefilter::addEqual(const char *column, const QString &value)
{
    if (value.isEmpty())
        return;
    m_condition += QStringLiteral(" AND r.%1 = %2").arg(QLatin1String(column), m_values.add(value));
}

void SearchPrefilter::addDialPart(const QString &part, bool postgreSql)
{
    if (part.isEmpty())
        return;
    // Both test a case-sensitive substring, as the record's test does.
    if (postgreSql) {
        QString pattern = part;
        pattern.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'%', QStringLiteral("\\%"))
            .replace(u'_', QStringLiteral("\\_"));
        m_condition
            += QStringLiteral(" AND r.dial LIKE ") + m_values.add(QString(u'%' + pattern + u'%'));
        return;
    }
    m_condition += QStringLiteral(" AND instr(r.dial, %1) > 0").arg(m_values.add(part));
    m_dialTrigrams = DialTrigrams(part);
}

void SearchPrefilter::addCallTimeRange(const QString &start, const QString &end)
{
    qint64 from = 0;
    qint64 to = 0;
    if (!BoundKey(start, &from) || !BoundKey(end, &to))
        return;
    // The range of every call time a name can hold narrows nothing, so it stays off the query.
    if (from <= 10101000000 && to >= 99991231235959)
        return;
    const QString lowest = m_values.add(from);
    m_condition
        += QStringLiteral(" AND r.call_time BETWEEN %1 AND %2").arg(lowest, m_values.add(to));
}
