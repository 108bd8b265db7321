#include "ui/editor/EditorCommandsWiring.h"

#include "app/Session.h"
#include "link/SendSequence.h"
#include "preview/PreviewEngine.h"
#include "schedules/adapters/ProgrammeSchedules.h"
#include "ui/crosses/DeviceTask.h"
#include "ui/crosses/SelectionWindow.h"
#include "ui/editor/AskOpenWindow.h"
#include "ui/editor/EditorArea.h"
#include "ui/localisation/PlainText.h"
#include "ui/main/MainWindow.h"
#include "ui/schedules/TimeForm.h"
#include "ui/send/SendController.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace tessaro {

namespace {

// Gives a button its command; `enable` for the buttons the window keeps disabled until then.
void onClick(QWidget *window, const char *name, QObject *context, std::function<void()> command,
             bool enable = false)
{
    auto *button = window->findChild<QPushButton *>(QLatin1String(name));
    if (!button)
        return;
    QObject::connect(button, &QPushButton::clicked, context, std::move(command));
    if (enable)
        button->setEnabled(true);
}

void onMenu(Ttpform *main, const char *name, QObject *context, std::function<void()> command)
{
    QAction *action = main->menuAction(QLatin1String(name));
    if (!action)
        return;
    QObject::connect(action, &QAction::triggered, context, std::move(command));
    action->setEnabled(true);
}

} // namespace

EditorCommandsWiring::EditorCommandsWiring(Session &session, Schedules &schedules, Windows windows,
                                           QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_windows(windows)
    , m_askOpen(new TfrmAskOpen(windows.main))
    , m_snapshots(std::make_unique<ProgrammeSchedules>(schedules))
{
    EditorArea *area = windows.editor;
    CommandHooks hooks;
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
        hours->FormShow();
    };
    m_commands = std::make_unique<EditorCommands>(session, area->editor(), *this, m_snapshots.get(),
                                                  std::move(hooks));

    Ttpform *main = windows.main;
    EditorCommands *commands = m_commands.get();
    // START and Open end on the Texte page: the user types at once.
    const auto typeText = [main] {
        if (auto *text = main->findChild<QWidget *>(QStringLiteral("Memo2")))
            text->setFocus();
    };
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
        send->setSendType(SendType::Clock);
        commands->sendProgramme(ProgrammeKind::Normal);
    });
    onMenu(main, "Open1", this, [commands] { commands->openFile(); });
    onMenu(main, "Save1", this, [commands] { commands->saveFile(); });
}

EditorCommandsWiring::~EditorCommandsWiring() = default;

bool EditorCommandsWiring::askSaveProgramme()
{
    return AskYesNo(m_windows.main, m_session, QStringLiteral("AskSavetext"));
}

QString EditorCommandsWiring::chooseSaveFile(const QString &startFolder)
{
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
    return m_askOpen->ask();
}

bool EditorCommandsWiring::selectCrosses(const QStringList &crosses)
{
    m_windows.selection->setCrosses(crosses);
    return m_windows.selection->exec() == QDialog::Accepted;
}

void EditorCommandsWiring::tellError(const QString &text)
{
    WarnPlain(m_windows.main, m_windows.main->windowTitle(), text);
}

} // namespace tessaro
