#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>

#include "core/trimspaces.h"

struct CallRecord;

/// The twelve text slots of one search's conditions, numbered 0 to 11.
struct SearchCriteria {
    enum Slot {
        ChannelSlot = 0, // exact channel, and the channel must be a number
        UserNumberSlot = 1, // exact user/number
        ExtensionSlot = 2, // exact extension
        DialPartSlot = 3, // part of the dialled number
        MinimumDurationSlot = 4, // "HH:mm:ss", inclusive
        TrunkSlot = 5, // trunk: as a number when both are whole numbers, else exact
        RangeStartSlot = 6, // "yyyy-MM-dd HH:mm:ss", inclusive
        RangeEndSlot = 7, // "yyyy-MM-dd HH:mm:ss", inclusive
        IncludeLongDistanceSlot = 8, // "1" when ticked
        IncludeLocalSlot = 9,
        IncludeOutgoingSlot = 10,
        IncludeIncomingSlot = 11,
        SlotCount = 12
    };

    std::array<QString, SlotCount> texts;

    QString &operator[](int slot) { return texts[slot]; }
    const QString &operator[](int slot) const { return texts[slot]; }
};

/// Whether a record is listed: no slot's test rejects it. Empty text slots 0, 1, 2, 3 and 5
/// test nothing; a call time that is not a calendar date is never listed; a duration or range
/// slot that is not in its fixed format lets no record through.
bool CriteriaMatch(const SearchCriteria &criteria, const CallRecord &record);

/// The yyyyMMddHHmmss key of a range slot's "yyyy-MM-dd HH:mm:ss", or -1 when it is not one.
qint64 RangeBoundKey(const QString &text);
/// Whether an include slot is ticked: exactly "1".
bool IsBoxTicked(const QString &slot);

/// Whether a trunk slot names a record's trunk: as numbers when both are whole numbers, so "02"
/// names trunk "2" as the form's list offers it, and as the same text otherwise. The second form
/// takes the ASCII bytes of a recording name's field.
bool TrunkNamed(QStringView slot, QStringView trunk);
bool TrunkNamed(QByteArrayView slot, QByteArrayView trunk);
/// Whether a text is a whole number: decimal digits only, at least one.
bool IsWholeNumber(QStringView text);

/// Whether a channel text counts as a number: an optional sign, then decimal digits with at
/// most one decimal point, at least one digit.
bool IsChannelNumber(const QString &text);

/// The plain values from which the query form and the command-line tool fill the criteria.
struct CriteriaInput {
    QString channel;
    QString userNumber;
    QString extension;
    QString dialPart;
    QTime minimumDuration = QTime(0, 0, 0);
    QString trunk;
    QDateTime rangeStart;
    QDateTime rangeEnd;
    bool includeLongDistance = false;
    bool includeLocal = false;
    bool includeOutgoing = false;
    bool includeIncoming = false;
};

/// Fills the slots in order: texts trimmed of spaces, times in their fixed formats, boxes as
/// "1" or "0".
SearchCriteria MakeCriteria(const CriteriaInput &input);
