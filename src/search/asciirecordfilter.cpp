#include "search/asciirecordfilter.h"

#include "search/callrecord.h"
#include "search/timeofday.h"

namespace {

using Field = RecordRow::NameFields::Field;

constexpr qint64 kLastSecondOfDay = 86399;

// An ASCII field equals a slot's UTF-8 bytes exactly when it equals the slot's text.
bool EqualsUnlessEmpty(const QByteArray &slot, QByteArrayView field)
{
    return slot.isEmpty() || field == QByteArrayView(slot);
}

} // namespace

AsciiRecordFilter::AsciiRecordFilter(const SearchCriteria &criteria)
    : m_channel(criteria[SearchCriteria::ChannelSlot].toUtf8())
    , m_channelIsNumber(IsChannelNumber(criteria[SearchCriteria::ChannelSlot]))
    , m_userNumber(criteria[SearchCriteria::UserNumberSlot].toUtf8())
    , m_extension(criteria[SearchCriteria::ExtensionSlot].toUtf8())
    , m_dialPart(criteria[SearchCriteria::DialPartSlot].toUtf8())
    , m_trunk(criteria[SearchCriteria::TrunkSlot].toUtf8())
    , m_minimumSeconds(SecondsOfDay(criteria[SearchCriteria::MinimumDurationSlot]))
    , m_rangeStart(RangeBoundKey(criteria[SearchCriteria::RangeStartSlot]))
    , m_rangeEnd(RangeBoundKey(criteria[SearchCriteria::RangeEndSlot]))
    , m_longDistance(IsBoxTicked(criteria[SearchCriteria::IncludeLongDistanceSlot]))
    , m_local(IsBoxTicked(criteria[SearchCriteria::IncludeLocalSlot]))
    , m_outgoing(IsBoxTicked(criteria[SearchCriteria::IncludeOutgoingSlot]))
    , m_incoming(IsBoxTicked(criteria[SearchCriteria::IncludeIncomingSlot]))
{
}

bool AsciiRecordFilter::passes(const RecordRow::NameFields &fields, qint32 weightedSize) const
{
    return passesIncludeBoxes(fields) && passesTextSlots(fields)
        && passesTimes(fields, weightedSize);
}

bool AsciiRecordFilter::passesIncludeBoxes(const RecordRow::NameFields &fields) const
{
    // The type picks which box counts: a long-distance call needs the long-distance box, any other
    // call the local one.
    if (RecordRow::IsLongDistance(fields) ? !m_longDistance : !m_local)
        return false;
    const QByteArrayView direction = fields.field[Field::DirectionCode];
    if (direction == QByteArrayView("B") && !m_outgoing)
        return false;
    // A direction that is neither "B" nor incoming passes whatever the outgoing and incoming boxes
    // say.
    return !RecordRow::IsIncoming(fields) || m_incoming;
}

bool AsciiRecordFilter::passesTextSlots(const RecordRow::NameFields &fields) const
{
    // Equal to the slot, the channel is a number exactly when the slot is one.
    if (!m_channel.isEmpty()
        && !(fields.field[Field::Channel] == QByteArrayView(m_channel) && m_channelIsNumber))
        return false;
    if (!EqualsUnlessEmpty(m_userNumber, fields.field[Field::UserNumber])
        || !EqualsUnlessEmpty(m_extension, fields.field[Field::Ext]))
        return false;
    if (!m_trunk.isEmpty() && !TrunkNamed(QByteArrayView(m_trunk), fields.field[Field::Trk]))
        return false;
    return m_dialPart.isEmpty() || fields.field[Field::DialNumber].contains(m_dialPart);
}

bool AsciiRecordFilter::passesTimes(const RecordRow::NameFields &fields, qint32 weightedSize) const
{
    // Capped like the displayed duration, so a minimum of 23:59:59 still finds longer calls.
    const qint64 duration = qMin<qint64>(weightedSize / kWeightedBytesPerSecond, kLastSecondOfDay);
    qint64 key = 0;
    // A negative minimum rejects every record, as does a negative range bound below; a name
    // without a readable call time is never listed.
    if (m_minimumSeconds < 0 || duration < m_minimumSeconds
        || !AsciiCallTimeKey(fields.field[Field::CallTime], &key))
        return false;
    // Keys order like the times they stand for, so plain integer comparison works, and both bounds
    // belong to the range.
    return m_rangeStart >= 0 && m_rangeEnd >= 0 && key >= m_rangeStart && key <= m_rangeEnd;
}
