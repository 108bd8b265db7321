#pragma once

#include <QString>

namespace tessaro {

// Holds a serial device for this process from the first open of a device operation to its end,
// across the closes between its frame groups, so that a program working on another program
// folder never puts its frames between ours (the port's own exclusive mode only lasts while it
// is open, and the superuser passes it). The claim is an advisory lock (flock) on a file named
// after the device's canonical path, in /run/lock or else the temporary folder; the system
// drops it when the process ends, so it never goes stale. Elsewhere than on Unix the claim is
// always granted: Windows opens a COM port for one program only.
class PortClaim
{
public:
    PortClaim() = default;
    ~PortClaim();
    PortClaim(const PortClaim &) = delete;
    PortClaim &operator=(const PortClaim &) = delete;

    // Claims `device` (a path, or a name under /dev), giving up a claim on another device.
    // True when held, also when the lock file cannot be made at all (the port's own exclusive
    // mode is then all there is). False when another claim holds it; `holder` then says who
    // where the lock file tells, as " (tessaroctl, process 123)", else is empty.
    bool claim(const QString &device, QString *holder = nullptr);
    void release();

    // The lock file of `device`; empty when there is no such device.
    static QString lockFilePath(const QString &device);

private:
    int m_fd = -1;
    QString m_device; // canonical path of the device held
};

} // namespace tessaro
