#pragma once

#include <QString>
#include <QVariantList>

/// The values of an index statement run through IndexRows, each written "$N" in the statement:
/// SQLite and PostgreSQL both read that as the N-th value, so a statement reaches either one as
/// it was written, and parts of a statement made apart number their values in one sequence.
class StatementValues {
public:
    /// Takes value as the next one; gives the parameter that stands for it in the statement.
    QString add(const QVariant &value)
    {
        m_values.append(value);
        return QStringLiteral("$%1").arg(m_values.size());
    }
    /// The values in their numbers' order.
    const QVariantList &list() const { return m_values; }

private:
    QVariantList m_values;
};
