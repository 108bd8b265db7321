#pragma once

#include "core/ByteString.h"

#include <QString>
#include <QStringList>

namespace tessaro {

// The record of one send: which crosses, and the payloads the dialogues prepared for them.
// Filled by the selection, brightness and schedule dialogues; read by the send and the upload.
struct SendDatabase
{
    static constexpr int MaxCrosses = 61;

    int Count = 0; // number of selected crosses
    QStringList Number; // their cross numbers, in selection order
    ByteString Style; // one byte per entry, always 0
    ByteString Brightness;
    ByteString Timeness; // opening hours or special periods, whichever was validated last
    ByteString TimeStop; // daily switch-off
    ByteString TimeStart; // daily switch-on

    // Empties the selection; the payloads stay, as they survive between sends.
    void clearSelection();
    // Appends a cross with style byte 0; false (and nothing changes) once MaxCrosses are held.
    bool addCross(const QString &crossNumber);
};

} // namespace tessaro
