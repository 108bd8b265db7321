#pragma once

#include "core/SchedulePayloads.h"
#include "crosses/Brightness.h"
#include "crosses/Selection.h"
#include "programme/ProgrammeModel.h"
#include "send/SendPlanner.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessaro {

// The level chosen for a send: the pair as stored, and the payload of the brightness command.
struct BrightnessChoice
{
    BrightnessPair pair;
    ByteString payload;
};

// The questions a send asks, in the order it asks them. The window answers with its dialogues,
// a test with scripted answers; none keeps state of the send between two questions.
class SendQuestions
{
public:
    virtual ~SendQuestions() = default;
    // The send cannot start; `messageKey` names the message of the table, `text` any other
    // reason (empty when the key says it all).
    virtual void refuse(const QString &messageKey, const QString &text) = 0;
    // An item is being edited and was not confirmed with OK: add it to the programme first?
    virtual bool addPendingItemFirst() = 0;
    // The crosses of the send among `offered`, with the synchronisation answer; none when the
    // choice was cancelled or left no cross.
    virtual std::optional<SelectionState> chooseCrosses(const QStringList &offered) = 0;
    // The brightness of the programme kind; none when cancelled.
    virtual std::optional<BrightnessChoice> chooseBrightness(ProgrammeKind kind) = 0;
    // The opening hours (normal) or on-call periods (special), validated; none when cancelled.
    virtual std::optional<SchedulePayloads> confirmSchedule(ProgrammeKind kind) = 0;
    // "Save the programme first?"; the answer yes saves it (a failed save is said, the send
    // still goes on).
    virtual void offerSave(ProgrammeKind kind) = 0;
    // "Send now?".
    virtual bool confirmSend() = 0;
};

// The item being edited and not yet confirmed, for the question before a programme send.
struct PendingItem
{
    std::function<bool(ProgrammeKind)> exists; // pending in this programme
    std::function<void()> add; // what OK does
    std::function<void()> drop;
    // The programme without an item still pending: what a send uploads and records.
    std::function<Programme(ProgrammeKind)> committed;
};

// What a send starts from, as explicit values.
struct SendRequest
{
    SendType type = SendType::Programme;
    ProgrammeKind kind = ProgrammeKind::Normal;
    QString refusal; // not empty: the send cannot start (the transmitter is in use, ...)
    bool registered = true; // some cross was paired (registration state not 0)
    QStringList paired; // the paired crosses
    // Chosen when editing started: the send does not ask again (unless `offered` is set).
    std::optional<SelectionState> chosen;
    // Resending a history record: the selection offers exactly these crosses.
    QStringList offered;
    PendingItem pending;
    // Given beforehand (the command line, a menu whose window was answered): not asked again.
    std::optional<BrightnessChoice> brightness;
    std::optional<SchedulePayloads> schedule;
};

// The crosses of a send to the one paired cross: its family, without the selection window.
SelectionState SingleCrossSelection(const QString &cross, ProgrammeKind kind);

// Asks what a send needs, in order: the pending item (programme sends), the crosses, then for a
// programme the brightness, the schedule, the save offer and the confirmation; for a brightness
// or hours send its one window first. None when the send is not to go ahead (a refusal was
// said, or a question was cancelled).
std::optional<SendChoices> AskSendQuestions(const SendRequest &request, SendQuestions &questions);

} // namespace tessaro
