#pragma once

#include <QString>

namespace tessaro {

enum class StatusColour { Green, Red };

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
    // The port could not be opened: the progress window closes and the port error window shows.
    // `detail` says why in the user's terms (e.g. how to get permission).
    virtual void portUnavailable(const QString &detail) = 0;
};

} // namespace tessaro
