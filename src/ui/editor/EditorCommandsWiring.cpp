/*
 * Builds the editor commands and links the main window's buttons and menu actions to them, then
 * answers the commands' questions with file dialogs, the which-programme window, the cross
 * selection window and warning boxes. The constructor first gives the commands hooks into the
 * preview, the send controller, the text painter's width and the opening hours window. It then
 * connects buttons by object name and menu actions by name, skipping any control it cannot find.
 * The Edit menu and the window's unsaved mark are recomputed on each change signal of the undo
 * group and the two undo stacks, and once at the end of construction so they start out right.
 */
#include "ui/editor/EditorCommandsWiring.h"

#include "app/Session.h"
#include "link/SendSequence.h"
#include "localisation/MessageTable.h"
#include "preview/PreviewEngine.h"
#include "schedules/adapters/ProgrammeSchedules.h"
#include "ui/crosses/DeviceTask.h"
#include "ui/crosses/SelectionWindow.h"
#include "ui/editor/AskOpenWindow.h"
#include "ui/editor/EditorArea.h"
#include "ui/localisation/PlainText.h"
#include "ui/main/MainWindow.h"
#include "ui/schedules/OpeningHoursWindow.h"
#include "ui/send/SendController.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QUndoGroup>
#include <QUndoStack>

namespace tessaro {

namespace {

// Gives a button its command; `enable` for the buttons the window keeps disabled until then.
void onClick(QWidget *window, const char *name, QObject *context, std::function<void()> command,
             bool enable = false)
{
    // The button is looked up by object name among the window's descendants; a name that is not
    // found leaves the command unconnected and the button unchanged.
    auto *button = window->findChild<QPushButton *>(QLatin1String(name));
    if (!button)
        return;
    // The connection lasts only as long as `context`: once that object is destroyed, the command
    // is no longer called.
    QObject::connect(button, &QPushButton::clicked, context, std::move(command));
    if (enable)
        button->setEnabled(true);
}

// This is the menu counterpart of onClick: the action comes from the main window's menuAction and
// is always enabled once it has its command, whereas buttons are enabled only on request.
void onMenu(MainWindow *main, const char *name, QObject *context, std::function<void()> command)
{
    QAction *action = main->menuAction(QLatin1String(name));
    if (!action)
        return;
    QObject::connect(action, &QAction::triggered, context, std::move(command));
    action->setEnabled(true);
}

} // namespace

// m_askOpen is parented to the main window, which therefore owns it; m_snapshots must exist before
// m_commands is built in the body, because the commands receive its pointer.
EditorCommandsWiring::EditorCommandsWiring(Session &session, Schedules &schedules, Windows windows,
                                           QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_windows(windows)
    , m_askOpen(new AskOpenWindow(windows.main))
    , m_snapshots(std::make_unique<ProgrammeSchedules>(schedules))
{
    EditorArea *area = windows.editor;
    CommandHooks hooks;
    // Each hook captures raw pointers to the windows, so those windows must outlive the commands
    // that call the hooks.
    hooks.stopPreview = [area] {
        area->previewEngine().stopAll();
    };
    hooks.startSend = [send = windows.send](ProgrammeKind kind) {
        send->StartSend(kind);
    };
    hooks.setTextWidthLimit = [area](int limit) {
        area->setTextWidthLimit(limit);
    };
    hooks.refreshHours = [hours = windows.hours] {
        hours->showStored();
    };
    // The commands receive this object as their CommandQuestions, so their file choices, programme
    // choice, cross selection and error messages come back to the methods at the end of this file.
    m_commands = std::make_unique<EditorCommands>(session, area->editor(), *this, m_snapshots.get(),
                                                  std::move(hooks));

    MainWindow *main = windows.main;
    EditorCommands *commands = m_commands.get();
    // Saving before a send is the editor's Save.
    if (windows.send)
        windows.send->setProgrammeSaver(
            [commands](ProgrammeKind kind) { return commands->saveProgramme(kind); });
    // START and Open end on the Texte page: the user types at once.
    const auto typeText = [main] {
        if (auto *text = main->findChild<QWidget *>(QStringLiteral("Memo2")))
            text->setFocus();
    };
    // The final `true` enables START, Open and Guide, which the window keeps disabled until they
    // are wired; the two send buttons keep whatever enabled state they already have.
    onClick(
        main, "btn11", this,
        [commands, typeText] {
            commands->start();
            typeText();
        },
        true);
    onClick(
        main, "btn12", this,
        [commands, typeText] {
            commands->openSpecial();
            typeText();
        },
        true);
    onClick(
        main, "btn13", this, [commands] { commands->guide(); }, true);
    onClick(main, "button6", this, [commands] { commands->sendProgramme(ProgrammeKind::Normal); });
    onClick(main, "cxButton5", this,
            [commands] { commands->sendProgramme(ProgrammeKind::Special); });
    // "SET TIME" is the normal programme's send with the clock as what is sent.
    onMenu(main, "TimeMenu", this, [commands, send = windows.send] {
        // The send type is set before the send starts, so the send begun by sendProgramme carries
        // the clock rather than the programme.
        send->setSendType(SendType::Clock);
        commands->sendProgramme(ProgrammeKind::Normal);
    });
    // The File menu. New is what START does.
    onMenu(main, "mnuNew", this, [commands, typeText] {
        commands->start();
        typeText();
    });
    onMenu(main, "Open1", this, [commands] { commands->openFile(); });
    onMenu(main, "Save1", this, [commands] { commands->saveFile(); });
    onMenu(main, "SaveAs1", this, [commands] { commands->saveFileAs(); });
    // The recent-files submenu is rebuilt on every aboutToShow, so it always reflects the
    // commands' current list; here only its initial enabled state is set.
    if (QMenu *recent = main->menu(QStringLiteral("mnuRecent"))) {
        connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillRecent(recent); });
        recent->menuAction()->setEnabled(!commands->recentFiles().isEmpty());
    }
    // Quitting and closing the window ask about unsaved programmes first.
    main->setCloseGuard([commands] { return commands->mayLeaveProgrammes(); });

    // The Edit menu follows the stack of the programme being edited.
    ProgrammeEditor &editor = area->editor();
    // The undo and redo lambdas capture `editor` by reference; the editor belongs to the area and
    // must outlive this object.
    QUndoGroup &group = editor.undoGroup();
    onMenu(main, "Undo1", this, [&editor] { editor.undo(); });
    onMenu(main, "Redo1", this, [&editor] { editor.redo(); });
    // All five group signals lead to the same full update, because each entry's text depends on
    // the active stack and on that stack's undo and redo texts.
    connect(&group, &QUndoGroup::canUndoChanged, this, [this] { updateEditMenu(); });
    connect(&group, &QUndoGroup::canRedoChanged, this, [this] { updateEditMenu(); });
    connect(&group, &QUndoGroup::undoTextChanged, this, [this] { updateEditMenu(); });
    connect(&group, &QUndoGroup::redoTextChanged, this, [this] { updateEditMenu(); });
    connect(&group, &QUndoGroup::activeStackChanged, this, [this] { updateEditMenu(); });
    // Both stacks are followed, not just the active one, because the title marks unsaved changes
    // in either programme.
    for (const ProgrammeKind kind : {ProgrammeKind::Normal, ProgrammeKind::Special})
        connect(&editor.undoStack(kind), &QUndoStack::cleanChanged, this,
                [this] { updateModified(); });
    // Sets the initial state; without these calls the menu and title would stay stale until the
    // first signal.
    updateEditMenu();
    updateModified();
}

void EditorCommandsWiring::fillRecent(QMenu *menu)
{
    // Numbering starts at 1, so the third file becomes "&3 name.db" with Alt+3 as its accelerator
    // and "mnuRecent3" as its object name.
    menu->clear();
    const QStringList files = m_commands->recentFiles();
    int n = 0;
    for (const QString &file : files) {
        // "&1 name.db", the path in the tooltip.
        QAction *entry
            = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QFileInfo(file).fileName()));
        entry->setObjectName(QStringLiteral("mnuRecent%1").arg(n));
        entry->setToolTip(file);
        // The path is captured by value, so each entry opens the path it was built with, even if
        // the list changes before it is clicked.
        connect(entry, &QAction::triggered, this, [this, file] { m_commands->openRecent(file); });
    }
    // An empty list leaves an empty, disabled submenu.
    menu->menuAction()->setEnabled(!files.isEmpty());
}

void EditorCommandsWiring::updateEditMenu()
{
    MainWindow *main = m_windows.main;
    const QUndoGroup &group = m_windows.editor->editor().undoGroup();
    const MessageTable &messages = m_session.messages();
    const auto entry = [](const QString &format, const QString &fallback, const QString &name) {
        // An empty message-table text falls back to the built-in French format.
        const QString text = format.isEmpty() ? fallback : format;
        // Without a name, the entry reads "Undo" alone.
        return (name.isEmpty() ? text.section(QStringLiteral("%1"), 0, 0) : text.arg(name))
            .trimmed()
            .remove(QRegularExpression(QStringLiteral("[:\\s]+$")));
    };
    if (QAction *undo = main->menuAction(QStringLiteral("Undo1"))) {
        undo->setEnabled(group.canUndo());
        undo->setText(entry(messages.text(QStringLiteral("EditUndo")),
                            QStringLiteral("&Annuler %1"), group.undoText()));
    }
    if (QAction *redo = main->menuAction(QStringLiteral("Redo1"))) {
        redo->setEnabled(group.canRedo());
        redo->setText(entry(messages.text(QStringLiteral("EditRedo")),
                            QString::fromUtf8("&Rétablir %1"), group.redoText()));
    }
}

void EditorCommandsWiring::updateModified()
{
    ProgrammeEditor &editor = m_windows.editor->editor();
    // The window shows the mark when either programme differs from its clean undo state.
    m_windows.main->setWindowModified(editor.isModified(ProgrammeKind::Normal)
                                      || editor.isModified(ProgrammeKind::Special));
}

EditorCommandsWiring::~EditorCommandsWiring() = default;

QString EditorCommandsWiring::chooseSaveFile(const QString &startFolder)
{
    // Both file dialogs use Qt's own dialog instead of the platform's, are filtered to *.db and
    // open in startFolder; cancelling returns an empty string.
    return QFileDialog::getSaveFileName(m_windows.main, QString(), startFolder,
                                        QStringLiteral("*.db"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString EditorCommandsWiring::chooseOpenFile(const QString &startFolder)
{
    return QFileDialog::getOpenFileName(m_windows.main, QString(), startFolder,
                                        QStringLiteral("*.db"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

int EditorCommandsWiring::askWhichProgramme()
{
    // The window's answer is passed through unchanged.
    return m_askOpen->ask();
}

bool EditorCommandsWiring::selectCrosses(const QStringList &crosses)
{
    // The selection window receives the crosses first and then runs modally; only Accepted counts
    // as a choice.
    m_windows.selection->setCrosses(crosses);
    return m_windows.selection->exec() == QDialog::Accepted;
}

void EditorCommandsWiring::tellError(const QString &text)
{
    // Errors appear as plain-text warnings captioned with the main window's title.
    WarnPlain(m_windows.main, m_windows.main->windowTitle(), text);
}

} // namespace tessaro
