#include "search/searchcriteria.h"

#include "search/callrecord.h"
#include "search/timeofday.h"

namespace {

// 23:59:59 in seconds. A call of 90000 seconds is compared as 86399, so a minimum of "23:59:59"
// still lists it.
constexpr qint64 kLastSecondOfDay = 86399;

bool IsCode(const QString &code, char16_t letter)
{
    return code.size() == 1 && code.at(0) == letter;
}

bool PassesIncludeBoxes(const SearchCriteria &criteria, const CallRecord &record)
{
    // Only a leading 0 decides between the two boxes, so a record with an empty dial number counts
    // as local.
    const bool longDistance = record.DialNumber.startsWith(u'0');
    if (longDistance && !IsBoxTicked(criteria[SearchCriteria::IncludeLongDistanceSlot]))
        return false;
    if (!longDistance && !IsBoxTicked(criteria[SearchCriteria::IncludeLocalSlot]))
        return false;
    if (IsCode(record.DirectionCode, u'B')
        && !IsBoxTicked(criteria[SearchCriteria::IncludeOutgoingSlot]))
        return false;
    // A direction code other than A or B is not subject to either direction box, so such a record
    // passes here even with both unticked.
    return !IsCode(record.DirectionCode, u'A')
        || IsBoxTicked(criteria[SearchCriteria::IncludeIncomingSlot]);
}

template <typename View> bool AllDigits(View text)
{
    if (text.isEmpty())
        return false;
    for (const auto c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

template <typename View> View WithoutLeadingZeros(View digits)
{
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits[first] == '0')
        ++first;
    return digits.sliced(first);
}

// Digits compared without their leading zeros: a number of any length, without overflow.
template <typename View> bool SameTrunk(View slot, View trunk)
{
    if (AllDigits(slot) && AllDigits(trunk))
        return WithoutLeadingZeros(slot) == WithoutLeadingZeros(trunk);
    return slot == trunk;
}

bool EqualsUnlessEmpty(const QString &slot, const QString &field)
{
    return slot.isEmpty() || slot == field;
}

bool PassesTextSlots(const SearchCriteria &criteria, const CallRecord &record)
{
    const QString &channel = criteria[SearchCriteria::ChannelSlot];
    if (!channel.isEmpty() && !(record.Channel == channel && IsChannelNumber(record.Channel)))
        return false;
    if (!EqualsUnlessEmpty(criteria[SearchCriteria::UserNumberSlot], record.UserNumber)
        || !EqualsUnlessEmpty(criteria[SearchCriteria::ExtensionSlot], record.Ext))
        return false;
    const QString &trunk = criteria[SearchCriteria::TrunkSlot];
    if (!trunk.isEmpty() && !TrunkNamed(trunk, record.Trk))
        return false;
    const QString &dialPart = criteria[SearchCriteria::DialPartSlot];
    return dialPart.isEmpty() || record.DialNumber.contains(dialPart);
}

bool PassesTimes(const SearchCriteria &criteria, const CallRecord &record)
{
    const qint64 minimum = SecondsOfDay(criteria[SearchCriteria::MinimumDurationSlot]);
    // The duration text never exceeds 23:59:59, so longer calls compare as that time of day.
    const qint64 duration = qMin<qint64>(record.DurationSeconds, kLastSecondOfDay);
    if (minimum < 0 || duration < minimum || !record.CallTimeValid)
        return false;
    const qint64 start = RangeBoundKey(criteria[SearchCriteria::RangeStartSlot]);
    const qint64 end = RangeBoundKey(criteria[SearchCriteria::RangeEndSlot]);
    // The keys run from year down to second, so comparing them as numbers compares the times. The
    // sign tests are needed because a start of -1, from an unreadable slot, would otherwise lie
    // below every key and admit records.
    return start >= 0 && end >= 0 && record.CallTimeKey >= start && record.CallTimeKey <= end;
}

} // namespace

bool CriteriaMatch(const SearchCriteria &criteria, const CallRecord &record)
{
    return PassesIncludeBoxes(criteria, record) && PassesTextSlots(criteria, record)
        && PassesTimes(criteria, record);
}

qint64 RangeBoundKey(const QString &text)
{
    if (text.size() != 19)
        return -1;
    const QChar *p = text.constData();
    if (p[4] != u'-' || p[7] != u'-' || p[10] != u' ' || p[13] != u':' || p[16] != u':')
        return -1;
    // Skips the separators checked above: "2001-02-03 04:05:06" leaves 20010203040506. Whether the
    // copied characters form a valid time is left to ReadCallTimeKey.
    static constexpr int kDigitPositions[14] = { 0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18 };
    QChar digits[14];
    for (int i = 0; i < 14; ++i)
        digits[i] = p[kDigitPositions[i]];
    qint64 key = 0;
    return ReadCallTimeKey(QStringView(digits, 14), &key) ? key : -1;
}

bool IsBoxTicked(const QString &slot)
{
    return slot.size() == 1 && slot.at(0) == u'1';
}

bool TrunkNamed(QStringView slot, QStringView trunk)
{
    return SameTrunk(slot, trunk);
}

bool TrunkNamed(QByteArrayView slot, QByteArrayView trunk)
{
    return SameTrunk(slot, trunk);
}

bool IsWholeNumber(QStringView text)
{
    return AllDigits(text);
}

bool IsChannelNumber(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    bool seenDigit = false;
    bool seenPoint = false;
    // "-1.5", ".5" and "7." pass. "1.2.3" fails because its second point falls through to the last
    // branch, and "+" or "." alone fails for want of a digit.
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'.' && !seenPoint)
            seenPoint = true;
        else if (c >= u'0' && c <= u'9')
            seenDigit = true;
        else
            return false;
    }
    return seenDigit;
}

SearchCriteria MakeCriteria(const CriteriaInput &input)
{
    static const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const auto box = [](bool ticked) { return ticked ? QStringLiteral("1") : QStringLiteral("0"); };
    SearchCriteria criteria;
    criteria[SearchCriteria::ChannelSlot] = TrimSpaces(input.channel);
    criteria[SearchCriteria::UserNumberSlot] = TrimSpaces(input.userNumber);
    criteria[SearchCriteria::ExtensionSlot] = TrimSpaces(input.extension);
    criteria[SearchCriteria::DialPartSlot] = TrimSpaces(input.dialPart);
    criteria[SearchCriteria::MinimumDurationSlot]
        = input.minimumDuration.toString(QStringLiteral("HH:mm:ss"));
    criteria[SearchCriteria::TrunkSlot] = TrimSpaces(input.trunk);
    // An invalid date gives an empty text, which RangeBoundKey turns into -1, so no record is
    // listed.
    criteria[SearchCriteria::RangeStartSlot] = input.rangeStart.toString(kDateTimeFormat);
    criteria[SearchCriteria::RangeEndSlot] = input.rangeEnd.toString(kDateTimeFormat);
    criteria[SearchCriteria::IncludeLongDistanceSlot] = box(input.includeLongDistance);
    criteria[SearchCriteria::IncludeLocalSlot] = box(input.includeLocal);
    criteria[SearchCriteria::IncludeOutgoingSlot] = box(input.includeOutgoing);
    criteria[SearchCriteria::IncludeIncomingSlot] = box(input.includeIncoming);
    return criteria;
}
