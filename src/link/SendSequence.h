#pragma once

#include "core/SchedulePayloads.h"
#include "link/PortName.h"
#include "link/ProgrammeUpload.h"

#include <QDateTime>
#include <QHash>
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
    QStringList crosses; // in selection order
    ByteString brightness; // the brightness command's payload
    SchedulePayloads schedule;
    QString syncAddress; // the synchronization address of a programme send
    QList<UploadItem> items; // the programme, for a programme send
    UploadContext upload; // crossNumber is filled per cross
    // Picture bytes by per-model picture file, taken from the programme in memory; the send
    // reads from the disk only the pictures not held here.
    QHash<QString, ByteString> pictures;
    // The local time of each clock frame; the PC's clock unless a test or a script sets it.
    std::function<QDateTime()> now = [] {
        return QDateTime::currentDateTime();
    };
    // Looks for the transmitter again before each clock frame, unless the port is set by hand.
    std::function<void(CrossPort &)> detectPort;
    // The port of the send, set before its first frame; none keeps the port's settings.
    std::optional<PortSettings> portSettings;
};

// How one cross came out of a send.
enum class CrossOutcome {
    Acknowledged, // every frame answered
    Failed, // some frame given up after its attempts
    NotReached, // the send ended before the cross's turn
    Cancelled, // the send was stopped while the cross was being sent to
};

// How a send ended: per cross, and the crosses for which it did not go through.
struct SendOutcome
{
    QStringList crosses; // in selection order
    QList<CrossOutcome> outcomes; // one per cross
    QStringList failedCrosses; // every cross not acknowledged, in selection order
    QStringList problems;
    bool stopped = false; // a stop was asked for and the send ended early
    bool portLost = false; // the port could not be opened any more: the send ended there
    bool ok() const { return failedCrosses.isEmpty() && !stopped && !portLost; }
    QStringList crossesWith(CrossOutcome outcome) const;
};

// One frame group of a send, as the progress shows it.
struct SendStep
{
    enum class Kind {
        Synchronisation,
        Clock,
        Brightness,
        OpeningHours,
        SwitchOff,
        SwitchOn,
        SpecialPeriods,
        Items
    };
    Kind kind = Kind::Clock;
    QString cross;
    int crossIndex = 0; // from 0
    int crossCount = 0;
    int item = 0; // Items: the item whose frames go out (from 1), of itemCount
    int itemCount = 0;
};

// Follows a send on the worker thread. The default does nothing and never stops.
class SendObserver
{
public:
    virtual ~SendObserver() = default;
    virtual void stepStarted(const SendStep &) { }
    virtual void stepFinished(const SendStep &, bool /*ok*/) { }
    // `done` of the send's `total` frames are answered or given up; never fewer than before.
    virtual void framesDone(int /*done*/, int /*total*/) { }
    // Asked before every frame: true ends the send after the frame on the line.
    virtual bool stopRequested() { return false; }
};

// The frames a plan writes, cross by cross (sync, clock, brightness, blocks, item frames), once
// `pictures` hold the picture bytes of its crosses' models.
int PlannedFrames(const SendPlan &plan, const QHash<QString, ByteString> &pictures);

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
// A stop asked for by `observer` ends the send after the frame on the line; a port that can no
// longer be opened ends it at once (the rest would only fail at the port again).
SendOutcome SendFrames(CrossPort &port, const SendPlan &plan, SendObserver *observer = nullptr);

} // namespace tessaro
