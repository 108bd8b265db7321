#pragma once

#include "SeededFolder.h"
#include "app/Session.h"
#include "ui/ApplicationWindows.h"

#include <QCoreApplication>
#include <QWidget>

#include <functional>
#include <optional>

namespace tessaro::testing {

// The application's windows on a freshly seeded program folder, in one language: what the
// window checks walk through.
class TranslatedWindows
{
public:
    // Seeds the folder, makes the windows and applies `language` (none: the windows as built).
    bool start(const QString &language = {})
    {
        if (!m_seeded.seed())
            return false;
        m_session.emplace(m_seeded.folder);
        m_windows.emplace(*m_session);
        m_windows->start(false);
        if (!language.isEmpty())
            m_windows->applyLanguage(language);
        return true;
    }

    ApplicationWindows &windows() { return *m_windows; }

    // Shows each translatable window in turn for `look`, then hides again those that were
    // hidden. Returns how many were shown.
    int visit(const std::function<void(QWidget *)> &look)
    {
        int shown = 0;
        for (QWidget *window : m_windows->translatableWindows()) {
            const bool wasVisible = window->isVisible();
            window->show();
            QCoreApplication::processEvents();
            look(window);
            if (!wasVisible)
                window->hide();
            ++shown;
        }
        return shown;
    }

private:
    SeededFolder m_seeded;
    std::optional<Session> m_session;
    std::optional<ApplicationWindows> m_windows;
};

} // namespace tessaro::testing
