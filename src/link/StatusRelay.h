#pragma once

#include "core/StatusSink.h"

#include <QMetaType>
#include <QObject>

namespace tessaro {

// A status sink that the device worker calls; each call comes out as a signal, so a window that
// connects to it (queued across threads) updates on its own thread.
class StatusRelay final : public QObject, public StatusSink
{
    Q_OBJECT

public:
    explicit StatusRelay(QObject *parent = nullptr);

    void setStatus(const QString &text, StatusColour colour) override;
    void showHelpPanel() override;
    void setProgress(int percent) override;
    void portUnavailable(const PortTrouble &trouble) override;

signals:
    void statusChanged(const QString &text, tessaro::StatusColour colour);
    void helpPanelRequested();
    void progressChanged(int percent);
    void portUnavailableReported(const tessaro::PortTrouble &trouble);
};

} // namespace tessaro

Q_DECLARE_METATYPE(tessaro::StatusColour)
Q_DECLARE_METATYPE(tessaro::PortTrouble)
