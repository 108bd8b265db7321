/*
 * Holds the rules of the pairing window's three fields: filtering typed text, enabling OK, joining
 * the fields into a cross number, and checking such a number. It also turns the time elapsed in
 * the handshake into a progress percent.
 */
#include "crosses/Pairing.h"

#include "core/CrossNumber.h"
#include "link/CrossPort.h"

#include <algorithm>

namespace tessaro {

namespace {

bool isDigitOrF(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'F';
}

} // namespace

int PairingFieldLength(PairingField field)
{
    switch (field) {
    case PairingField::Letters:
        return 2;
    case PairingField::Middle:
        return 3;
    case PairingField::Last:
        break;
    }
    // Last, and any value outside the enum, gives 4.
    return 4;
}

QString FilterPairingField(PairingField field, const QString &typed)
{
    QString kept;
    for (QChar c : typed) {
        // Only ASCII a..z are made capitals; any other letter is dropped by the check below.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
        const bool ok = field == PairingField::Letters ? (c >= u'A' && c <= u'Z') : isDigitOrF(c);
        if (ok)
            kept.append(c);
    }
    // The text is filtered before it is cut: "a1b2c" typed into the letters field keeps "ABC",
    // then "AB".
    return kept.left(PairingFieldLength(field));
}

bool PairingOkEnabled(PairingField changed, bool wasEnabled, const QString &letters,
                      const QString &middle, const QString &last)
{
    // Only the lengths are compared, since the filter already decides what the fields may contain.
    const bool complete = letters.size() == PairingFieldLength(PairingField::Letters)
        && middle.size() == PairingFieldLength(PairingField::Middle)
        && last.size() == PairingFieldLength(PairingField::Last);
    if (changed == PairingField::Last)
        return complete;
    return wasEnabled || complete;
}

QString PairingNumber(const QString &letters, const QString &middle, const QString &last)
{
    // For example, "AB", "123" and "45F6" give "AB123-45F6".
    return letters + middle + u'-' + last;
}

bool IsPairableNumber(const QString &number)
{
    if (number.size() != CrossNumberLength)
        return false;
    for (int i = 0; i < CrossNumberLength; ++i) {
        const QChar c = number[i];
        // Positions 0 and 1 must be capitals and position 5 a hyphen; every other position must be
        // a digit or F.
        const bool ok = i < 2 ? (c >= u'A' && c <= u'Z') : i == 5 ? c == u'-' : isDigitOrF(c);
        if (!ok)
            return false;
    }
    return true;
}

int PairingWaitPercent(qint64 elapsedMs)
{
    constexpr qint64 longestWait = CrossPort::FrameDelayMs + CrossPort::AnswerTimeoutMs;
    // Integer division truncates, and the clamp keeps the result within 0..99: a negative time
    // reads 0, and a time past the longest wait stays at 99.
    return static_cast<int>(std::clamp<qint64>(elapsedMs * 100 / longestWait, 0, 99));
}

} // namespace tessaro
