/*
 * Builds the texts the progress window shows: the line for the current step, the final result and
 * the bar's percent. Every text comes from the message table through textOf, which falls back to a
 * built-in English string.
 */
#include "send/SendProgress.h"

#include "localisation/MessageTable.h"

namespace tessaro {

namespace {

QString textOf(const MessageLookup &messages, const QString &key, const char *fallback)
{
    // The fallback is used when no lookup is given, and also when the lookup returns an empty text
    // for the key.
    const QString text = messages ? messages(key) : QString();
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

QString stepName(const SendStep &step, const MessageLookup &messages)
{
    using Kind = SendStep::Kind;
    switch (step.kind) {
    case Kind::Synchronisation:
        return textOf(messages, Msg::SendStepSync, "synchronisation");
    case Kind::Clock:
        return textOf(messages, Msg::SendStepClock, "clock");
    case Kind::Brightness:
        return textOf(messages, Msg::SendStepBrightness, "brightness");
    case Kind::OpeningHours:
        return textOf(messages, Msg::SendStepHours, "opening hours");
    case Kind::SwitchOff:
        return textOf(messages, Msg::SendStepSwitchOff, "switch-off time");
    case Kind::SwitchOn:
        return textOf(messages, Msg::SendStepSwitchOn, "switch-on time");
    case Kind::SpecialPeriods:
        return textOf(messages, Msg::SendStepPeriods, "on-call periods");
    case Kind::Items:
        // An item of 0 or less names the items step as a whole ("11 items"); otherwise the text is
        // "item 3 of 11".
        if (step.item <= 0)
            return textOf(messages, Msg::SendStepItems, "%1 items").arg(step.itemCount);
        return textOf(messages, Msg::SendStepItem, "item %1 of %2")
            .arg(step.item)
            .arg(step.itemCount);
    }
    // Reached only for a kind value outside the listed cases.
    return {};
}

} // namespace

QString SendStepText(const SendStep &step, const MessageLookup &messages)
{
    // crossIndex counts from 0 and is shown plus one: index 0 of 2 reads "cross 1 of 2".
    return textOf(messages, Msg::SendingTo, "Sending to %1 (cross %2 of %3): %4")
        .arg(step.cross)
        .arg(step.crossIndex + 1)
        .arg(step.crossCount)
        .arg(stepName(step, messages));
}

SendProgress SendResultProgress(const SendOutcome &outcome, const MessageLookup &messages)
{
    SendProgress progress;
    progress.finished = true;
    if (outcome.ok()) {
        // A success fills the bar and keeps the default green.
        progress.percent = 100;
        progress.text = textOf(messages, Msg::SendingOk, "Transmission successful");
        return progress;
    }
    progress.colour = StatusColour::Red;
    // The help panel opens only when some cross failed; crosses that were only cancelled or not
    // reached turn the text red without it.
    progress.helpPanel = !outcome.crossesWith(CrossOutcome::Failed).isEmpty();
    QStringList lines;
    // When both are set, a lost port is named and the cancel is not.
    if (outcome.portLost)
        lines << textOf(messages, Msg::SendPortLost,
                        "The transmitter could not be reached any more: the send ended early.");
    else if (outcome.stopped)
        lines << textOf(messages, Msg::SendCancelled, "The send was cancelled.");
    // Adds one line per outcome group that has crosses, in the order failed, stopped, not reached;
    // empty groups add nothing.
    const auto name = [&](CrossOutcome which, const QString &key, const char *fallback) {
        const QStringList crosses = outcome.crossesWith(which);
        if (!crosses.isEmpty())
            lines << textOf(messages, key, fallback).arg(crosses.join(QStringLiteral(", ")));
    };
    name(CrossOutcome::Failed, Msg::SendFailedCrosses, "No answer from: %1");
    name(CrossOutcome::Cancelled, Msg::SendStoppedCrosses, "Stopped part way: %1");
    name(CrossOutcome::NotReached, Msg::SendNotReached, "Not reached: %1");
    progress.text = lines.join(QLatin1Char('\n'));
    return progress;
}

int SendPercent(int done, int total)
{
    // A total of 0 or less gives 0 instead of dividing by zero.
    if (total <= 0)
        return 0;
    if (done >= total)
        return 100;
    // The product is taken in 64 bits so done times 100 cannot overflow, and is capped at 99: 999
    // of 1000 frames shows 99, never 100 early.
    return std::min(99, static_cast<int>(static_cast<qint64>(done) * 100 / total));
}

} // namespace tessaro
