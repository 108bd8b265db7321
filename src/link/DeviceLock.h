#pragma once

#include "core/ProgramFolder.h"

#include <QString>

#include <chrono>
#include <memory>

class QLockFile;

namespace tessaro {

// How long a lock file that names no holder blocks the transmitter. Such a file is empty (its
// maker was killed while writing it) or damaged; a live maker writes its name at once.
inline constexpr std::chrono::milliseconds UnreadableLockStaleTime {5000};

// Claims the transmitter of one program folder for the length of a device operation, so that
// the application and tessaroctl never write frames on the same port at once. A lock left by
// a process that no longer runs is taken over, and so is one whose holder cannot be read once
// it is older than `unreadableStaleTime`.
class DeviceLock
{
public:
    explicit DeviceLock(const ProgramFolder &folder,
                        std::chrono::milliseconds unreadableStaleTime = UnreadableLockStaleTime);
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
    bool removeUnreadableLock();

    std::unique_ptr<QLockFile> m_lock;
    std::chrono::milliseconds m_unreadableStaleTime;
};

} // namespace tessaro
