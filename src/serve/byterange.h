#pragma once

#include <QByteArrayView>
#include <QtGlobal>

/// What a request's Range header asks of a body of known length: the whole body (no header,
/// one that is not well formed or asks more than one range, which may be ignored), one part of
/// it, or nothing it holds.
struct ByteRange {
    enum Kind { Whole, Part, Unsatisfiable };
    Kind kind = Whole;
    qint64 first = 0; // of the part, or 0
    qint64 length = 0; // of the part, or the body's length
};

/// The range a Range header value asks of a body of length bytes: "bytes=first-last",
/// "bytes=first-" or "bytes=-suffix", a last past the end meaning the end.
ByteRange ParseByteRange(QByteArrayView header, qint64 length);
