#pragma once

#include "app/EditorCommands.h"

#include <QObject>

#include <memory>

class QMenu;

namespace tessaro {

class EditorArea;
class ProgrammeSchedules;
class Schedules;
class SendController;
class Session;
class SelectionWindow;
class AskOpenWindow;
class MainWindow;
class OpeningHoursWindow;

// Connects the main window's START, Open, Guide, send buttons, "SET TIME" and the hidden file
// entries to the editor commands, and answers their questions with the windows and dialogs.
class EditorCommandsWiring : public QObject, public CommandQuestions
{
    Q_OBJECT

public:
    struct Windows
    {
        MainWindow *main = nullptr;
        EditorArea *editor = nullptr;
        SendController *send = nullptr;
        SelectionWindow *selection = nullptr;
        OpeningHoursWindow *hours = nullptr;
    };
    EditorCommandsWiring(Session &session, Schedules &schedules, Windows windows,
                         QObject *parent = nullptr);
    ~EditorCommandsWiring() override;

    EditorCommands &commands() { return *m_commands; }
    // Guide's question window (translated with the other windows).
    AskOpenWindow *askOpenWindow() const { return m_askOpen; }

    // The Edit menu's entries with the names of the edits, in the interface language: after
    // every edit, undo, redo and change of language.
    void updateEditMenu();

    // CommandQuestions
    QString chooseSaveFile(const QString &startFolder) override;
    QString chooseOpenFile(const QString &startFolder) override;
    int askWhichProgramme() override;
    bool selectCrosses(const QStringList &crosses) override;
    void tellError(const QString &text) override;

private:
    void fillRecent(QMenu *menu);
    // The window title's mark of unsaved changes.
    void updateModified();

    Session &m_session;
    Windows m_windows;
    AskOpenWindow *m_askOpen = nullptr;
    std::unique_ptr<ProgrammeSchedules> m_snapshots;
    std::unique_ptr<EditorCommands> m_commands;
};

} // namespace tessaro
