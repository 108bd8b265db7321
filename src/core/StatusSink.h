#pragma once

#include <QString>

namespace tessaro {

enum class StatusColour { Green, Red };

// Why the transmitter's port could not be opened, as the user needs to hear it.
enum class PortProblem {
    NoPort, // no port is set and none was found
    NotFound, // no such device: unplugged, or a wrong path
    NoPermission, // the user may not open it
    Busy, // another program holds it
    LineSettings, // opened, but the line could not be set to 9600 8N1
    Other, // anything else: most likely the driver
};

struct PortTrouble
{
    PortProblem problem = PortProblem::Other;
    QString port; // the name or path that was tried
    QString systemText; // what the system said, untranslated
};

// Where a device operation reports what it is doing. The progress window shows it; a build
// without a window (the command line, the tests) supplies its own.
// The link calls it from its worker thread: implementations hand the calls on to their own
// thread (queued signals) or are thread-safe.
class StatusSink
{
public:
    virtual ~StatusSink() = default;
    virtual void setStatus(const QString &text, StatusColour colour) = 0;
    virtual void showHelpPanel() = 0;
    virtual void setProgress(int percent) = 0;
    // The port could not be opened: the progress window closes and the port error window shows
    // what happened in the interface language.
    virtual void portUnavailable(const PortTrouble &trouble) = 0;
};

} // namespace tessaro
