/*
 * Builds the main window's status line. A timer calls refresh() every RefreshMs, which takes the
 * port from the settings (a hand-chosen port) or from detection, and counts the paired crosses.
 * sendEnded() records the last send. Both go through update(), which emits changed() only when the
 * facts differ from those held. DescribeStatusLine() makes the texts from the message table,
 * falling back to built-in English. retranslate() emits again with the same facts.
 */
#include "app/StatusLine.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "crosses/HardwareOptions.h"
#include "crosses/PortDetection.h"
#include "crosses/Registry.h"
#include "localisation/MessageTable.h"

#include <QFileInfo>
#include <QLocale>
#include <QTimer>

namespace tessaro {

namespace {

QString textOf(const MessageTable &messages, const QString &key, const char *fallback)
{
    const QString text = messages.text(key);
    // An empty translation falls back to the English text, which keeps the %1 and %2 places the
    // callers fill.
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// The transmitter the system lists now; nothing is written (detection before an operation
// stores what it finds, a look for the status line does not).
QString transmitterFound()
{
#ifdef Q_OS_WIN
    const QStringList found = TransmitterPortsFromSerialComm(ReadSerialCommValues());
#else
    const QStringList found = TransmitterPortsFromAdapters(ListSerialPorts());
#endif
    const std::optional<DetectedPort> detected = ChooseDetectedPort(found);
    // An empty name means no transmitter was chosen, which refresh() shows as Port::None.
    return detected ? detected->name : QString();
}

} // namespace

bool StatusLineFacts::operator==(const StatusLineFacts &other) const
{
    // Two absent sends are equal; two present ones must match in time, result and the
    // unacknowledged list.
    const auto sameSend = [](const std::optional<LastSend> &a, const std::optional<LastSend> &b) {
        if (a.has_value() != b.has_value())
            return false;
        return !a || (a->at == b->at && a->ok == b->ok && a->notAcknowledged == b->notAcknowledged);
    };
    return port == other.port && portName == other.portName && pairedCrosses == other.pairedCrosses
        && sameSend(lastSend, other.lastSend);
}

StatusLineTexts DescribeStatusLine(const StatusLineFacts &facts, const MessageTable &messages)
{
    using Port = StatusLineFacts::Port;
    StatusLineTexts texts;
    switch (facts.port) {
    case Port::Found:
        texts.port = textOf(messages, Msg::StatusPortFound, "Transmitter: %1").arg(facts.portName);
        break;
    case Port::Manual:
        texts.port = textOf(messages, Msg::StatusPortManual, "Port: %1 (chosen by hand)")
                         .arg(facts.portName);
        break;
    case Port::ManualMissing:
        texts.port
            = textOf(messages, Msg::StatusPortMissing, "Port %1: not present").arg(facts.portName);
        // portMissing lets the window mark the port text; it is set for ManualMissing and None,
        // never for Manual or Found.
        texts.portMissing = true;
        break;
    case Port::None:
        texts.port = textOf(messages, Msg::StatusPortNone, "No transmitter found");
        texts.portMissing = true;
        break;
    }
    texts.crosses
        = textOf(messages, Msg::StatusCrosses, "Paired crosses: %1").arg(facts.pairedCrosses);
    if (!facts.lastSend) {
        texts.lastSend = textOf(messages, Msg::StatusNoSend, "No send yet");
    } else {
        const QString at = QLocale().toString(facts.lastSend->at, QLocale::ShortFormat);
        if (facts.lastSend->ok) {
            texts.lastSend
                = textOf(messages, Msg::StatusLastSendOk, "Last send %1: successful").arg(at);
        } else {
            // Example: a failed send with "LD010-0006" and "LD010-0007" unacknowledged fills %2
            // with "LD010-0006, LD010-0007"; an empty list leaves the brackets empty.
            texts.lastSend
                = textOf(messages, Msg::StatusLastSendFailed, "Last send %1: failed (%2)")
                      .arg(at, facts.lastSend->notAcknowledged.join(QStringLiteral(", ")));
            texts.lastSendFailed = true;
        }
    }
    return texts;
}

StatusLine::StatusLine(Session &session, QObject *parent)
    : QObject(parent), m_session(session), m_timer(new QTimer(this))
{
    // Registering the type lets changed() carry StatusLineTexts through queued connections.
    qRegisterMetaType<StatusLineTexts>();
    m_timer->setInterval(RefreshMs);
    connect(m_timer, &QTimer::timeout, this, &StatusLine::refresh);
    // The first refresh runs only when the timer first fires, so until then facts() holds the
    // defaults: no port, no crosses and no send.
    m_timer->start();
}

StatusLineTexts StatusLine::texts() const
{
    return DescribeStatusLine(m_facts, m_session.messages());
}

void StatusLine::refresh()
{
    // Starting from a copy of the held facts keeps lastSend, which refresh() does not set.
    StatusLineFacts facts = m_facts;
    const IniFile settings = m_session.unsavedSettings().read(m_session.folder().settingsFile());
    PortSettings port = ReadPortSettings(settings);
    // The manual flag comes from the hardware settings, replacing whatever ReadPortSettings put
    // there.
    port.manual = ReadHardwareSettings(settings).manualPort;
    if (port.manual) {
        facts.portName = CrossPortName(port, CurrentPortPlatform());
#ifdef Q_OS_WIN
        facts.port = StatusLineFacts::Port::Manual;
#else
        // Off Windows, a hand-chosen port is checked as a device path: an empty name or one with
        // no file there is ManualMissing. On Windows it is always shown as Manual.
        facts.port = !facts.portName.isEmpty() && QFileInfo::exists(facts.portName)
            ? StatusLineFacts::Port::Manual
            : StatusLineFacts::Port::ManualMissing;
#endif
    } else {
        facts.portName = transmitterFound();
        facts.port
            = facts.portName.isEmpty() ? StatusLineFacts::Port::None : StatusLineFacts::Port::Found;
    }
    facts.pairedCrosses
        = static_cast<int>(CrossRegistry(m_session.folder()).ListPairedCrosses().size());
    update(facts);
}

void StatusLine::sendEnded(const SendOutcome &outcome, const QDateTime &at)
{
    StatusLineFacts facts = m_facts;
    // The time is the caller's, not the current one; outcome.ok() picks the wording, and
    // failedCrosses fill the failed text.
    facts.lastSend = StatusLineFacts::LastSend {at, outcome.ok(), outcome.failedCrosses};
    update(facts);
}

void StatusLine::retranslate()
{
    // Emits even though the facts are unchanged, since only the words differ.
    emit changed(texts());
}

void StatusLine::update(const StatusLineFacts &facts)
{
    // Unchanged facts emit nothing, so each two-second tick does not redraw the line.
    if (facts == m_facts)
        return;
    m_facts = facts;
    emit changed(texts());
}

} // namespace tessaro
