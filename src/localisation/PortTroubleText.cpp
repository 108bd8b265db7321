/*
 * Builds the headline and detail of the port error window for a PortTrouble. textsOf maps each
 * problem to message keys plus English fallbacks. textOf picks the table's text or the fallback
 * and fills in %1. DescribePortTrouble assembles the two, then appends what the system reported.
 */
#include "localisation/PortTroubleText.h"

#include "localisation/MessageTable.h"

namespace tessaro {

namespace {

struct Texts
{
    const QString *titleKey; // null: the driver panel
    const char *title;
    const QString *helpKey;
    const char *help;
};

Texts textsOf(PortProblem problem)
{
    switch (problem) {
    case PortProblem::NoPort:
        return {&Msg::PortNoPortTitle, "No port is set for the transmitter.", &Msg::PortNoPortHelp,
                "Plug the transmitter in, or choose its port in the port settings."};
    case PortProblem::NotFound:
        return {&Msg::PortNotFoundTitle, "The transmitter's port %1 does not exist.",
                &Msg::PortNotFoundHelp,
                "Check that the transmitter is plugged in, or choose its port in the port "
                "settings."};
    case PortProblem::NoPermission:
        return {&Msg::PortDeniedTitle, "You may not use the transmitter's port %1.",
                &Msg::PortDeniedHelp,
                "Unplug the transmitter and plug it in again: the udev rule installed with "
                "Tessaro gives access to the user at the screen. Otherwise add your user to the "
                "dialout group (sudo usermod -aG dialout $USER) and log in again."};
    case PortProblem::Busy:
        return {&Msg::PortBusyTitle, "The transmitter's port %1 is in use by another program.",
                &Msg::PortBusyHelp,
                "Wait until its operation with the crosses ends, or close it (another Tessaro, "
                "tessaroctl, a terminal program), then try again."};
    case PortProblem::LineSettings:
        // LineSettings has no title key, so DescribePortTrouble leaves the headline empty for it,
        // as it does for the open-failure case below.
        return {nullptr, nullptr, &Msg::PortLineHelp, "The port %1 could not be set to 9600 baud."};
    case PortProblem::Other:
        // Other leaves the switch and falls through to the shared open-failure texts below, as
        // would any value outside the listed enumerators.
        break;
    }
    return {nullptr, nullptr, &Msg::PortOpenHelp, "The port %1 could not be opened."};
}

// The message of `key`, or the English text; %1, where the text has it, becomes `value`.
QString textOf(const MessageTable &messages, const QString &key, const char *english,
               const QString &value)
{
    QString text = messages.text(key);
    if (text.isEmpty())
        text = QString::fromUtf8(english);
    // Only texts that contain %1 get the value, so a translation without the placeholder is shown
    // unchanged.
    return text.contains(QLatin1String("%1")) ? text.arg(value) : text;
}

} // namespace

PortTroubleText DescribePortTrouble(const PortTrouble &trouble, const MessageTable &messages)
{
    const Texts texts = textsOf(trouble.problem);
    PortTroubleText result;
    if (texts.titleKey)
        result.headline = textOf(messages, *texts.titleKey, texts.title, trouble.port);
    result.detail = textOf(messages, *texts.helpKey, texts.help, trouble.port);
    // With no system text the detail is just the advice. Otherwise the detail gets a second line,
    // for example "…\nThe system says: Permission denied".
    if (!trouble.systemText.isEmpty())
        result.detail += QLatin1Char('\n')
            + textOf(messages, Msg::PortSystemText, "The system says: %1", trouble.systemText);
    return result;
}

} // namespace tessaro
