#pragma once

#include "core/ProgramFolder.h"

#include <QString>

#include <memory>

class QLockFile;

namespace tessaro {

// Claims the transmitter of one program folder for the length of a device operation, so that
// the application and tessaroctl never write frames on the same port at once. A lock left by
// a process that no longer runs is taken over.
class DeviceLock
{
public:
    explicit DeviceLock(const ProgramFolder &folder);
    ~DeviceLock();
    DeviceLock(const DeviceLock &) = delete;
    DeviceLock &operator=(const DeviceLock &) = delete;

    // "<program folder>/.device.lock".
    static QString lockFilePath(const ProgramFolder &folder);

    // Takes the lock without waiting. False when another process holds it, with a text that
    // says who (`refusal`), or when the lock file cannot be written.
    bool tryLock(QString *refusal = nullptr);
    void unlock();
    bool isLocked() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace tessaro
