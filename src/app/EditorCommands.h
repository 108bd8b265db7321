#pragma once

#include "core/CrossNumber.h"
#include "core/ProgrammeKind.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tessaro {

class ProgrammeEditor;
class ScheduleSnapshotSource;
class Session;

// The questions and windows the main window's commands need; the main window answers with its
// dialogs, tests with scripted answers.
class CommandQuestions
{
public:
    virtual ~CommandQuestions() = default;
    // The save dialog (filter "*.db") starting in `startFolder` (a full path): the chosen full
    // path, or empty when cancelled.
    virtual QString chooseSaveFile(const QString &startFolder) = 0;
    // The open dialog (filter "*.db") starting in `startFolder`: the chosen full path, or empty.
    virtual QString chooseOpenFile(const QString &startFolder) = 0;
    // The question of Guide: 1 for the normal programme, anything else for the special one.
    virtual int askWhichProgramme() = 0;
    // The cross selection window, modal, listing `crosses`. True when confirmed; its OK has
    // written the selection record, the family and the catalogue.
    virtual bool selectCrosses(const QStringList &crosses) = 0;
    // A file that could not be saved or opened.
    virtual void tellError(const QString &text) = 0;
};

// What the commands hand to the window layer: the preview timers and the send flow.
struct CommandHooks
{
    // Stops the editor's preview timers before a send.
    std::function<void()> stopPreview;
    // The send-button flow with its questions and windows; returns once the send is launched,
    // refused or cancelled.
    std::function<void(ProgrammeKind)> startSend;
    // The widest text the renderer may draw for the crosses chosen (720 or 1080 pixels).
    std::function<void(int)> setTextWidthLimit;
    // Before Save1 writes a file: the opening hours re-read from the settings.
    std::function<void()> refreshHours;
};

// The commands of the main window that start editing (START, Open, Guide), send a programme,
// and open or save a programme file. They decide over the session, the editor and the programme
// files; the window only connects its buttons and menu entries to them.
class EditorCommands
{
public:
    static constexpr int RecentFileCount = 5;
    EditorCommands(Session &session, ProgrammeEditor &editor, CommandQuestions &questions,
                   ScheduleSnapshotSource *schedules, CommandHooks hooks = {});

    // START (btn11): a new normal programme with a pending Texte item.
    void start();
    // Open (btn12): a new special programme with a pending Texte item.
    void openSpecial();
    // Guide (btn13): asks which programme, opens its last saved version on the animation page.
    void guide();

    // button6 / cxButton5 (and "SET TIME" with the clock type set): the send flow, then the
    // first item of the programme selected and shown again.
    void sendProgramme(ProgrammeKind kind);

    // The File menu, on the programme being edited. Open… (Open1): asks about unsaved changes,
    // then loads a chosen file. Save (Save1): the programme's own file, or asks where the first
    // time. Save As… (SaveAs1): always asks where. A pending item is added or dropped first, as
    // the user answers; a text picture that cannot be written stops the save with its reason.
    // True when the file was opened or written.
    bool openFile();
    bool openRecent(const QString &path);
    bool saveFile();
    bool saveFileAs();
    // Save of the programme of `kind` (the send's "save the programme first?").
    bool saveProgramme(ProgrammeKind kind);
    // The last five programme files opened or saved, newest first ([recent] in the settings).
    QStringList recentFiles() const;
    // Before the programmes are left (quit, a language change): for each programme with changes
    // not in its file, Save / Don't save / Cancel. False on Cancel or a failed save.
    bool mayLeaveProgrammes();

    // The crosses paired now (the registry files' cross numbers).
    QStringList pairedCrosses() const;
    // Counts the registry files, then takes the family of one cross or asks for a selection of
    // several. False when no cross is paired.
    bool prepareSelectedCrosses();

private:
    // The start modes of a programme.
    void clearForNew(ProgrammeKind kind);
    void openLastSaved(ProgrammeKind kind);
    void startNew(ProgrammeKind kind);
    // Save / Don't save / Cancel for a programme with unsaved changes; true to go on.
    bool mayReplace(ProgrammeKind kind);
    bool save(ProgrammeKind kind, bool askWhere);
    // Writes the committed items of the programme to `path` (".db" added when missing).
    bool writeFile(ProgrammeKind kind, const QString &path);
    bool openPath(ProgrammeKind kind, const QString &path);
    void rememberFile(const QString &path);
    void applyFamily();
    ProgrammeKind editedKind() const;
    ModelFamily selectedFamily() const;

    Session &m_session;
    ProgrammeEditor &m_editor;
    CommandQuestions &m_questions;
    ScheduleSnapshotSource *m_schedules;
    CommandHooks m_hooks;
};

} // namespace tessaro
