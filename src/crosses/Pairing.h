#pragma once

#include <QString>

namespace tessaro {

// The three fields of the pairing window: two letters, three characters, four characters.
enum class PairingField { Letters = 0, Middle = 1, Last = 2 };

int PairingFieldLength(PairingField field);

// What a field keeps of typed text. The letters become capitals (crosses are numbered in
// capitals, and the number becomes a file name); the other two fields take digits and the
// letter F. Anything else is dropped; the result is cut to the field's length.
QString FilterPairingField(PairingField field, const QString &typed);

// OK after a change of `changed`: a change of the first two fields enables it when all three
// are complete (and never disables it); a change of the last field enables it exactly when
// all three are complete.
bool PairingOkEnabled(PairingField changed, bool wasEnabled, const QString &letters,
                      const QString &middle, const QString &last);

// The cross number of the three fields: letters + middle + "-" + last.
QString PairingNumber(const QString &letters, const QString &middle, const QString &last);

// A number the pairing window can produce and the registry can hold as a file name: two
// capitals, three digits or F, a hyphen, four digits or F.
bool IsPairableNumber(const QString &number);

// How much of the handshake's longest wait (the pause before the frame, then the time-out of
// the answer) has passed, in percent. It stays below 100 until the answer, or its absence, is
// known: the bar never says done while the cross may still answer.
int PairingWaitPercent(qint64 elapsedMs);

} // namespace tessaro
