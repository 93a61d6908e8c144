#pragma once

#include <QtGlobal>

/// ITU-T G.711 A-law, the companding of the telephone lines the recorder listens on.
namespace Alaw {

/// The 16-bit linear value of an A-law byte (its 13 bits, shifted to the top).
qint16 ToLinear(quint8 alaw);
/// The A-law byte of a 16-bit linear sample.
quint8 FromLinear(qint16 sample);

/// Expands a block of A-law bytes.
void ToLinear(const quint8 *alaw, qsizetype count, qint16 *linear);
/// Compands a block of linear samples.
void FromLinear(const qint16 *linear, qsizetype count, quint8 *alaw);

} // namespace Alaw
