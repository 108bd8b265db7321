#pragma once

#include "core/SendDatabase.h"
#include "link/PortName.h"
#include "link/ProgrammeUpload.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessaro {

class CrossPort;

// What a send writes (reset to Programme after every send).
enum class SendType { Programme = 0, Clock = 1, Brightness = 2, Hours = 3 };

// Everything one send needs, prepared on the window thread before the first frame.
struct SendPlan
{
    SendType type = SendType::Programme;
    int programmeKind = 0; // 0 normal, 1 special
    SendDatabase record; // crosses and payloads
    QString syncAddress; // the synchronization address of a programme send
    QList<UploadItem> items; // the programme, for a programme send
    UploadContext upload; // crossNumber is filled per cross
    // The local time of each clock frame; the PC's clock unless a test or a script sets it.
    std::function<QDateTime()> now = [] {
        return QDateTime::currentDateTime();
    };
    // Looks for the transmitter again before each clock frame, unless the port is set by hand.
    std::function<void(CrossPort &)> detectPort;
    // The port of the send, set before its first frame; none keeps the port's settings.
    std::optional<PortSettings> portSettings;
};

// How a send ended: the crosses for which any frame failed, in selection order.
struct SendOutcome
{
    QStringList failedCrosses;
    QStringList problems;
    bool ok() const { return failedCrosses.isEmpty(); }
};

inline constexpr char SendFailedCrossesMessage[] = "SendFailedCrosses";

// The clock command 0xDA to one cross (echo rule).
bool SendClock(CrossPort &port, const QString &crossNumber, const QDateTime &localTime);
// The clock to every cross at once: no address field, plain rule.
bool BroadcastClock(CrossPort &port, const QDateTime &localTime);
// The brightness command: the address, then the brightness payload (plain rule).
bool SendBrightness(CrossPort &port, const QString &crossNumber, const ByteString &brightness);
// The synchronization command: the address to follow and its byte sum (plain rule).
bool SendSyncAddress(CrossPort &port, const QString &crossNumber, const QString &address);

// Writes every frame of the plan's send type to every selected cross. A cross that does not
// answer still gets the rest of its frames and the next cross follows; the outcome names every
// cross that failed, and the final status says so in red even when the last frame succeeded.
SendOutcome SendFrames(CrossPort &port, const SendPlan &plan);

} // namespace tessaro
