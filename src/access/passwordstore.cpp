#include "access/passwordstore.h"

#include "access/accesssettings.h"
#include "access/passwordrecord.h"
#include "access/sodiumhash.h"
#include "core/trimspaces.h"

namespace {

// A per-user value is one line of text, so a line break can never come back from a stored "Pass".
const QString kAbsent = QStringLiteral("\n");

} // namespace

QString InitialPassword(const AccessSettings &settings)
{
    // A missing or blank setting leaves the shipped password in force.
    const QString configured = TrimSpaces(settings.initialPassword());
    return configured.isEmpty() ? QLatin1String(AccessSettings::kShippedInitialPassword)
                                : configured;
}

StoredPassword ReadStoredPassword(const AccessSettings &settings)
{
    StoredPassword stored;
    const QString value = settings.password(kAbsent);
    if (value == kAbsent) {
        stored.kind = StoredPassword::Initial;
        stored.text = InitialPassword(settings);
        return stored;
    }
    stored.text = TrimSpaces(value);
    stored.kind
        = PasswordRecord::hasMarker(stored.text) ? StoredPassword::Record : StoredPassword::Plain;
    return stored;
}

bool PasswordMatches(const StoredPassword &stored, const QString &typed)
{
    const QString password = TrimSpaces(typed);
    if (stored.kind == StoredPassword::Record) {
        const auto record = PasswordRecord::parse(stored.text);
        return record && record->matches(password);
    }
    QByteArray typedBytes = password.toUtf8();
    QByteArray storedBytes = TrimSpaces(stored.text).toUtf8();
    const bool equal = SodiumHash::ConstantTimeEqual(typedBytes, storedBytes);
    SodiumHash::Wipe(typedBytes);
    SodiumHash::Wipe(storedBytes);
    return equal;
}

PasswordStoreResult StorePassword(const AccessSettings &settings, const QString &newPassword)
{
    PasswordStoreResult result;
    const auto created = PasswordRecord::create(TrimSpaces(newPassword));
    if (created.code != PasswordRecordResult::Ok) {
        result.code = PasswordStoreResult::HashFailed;
        result.message = created.message;
        return result;
    }
    const QString text = created.record->toText();
    settings.setPassword(text);
    // The store reports no errors, so reading back is how a failed write shows.
    if (settings.password(kAbsent) != text) {
        result.code = PasswordStoreResult::WriteFailed;
        result.message = QStringLiteral("The new password could not be saved in the settings.");
    }
    return result;
}
