/*
 * Turns each status-sink call from the device worker into the matching signal; the registrations
 * let the custom argument types pass through queued connections.
 */
#include "link/StatusRelay.h"

namespace tessaro {

StatusRelay::StatusRelay(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<tessaro::StatusColour>();
    qRegisterMetaType<tessaro::PortTrouble>();
}

void StatusRelay::setStatus(const QString &text, StatusColour colour)
{
    emit statusChanged(text, colour);
}

void StatusRelay::showHelpPanel()
{
    emit helpPanelRequested();
}

void StatusRelay::setProgress(int percent)
{
    emit progressChanged(percent);
}

void StatusRelay::portUnavailable(const PortTrouble &trouble)
{
    emit portUnavailableReported(trouble);
}

} // namespace tessaro
