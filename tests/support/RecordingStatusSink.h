/*
 * Implements the status sink by appending every report to in-memory lists under one mutex, so a
 * device worker can report while the test thread reads. Statuses, help panels and port errors also
 * go into one event list that keeps their relative order; progress percentages are kept only in
 * their own list. The accessors return copies taken under the lock, and clear empties everything.
 */
#pragma once

#include "core/StatusSink.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace tessaro::testing {

// Records what a device operation reports, in order; safe to call from the device worker.
class RecordingStatusSink final : public StatusSink
{
public:
    struct Status
    {
        QString text;
        StatusColour colour;
    };

    // Each status is kept twice: with its colour for direct checks, and as text in the shared
    // event order, where any colour other than Green is written as red.
    void setStatus(const QString &text, StatusColour colour) override
    {
        QMutexLocker lock(&m_mutex);
        m_statuses.append({text, colour});
        m_events.append(QStringLiteral("status %1 %2")
                            .arg(colour == StatusColour::Green ? QStringLiteral("green")
                                                               : QStringLiteral("red"),
                                 text));
    }
    void showHelpPanel() override
    {
        QMutexLocker lock(&m_mutex);
        ++m_helpPanels;
        m_events.append(QStringLiteral("help"));
    }
    void setProgress(int percent) override
    {
        QMutexLocker lock(&m_mutex);
        m_progress.append(percent);
    }
    void portUnavailable(const PortTrouble &trouble) override
    {
        QMutexLocker lock(&m_mutex);
        m_portErrors.append(trouble);
        m_events.append(QStringLiteral("port error"));
    }

    QList<Status> statuses() const
    {
        QMutexLocker lock(&m_mutex);
        return m_statuses;
    }
    // "status green TEXT", "status red TEXT", "help", "port error"
    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    int helpPanels() const
    {
        QMutexLocker lock(&m_mutex);
        return m_helpPanels;
    }
    QList<int> progress() const
    {
        QMutexLocker lock(&m_mutex);
        return m_progress;
    }
    QList<PortTrouble> portErrors() const
    {
        QMutexLocker lock(&m_mutex);
        return m_portErrors;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_statuses.clear();
        m_events.clear();
        m_helpPanels = 0;
        m_progress.clear();
        m_portErrors.clear();
    }

private:
    // Mutable so that the const accessors can lock it.
    mutable QMutex m_mutex;
    QList<Status> m_statuses;
    QStringList m_events;
    int m_helpPanels = 0;
    QList<int> m_progress;
    QList<PortTrouble> m_portErrors;
};

} // namespace tessaro::testing
