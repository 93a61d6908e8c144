/*
 * Writes and reads the audit_trail table and turns its values into text and back. Rows go in
 * through one INSERT stamped by the trail's clock. Both ways of reading share one SELECT,
 * differing only in order and limit, and hand rows over one by one instead of collecting them. The
 * free functions serve the callers around it: they read a time typed by a user, print a stored
 * one, and sum up a search as the detail of its row.
 */
#include "serve/audittrail.h"

#include "index/indexdatabase.h"
#include "search/searchcriteria.h"
#include "serve/servicequery.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

struct NamedSlot {
    SearchCriteria::Slot slot;
    const char *name;
};

// Conditions in the order of the query form; the boxes follow.
const NamedSlot kNamedSlots[] = {
    { SearchCriteria::ChannelSlot, "channel" },
    { SearchCriteria::UserNumberSlot, "user" },
    { SearchCriteria::ExtensionSlot, "ext" },
    { SearchCriteria::TrunkSlot, "trunk" },
    { SearchCriteria::DialPartSlot, "number" },
    { SearchCriteria::MinimumDurationSlot, "min-duration" },
    { SearchCriteria::RangeStartSlot, "from" },
    { SearchCriteria::RangeEndSlot, "to" },
    { SearchCriteria::IncludeLongDistanceSlot, "long-distance" },
    { SearchCriteria::IncludeLocalSlot, "local" },
    { SearchCriteria::IncludeOutgoingSlot, "outgoing" },
    { SearchCriteria::IncludeIncomingSlot, "incoming" },
};

} // namespace

QString AuditActionName(AuditAction action)
{
    // These names are stored in the rows, so changing one leaves older rows under the old name.
    // There is no default case, which lets compilers warn of an action without a name; such an
    // action would be stored as empty text.
    switch (action) {
    case AuditAction::Login:
        return QStringLiteral("login");
    case AuditAction::LoginFailed:
        return QStringLiteral("login-failed");
    case AuditAction::Logout:
        return QStringLiteral("logout");
    case AuditAction::Search:
        return QStringLiteral("search");
    case AuditAction::Play:
        return QStringLiteral("play");
    case AuditAction::Download:
        return QStringLiteral("download");
    case AuditAction::Export:
        return QStringLiteral("export");
    case AuditAction::AccountAdded:
        return QStringLiteral("account-added");
    case AuditAction::PasswordChanged:
        return QStringLiteral("password-changed");
    case AuditAction::AccountRemoved:
        return QStringLiteral("account-removed");
    }
    return {};
}

AuditTrail::AuditTrail(IndexDatabase &db, ServiceClock clock)
    : m_db(db)
    , m_clock(std::move(clock))
{
}

ServiceResult AuditTrail::append(AuditAction action, const QString &account, const QString &peer,
    const QString &detail, std::optional<qint64> recordingId)
{
    // A missing id is bound as a null of integer type, so the column holds NULL and not 0, and
    // reading can tell the two apart.
    const QVariant recording
        = recordingId ? QVariant(*recordingId) : QVariant(QMetaType(QMetaType::LongLong));
    return RunStatement(m_db, QStringLiteral("write the audit trail"),
        QStringLiteral("INSERT INTO audit_trail (time_ms, account, peer, action, recording_id,"
                       " detail) VALUES (?, ?, ?, ?, ?, ?)"),
        { m_clock(), account, peer, AuditActionName(action), recording, detail });
}

ServiceResult AuditTrail::read(
    const AuditFilter &filter, const std::function<void(const AuditEntry &)> &row)
{
    return select(filter, QStringLiteral(" ORDER BY id"), row);
}

ServiceResult AuditTrail::readNewest(
    const AuditFilter &filter, int count, const std::function<void(const AuditEntry &)> &row)
{
    // Sorting by falling id is what makes LIMIT keep the newest rows. The count is an int, so it
    // can be put into the statement as text.
    return select(filter, QStringLiteral(" ORDER BY id DESC LIMIT %1").arg(count), row);
}

ServiceResult AuditTrail::select(const AuditFilter &filter, const QString &order,
    const std::function<void(const AuditEntry &)> &row)
{
    // The condition that is always true lets each filter add its own " AND ..." whether or not
    // another came before it.
    QString statement = QStringLiteral("SELECT time_ms, account, peer, action, recording_id,"
                                       " detail FROM audit_trail WHERE 1 = 1");
    // Values are bound by position, so each must be appended together with its "?" and in the same
    // order.
    QVariantList values;
    if (filter.sinceMs) {
        statement += QStringLiteral(" AND time_ms >= ?");
        values.append(*filter.sinceMs);
    }
    if (filter.account) {
        statement += QStringLiteral(" AND account = ?");
        values.append(*filter.account);
    }
    QSqlQuery q = m_db.query();
    const ServiceResult result
        = RunStatement(m_db, &q, QStringLiteral("read the audit trail"), statement + order, values);
    while (result.ok() && q.next()) {
        AuditEntry entry { q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), std::nullopt, q.value(5).toString() };
        // toLongLong() gives 0 for NULL, hence the separate test.
        if (!q.isNull(4))
            entry.recordingId = q.value(4).toLongLong();
        row(entry);
    }
    return result;
}

std::optional<qint64> ParseAuditTime(const QString &given)
{
    // The length picks the format: 10 characters for a date, 16 with minutes, 19 with seconds.
    // "2027-01-04 22:30" gets a T at index 10 and is read as local time. Any other length leaves
    // time invalid, and so yields nothing.
    QString text = given;
    if (text.size() > 10 && text.at(10) == u' ')
        text[10] = u'T';
    QDateTime time;
    if (text.size() == 10)
        time = QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).startOfDay();
    else if (text.size() == 16)
        time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd'T'HH:mm"));
    else if (text.size() == 19)
        time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    return time.isValid() ? std::optional<qint64>(time.toMSecsSinceEpoch()) : std::nullopt;
}

QString AuditTimeText(qint64 timeMs)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(timeMs);
    // Qt prints an offset in ISO format only for a time that carries one, not for plain local
    // time, so the local offset is fixed first.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

QString SearchAuditDetail(const SearchCriteria &criteria, qint64 count)
{
    QStringList parts;
    for (const NamedSlot &named : kNamedSlots) {
        const QString &text = criteria[named.slot];
        // Slots from IncludeLongDistanceSlot on are taken for boxes, so this depends on the order
        // of the enum's values.
        const bool box = named.slot >= SearchCriteria::IncludeLongDistanceSlot;
        // A minimum duration of 00:00:00 excludes nothing and counts as not given. Channel "02",
        // that duration, a ticked local box and 7 recordings give "channel=02 local count=7".
        const bool given = box ? IsBoxTicked(text)
                               : !text.isEmpty()
                && !(named.slot == SearchCriteria::MinimumDurationSlot
                    && text == QLatin1String("00:00:00"));
        if (given)
            parts.append(
                QLatin1String(named.name) + (box ? QString() : QStringLiteral("=") + text));
    }
    parts.append(QStringLiteral("count=%1").arg(count));
    return parts.join(u' ');
}
