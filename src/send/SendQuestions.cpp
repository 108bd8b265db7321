/*
 * Turns a SendRequest into SendChoices by asking the SendQuestions interface in order. It returns
 * nullopt at the first refusal or cancelled answer. A brightness, schedule or selection given in
 * the request replaces the matching question. SingleCrossSelection builds the selection when one
 * cross is paired, so the crosses window is skipped.
 */
#include "send/SendQuestions.h"

#include "core/CrossNumber.h"
#include "localisation/MessageTable.h"

namespace tessaro {

SelectionState SingleCrossSelection(const QString &cross, ProgrammeKind kind)
{
    SelectionState selection;
    selection.crosses = {cross};
    const SelectionFamily family = FamilyOfSelection(selection.crosses);
    selection.nonHd = family.nonHd;
    selection.fp = family.fp;
    // The family of the send is that cross's, whatever an earlier selection left.
    selection.family = family.fp && kind == ProgrammeKind::Normal
        ? static_cast<int>(ModelFamily::FP)
        : family.family;
    // A single-cross selection never offers synchronisation.
    selection.syncAllowed = false;
    selection.made = true;
    return selection;
}

std::optional<SendChoices> AskSendQuestions(const SendRequest &request, SendQuestions &questions)
{
    // A refusal is said before anything is asked.
    if (!request.refusal.isEmpty()) {
        questions.refuse(QString(), request.refusal);
        return std::nullopt;
    }
    SendChoices choices;
    choices.type = request.type;
    choices.kind = request.kind;
    const bool programme = request.type == SendType::Programme;

    // A brightness or hours send asks its own window first, as its menu does; the window's
    // confirmation then runs the send button, which checks that a cross is paired.
    if (request.type == SendType::Brightness) {
        const auto brightness
            = request.brightness ? request.brightness : questions.chooseBrightness(request.kind);
        if (!brightness)
            return std::nullopt;
        choices.brightnessPair = brightness->pair;
        choices.brightness = brightness->payload;
    }
    if (request.type == SendType::Hours) {
        const auto schedule
            = request.schedule ? request.schedule : questions.confirmSchedule(request.kind);
        if (!schedule)
            return std::nullopt;
        choices.schedule = *schedule;
    }

    // Checked after the brightness or hours window, so that window still opens when no cross is
    // paired; the send is then refused with the Registerfirst message.
    if (!request.registered || request.paired.isEmpty()) {
        questions.refuse(Msg::Registerfirst, QString());
        return std::nullopt;
    }

    // An item not confirmed with OK is never sent without a word: it goes in or it goes.
    if (programme && request.pending.exists && request.pending.exists(request.kind)) {
        if (questions.addPendingItemFirst()) {
            if (request.pending.add)
                request.pending.add();
        } else if (request.pending.drop) {
            request.pending.drop();
        }
    }

    // A resend always opens the crosses window, limited to the offered crosses, even when a
    // selection was chosen or only one cross is paired.
    const bool resend = !request.offered.isEmpty();
    if (request.chosen && !request.chosen->crosses.isEmpty() && !resend) {
        choices.selection = *request.chosen;
    } else if (request.paired.size() == 1 && !resend) {
        choices.selection = SingleCrossSelection(request.paired.first(), request.kind);
    } else {
        const std::optional<SelectionState> chosen
            = questions.chooseCrosses(resend ? request.offered : request.paired);
        // A selection with no cross counts as cancelled.
        if (!chosen || chosen->crosses.isEmpty())
            return std::nullopt;
        choices.selection = *chosen;
    }

    // A programme send asks brightness, schedule, save and confirmation, in that order. The save
    // offer never stops the send. Brightness and hours sends skip the confirmation.
    if (programme) {
        const auto brightness
            = request.brightness ? request.brightness : questions.chooseBrightness(request.kind);
        if (!brightness)
            return std::nullopt;
        choices.brightnessPair = brightness->pair;
        choices.brightness = brightness->payload;
        const auto schedule
            = request.schedule ? request.schedule : questions.confirmSchedule(request.kind);
        if (!schedule)
            return std::nullopt;
        choices.schedule = *schedule;
        questions.offerSave(request.kind);
        if (!questions.confirmSend())
            return std::nullopt;
    }
    return choices;
}

} // namespace tessaro
