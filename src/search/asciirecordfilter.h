#pragma once

#include "search/recordrow.h"
#include "search/searchcriteria.h"

#include <QByteArray>
#include <QByteArrayView>

/// A search's criteria made ready once for the many names of a walk: decides from the raw bytes
/// of a recording name that is plain ASCII, and its weighted size, whether its record is listed,
/// exactly as CriteriaMatch decides on the decoded record, without building that record.
class AsciiRecordFilter {
public:
    explicit AsciiRecordFilter(const SearchCriteria &criteria);

    /// fields: the name cut by RecordRow::SplitNameBytes; the name must be ASCII.
    bool passes(const RecordRow::NameFields &fields, qint32 weightedSize) const;

private:
    bool passesIncludeBoxes(const RecordRow::NameFields &fields) const;
    bool passesTextSlots(const RecordRow::NameFields &fields) const;
    bool passesTimes(const RecordRow::NameFields &fields, qint32 weightedSize) const;

    QByteArray m_channel;
    bool m_channelIsNumber = false;
    QByteArray m_userNumber;
    QByteArray m_extension;
    QByteArray m_dialPart;
    QByteArray m_trunk;
    qint64 m_minimumSeconds = -1;
    qint64 m_rangeStart = -1;
    qint64 m_rangeEnd = -1;
    bool m_longDistance = false;
    bool m_local = false;
    bool m_outgoing = false;
    bool m_incoming = false;
};
