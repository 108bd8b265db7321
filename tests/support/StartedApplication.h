#pragma once

#include "SeededFolder.h"

#include "app/Session.h"
#include "ui/ApplicationWindows.h"

#include <QSignalSpy>

#include <memory>

namespace tessaro::testing {

// The application as it starts on a freshly seeded folder, without the splash.
struct StartedApplication
{
    SeededFolder seeded;
    std::unique_ptr<Session> session;
    std::unique_ptr<ApplicationWindows> windows;

    bool start()
    {
        if (!seeded.seed())
            return false;
        open();
        return true;
    }
    // Starts again on the same folder, as the next run does.
    void open()
    {
        windows.reset();
        session = std::make_unique<Session>(seeded.folder);
        windows = std::make_unique<ApplicationWindows>(*session);
        windows->start(false);
    }
    // Starts on the folder as it is and waits for the main window's first show; a screenshot
    // run (TESSARO_SCREENSHOT_LANGUAGE) then switches to its language.
    bool openWhenReady()
    {
        windows.reset();
        session = std::make_unique<Session>(seeded.folder);
        windows = std::make_unique<ApplicationWindows>(*session);
        QSignalSpy ready(windows.get(), &ApplicationWindows::ready);
        windows->start(false);
        const QString language = qEnvironmentVariable("TESSARO_SCREENSHOT_LANGUAGE");
        if (!language.isEmpty())
            windows->applyLanguage(language);
        return ready.size() == 1;
    }
};

} // namespace tessaro::testing
