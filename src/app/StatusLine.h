#pragma once

#include "link/PortName.h"
#include "link/SendSequence.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTimer;

namespace tessaro {

class MessageTable;
class Session;

// What the status line of the main window is made from.
struct StatusLineFacts
{
    enum class Port { Found, Manual, ManualMissing, None };
    Port port = Port::None;
    QString portName;
    int pairedCrosses = 0;
    struct LastSend
    {
        QDateTime at;
        bool ok = false;
        QStringList notAcknowledged;
    };
    std::optional<LastSend> lastSend;

    bool operator==(const StatusLineFacts &other) const;
};

// The three texts of the status line, in the interface language.
struct StatusLineTexts
{
    QString port;
    QString crosses;
    QString lastSend;
    bool portMissing = false; // the port chosen by hand is not there, or none was found
    bool lastSendFailed = false;
};

StatusLineTexts DescribeStatusLine(const StatusLineFacts &facts, const MessageTable &messages);

// Keeps the status line's facts up to date: the port and the paired crosses are looked at
// again every few seconds (a transmitter unplugged, a cross paired from the command line), the
// last send as it ends. changed() says when the texts are to be shown again.
class StatusLine final : public QObject
{
    Q_OBJECT

public:
    static constexpr int RefreshMs = 2000;

    explicit StatusLine(Session &session, QObject *parent = nullptr);

    const StatusLineFacts &facts() const { return m_facts; }
    StatusLineTexts texts() const;

    // Looks at the port and the registry now.
    void refresh();
    void sendEnded(const SendOutcome &outcome, const QDateTime &at);
    // The texts are made again (the interface language changed).
    void retranslate();

signals:
    void changed(const tessaro::StatusLineTexts &texts);

private:
    void update(const StatusLineFacts &facts);

    Session &m_session;
    StatusLineFacts m_facts;
    QTimer *m_timer = nullptr;
};

} // namespace tessaro

Q_DECLARE_METATYPE(tessaro::StatusLineTexts)
