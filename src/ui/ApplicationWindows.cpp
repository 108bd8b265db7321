#include "ui/ApplicationWindows.h"

#include "app/Faq.h"
#include "app/Session.h"
#include "core/IniFile.h"
#include "editor/ProgrammeEditor.h"
#include "history/HistoryStore.h"
#include "history/adapters/HistoryAdapters.h"
#include "link/DeviceLock.h"
#include "link/DeviceOperationRunner.h"
#include "link/LinkClock.h"
#include "link/SerialTransport.h"
#include "link/StatusRelay.h"
#include "localisation/LanguageFile.h"
#include "localisation/Languages.h"
#include "localisation/PortTroubleText.h"
#include "localisation/QtTranslations.h"
#include "localisation/TranslationTemplate.h"
#include "schedules/OpeningHours.h"
#include "ui/crosses/BrightnessWindows.h"
#include "ui/crosses/DeleteCrossesWindow.h"
#include "ui/crosses/MasterSlaveWindow.h"
#include "ui/crosses/PairingWindow.h"
#include "ui/crosses/PortSettingsWindow.h"
#include "ui/crosses/RegisterFailWindow.h"
#include "ui/crosses/SelectionWindow.h"
#include "ui/editor/AnimationChooserWindow.h"
#include "ui/editor/AskOpenWindow.h"
#include "ui/editor/EditorArea.h"
#include "ui/editor/EditorCommandsWiring.h"
#include "ui/history/HistoryWindow.h"
#include "ui/link/PortErrorWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/link/UpgradeWindow.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/LanguageWindow.h"
#include "ui/localisation/PlainText.h"
#include "ui/localisation/WindowTranslator.h"
#include "ui/looks/Looks.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PeripheralWindows.h"
#include "ui/main/ScreenFit.h"
#include "ui/main/SplashWindow.h"
#include "ui/main/StatusLineView.h"
#include "ui/programme/ItemKindWindow.h"
#include "ui/schedules/OpeningHoursWindow.h"
#include "ui/schedules/SpecialPeriodsWindow.h"
#include "ui/send/SendController.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

namespace tessaro {

namespace {

// Lets a menu entry open a window, and enables the entry.
template<typename Receiver, typename Slot>
void connectMenu(MainWindow *main, const QString &name, Receiver *receiver, Slot slot)
{
    QAction *action = main->menuAction(name);
    if (!action)
        return;
    QObject::connect(action, &QAction::triggered, receiver,
                     [receiver, slot] { (receiver->*slot)(); });
    action->setEnabled(true);
}

} // namespace

ApplicationWindows::ApplicationWindows(Session &session, QObject *parent)
    : QObject(parent), m_session(session)
{
}

ApplicationWindows::~ApplicationWindows()
{
    // The worker ends first: a running operation still reports to the relay and the windows.
    delete m_runner;
    m_runner = nullptr;
    delete m_main;
}

void ApplicationWindows::start(bool splash)
{
    InstallLooks();
    createFirstWindows();
    auto finish = [this] {
        createRemainingWindows();
        m_main->show();
    };
    if (!splash) {
        finish();
        return;
    }
    auto *splashWindow = new SplashWindow;
    splashWindow->show();
    QTimer::singleShot(SplashMilliseconds, this, [splashWindow, finish] {
        splashWindow->hide();
        splashWindow->deleteLater();
        finish();
    });
}

void ApplicationWindows::createFirstWindows()
{
    m_main = new MainWindow(m_session);
    QString error;
    if (!m_session.create(&error))
        qWarning("%s", qPrintable(error));
    connect(m_main, &MainWindow::firstShown, this, &ApplicationWindows::onFirstShown);
    connect(m_main, &MainWindow::faqRequested, this, &ApplicationWindows::openFaq);
    m_editorArea = new EditorArea(*m_main, m_session);

    m_schedules = std::make_unique<Schedules>(m_session.folder().settingsFile());
    m_newTime = new SpecialPeriodsWindow(m_schedules->specialPeriods(), m_main);
    m_newTime->setMessageLookup(
        [this](const QString &key) { return m_session.messages().text(key); });

    m_historyStore = new HistoryStore(m_session.folder(), this);
    m_history = new HistoryWindow(*m_historyStore, m_main);
    m_history->setMessageLookup(
        [this](const QString &key) { return m_session.messages().text(key); });
    m_history->setKindNames([this] { return historyNames(); });
    QAction *history = m_main->menuAction(QStringLiteral("History1"));
    connect(history, &QAction::triggered, m_history, &QDialog::show);
    history->setEnabled(true);

    m_portError = new PortErrorWindow(m_main);
    connect(m_portError, &PortErrorWindow::faqRequested, this, &ApplicationWindows::openFaq);
    m_registerFail = new RegisterFailWindow(m_main);
}

void ApplicationWindows::createRemainingWindows()
{
    m_progress = new ProgressWindow(m_main);
    connect(m_progress, &ProgressWindow::portErrorRaised, this, &ApplicationWindows::showPortError);

    // The device worker reports through the relay; the progress window updates on its own
    // thread.
    m_statusRelay = new StatusRelay(this);
    connect(m_statusRelay, &StatusRelay::statusChanged, m_progress, &ProgressWindow::setStatus,
            Qt::QueuedConnection);
    connect(m_statusRelay, &StatusRelay::helpPanelRequested, m_progress,
            &ProgressWindow::showHelpPanel, Qt::QueuedConnection);
    connect(m_statusRelay, &StatusRelay::progressChanged, m_progress, &ProgressWindow::setProgress,
            Qt::QueuedConnection);
    connect(m_statusRelay, &StatusRelay::portUnavailableReported, m_progress,
            &ProgressWindow::portUnavailable, Qt::QueuedConnection);
    // The worker reads the texts of its reports from its own copy of the message table, which a
    // change of language replaces under the lock while an operation may be running.
    m_runner = new DeviceOperationRunner(
        std::make_unique<SerialTransport>(), std::make_unique<SteadyLinkClock>(), *m_statusRelay,
        [this](const QString &key) {
            QMutexLocker locked(&m_workerMessagesLock);
            return m_workerMessages.text(key);
        },
        this);
    // The application and tessaroctl never write on the transmitter of one folder at once.
    m_runner->setDeviceLock(std::make_unique<DeviceLock>(m_session.folder()));
    const DeviceAccess device {m_runner, m_progress};

    m_setform = new PortSettingsWindow(m_session, device, m_main);
    connectMenu(m_main, QStringLiteral("ReglerHeure1"), m_setform, &QDialog::open);

    m_timeForm = new OpeningHoursWindow(m_schedules->openingHours(), m_main);
    m_timeForm->setMessageLookup(
        [this](const QString &key) { return m_session.messages().text(key); });
    // The item type chooser: the editor's kind buttons press its OK without showing it.
    m_filetype = new ItemKindWindow(m_main);
    m_animationFlash = new AnimationChooserWindow(m_main);
    m_brightform = new BrightnessWindow(m_session, m_main);
    // OK in the editor reloads the brightness of the programme it committed to.
    m_editorArea->editor().setBrightnessReload([this](ProgrammeKind kind) {
        m_brightform->setProgrammeKind(kind);
        m_brightform->reflectStored();
    });
    // A mouse press on the Animation kind button opens the chooser; its OK replaces the
    // animations of the programme being edited, which the editor then shows.
    m_editorArea->setAnimationChooser([this] {
        ProgrammeEditor &editor = m_editorArea->editor();
        const ProgrammeKind kind = editor.editedKind().value_or(ProgrammeKind::Normal);
        const bool pending = editor.pendingKind() == kind;
        std::optional<ChooserOutcome> outcome;
        // The chooser's OK is one edit of the programme.
        ProgrammeEditor::Replacement how;
        how.name = [window = QPointer<QWidget>(m_animationFlash)] {
            return window ? WithoutMnemonic(window->windowTitle()) : QString();
        };
        editor.replaceProgramme(
            kind,
            [&](ProgrammeModel &) {
                outcome = chooseAnimations(kind, pending);
                // The catalogue may have been rebuilt for crosses chosen since the editor last
                // read it.
                editor.setAnimations(CatalogueAnimationChoices(m_session.catalogue()));
                return outcome.has_value();
            },
            how);
        if (!outcome)
            return;
        if (outcome->lastIndex >= 0)
            editor.selectItem(kind, outcome->lastIndex);
    });

    m_language = new LanguageWindow(m_session.folder(), m_main);
    connect(m_language, &LanguageWindow::languageChosen, this, &ApplicationWindows::changeLanguage);
    connect(m_main->menuAction(QStringLiteral("Language1")), &QAction::triggered, m_language,
            &QDialog::open);
    // A hot key for the whole desktop is not portable: Ctrl+0 works while one of our windows
    // is active and no modal dialog stands in front of the main window.
    auto *templateKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), m_main);
    templateKey->setObjectName(QStringLiteral("TemplateShortcut"));
    templateKey->setContext(Qt::ApplicationShortcut);
    connect(templateKey, &QShortcut::activated, this,
            &ApplicationWindows::writeTranslationTemplate);

    m_pairing = new PairingWindow(m_session, device, m_registerFail, m_main);
    connect(m_pairing, &PairingWindow::restartRequested, m_main, &QWidget::close);
    for (const char *entry : {"RegAdd1", "Register1", "mniregister2"})
        connectMenu(m_main, QLatin1String(entry), m_pairing, &QWidget::show);
    m_selection = new SelectionWindow(m_session, m_main);
    // The crosses chosen decide which animations the editor offers.
    connect(m_selection, &QDialog::accepted, this, [this] {
        const SelectionState &chosen = m_session.selection();
        m_session.GetAnimationList(ModelFamilyFromInt(chosen.family), chosen.fp);
    });
    m_newBright = new BrightnessLevelWindow(m_session, m_brightform, m_main);
    m_deletion = new DeleteCrossesWindow(m_session, device, m_main);
    connectMenu(m_main, QStringLiteral("RegDel"), m_deletion, &QDialog::open);
    m_masterSlave = new MasterSlaveWindow(m_session, device, m_main);
    connectMenu(m_main, QStringLiteral("mniN4"), m_masterSlave, &QDialog::open);
    m_upgrade = new UpgradeWindow(m_session, device, m_statusRelay, m_main);
    connectMenu(m_main, QStringLiteral("UPGRADE1"), m_upgrade, &QDialog::open);
    connect(m_upgrade, &UpgradeWindow::closeApplicationRequested, m_main, &QWidget::close);
    // The worker's lines reach the main window's transfer log on the window thread.
    m_upgrade->setTransferLog(
        [log = QPointer<QPlainTextEdit>(m_main->transferLog())](const QString &line) {
            QMetaObject::invokeMethod(
                log,
                [log, line] {
                    if (log)
                        log->appendPlainText(line);
                },
                Qt::QueuedConnection);
        });

    // Sends: the menu entries set what is sent, the controller asks, records and sends.
    m_send = new SendController(
        m_session, *m_schedules, *m_historyStore, *m_runner,
        {m_main, m_progress, m_selection, m_newBright, m_timeForm, m_newTime}, this);
    connectMenu(m_main, QStringLiteral("BrightMenu"), m_send, &SendController::brightnessMenu);
    connectMenu(m_main, QStringLiteral("HourMenu"), m_send, &SendController::hoursMenu);
    connectMenu(m_main, QStringLiteral("N2"), m_send, &SendController::setClockOfAllCrosses);
    // The status line: the port, the paired crosses and how the last send ended, kept up to date.
    m_statusLine = new StatusLine(m_session, this);
    connect(m_statusLine, &StatusLine::changed, m_main,
            [main = m_main](const StatusLineTexts &texts) {
                ShowStatusLine(main->statusBar(), texts);
            });
    connect(m_send, &SendController::sendEnded, m_statusLine, &StatusLine::sendEnded);
    connect(m_pairing, &PairingWindow::paired, m_statusLine, &StatusLine::refresh);
    m_statusLine->refresh();
    ShowStatusLine(m_main->statusBar(), m_statusLine->texts());
    // A programme send asks about the item not yet confirmed with OK.
    ProgrammeEditor *editor = &m_editorArea->editor();
    m_send->setPendingItem({[editor](ProgrammeKind kind) { return editor->pendingKind() == kind; },
                            [editor] { editor->commitPending(); },
                            [editor] { editor->dropPending(); },
                            [editor](ProgrammeKind kind) {
                                return editor->committedProgramme(kind);
                            }});
    // START, Open, Guide, the send buttons, "SET TIME" and the programme file entries.
    m_commands = new EditorCommandsWiring(
        m_session, *m_schedules, {m_main, m_editorArea, m_send, m_selection, m_timeForm}, this);

    // A restored history record is written into the settings, the schedules and the programmes,
    // then sent again by the same commands, to exactly its crosses.
    SubsystemRestoreTargets::Hooks restore;
    restore.mark = [this](const OpenHistory &record) {
        QStringList crosses;
        for (const SnRow &cross : record.SnOfLed)
            crosses.append(cross.Sn);
        m_send->markHistoryResend(crosses);
    };
    // The restored copy replaces the programme as one edit, which the editor shows.
    restore.replaceProgramme
        = [this](ProgrammeKind kind, const std::function<bool(ProgrammeModel &)> &load) {
              ProgrammeEditor::Replacement how;
              how.name = [window = QPointer<QWidget>(m_history)] {
                  return window ? window->windowTitle() : QString();
              };
              return m_editorArea->editor().replaceProgramme(kind, load, how);
          };
    restore.followUp = [this](HistoryKind kind) {
        if (kind == HistoryKind::NormalProgramme)
            m_commands->commands().sendProgramme(ProgrammeKind::Normal);
        else if (kind == HistoryKind::SpecialProgramme)
            m_commands->commands().sendProgramme(ProgrammeKind::Special);
        else
            RunHistoryFollowUp(*m_main, kind);
    };
    m_historyTargets = std::make_unique<SubsystemRestoreTargets>(
        m_session.folder().settingsFile(), *m_schedules, m_session.programmes(),
        ProgrammeFileContext {m_session.folder(), nullptr, ModelFamily::BC, &m_session.pictures()},
        std::move(restore));
    m_history->setRestoreTargets(m_historyTargets.get());

    // In the order a change of language applies them.
    m_translatable
        = {m_main,      m_setform,      m_filetype,       m_brightform, m_progress, m_timeForm,
           m_language,  m_newBright,    m_pairing,        m_selection,  m_history,  m_newTime,
           m_portError, m_registerFail, m_animationFlash, m_upgrade,    m_deletion, m_masterSlave};
    m_peripheral = new PeripheralWindows(m_session, *m_main, device, this);
    for (QWidget *window : m_peripheral->windows())
        m_translatable.append(window);
    m_translatable.append(m_commands->askOpenWindow());
    // A window that cannot fit a small screen scrolls rather than running off it.
    for (QWidget *window : translatableWindows())
        if (window != m_main)
            FitOnScreenWhenShown(window);
}

AnimationChoice ApplicationWindows::animationChoice(ProgrammeKind kind, bool pendingItem) const
{
    const ProgramFolder &folder = m_session.folder();
    const QString language = CurrentLanguage(folder);
    AnimationChoice choice;
    choice.catalogue = m_session.catalogue();
    choice.model = &m_session.programmes();
    choice.kind = kind;
    choice.family = ModelFamilyFromInt(m_session.modelFamily);
    choice.pendingItem = pendingItem;
    choice.limit = AnimationLimit(IniFile::load(folder.settingsFile()), kind);
    choice.texts = ChooserTextsForLimit(
        ReadChooserTexts(LanguageFile::load(folder, language), language), choice.limit);
    choice.folder = folder;
    return choice;
}

std::optional<ChooserOutcome> ApplicationWindows::chooseAnimations(ProgrammeKind kind,
                                                                   bool pendingItem)
{
    m_animationFlash->showChoice(animationChoice(kind, pendingItem));
    m_animationFlash->exec();
    return m_animationFlash->outcome();
}

HistoryNames ApplicationWindows::historyNames() const
{
    // Where a send takes the name of its record from, in the language in force now.
    HistoryNames names;
    if (QAction *clock = m_main->menuAction(QStringLiteral("TimeMenu")))
        names.clock = WithoutMnemonic(clock->text());
    if (m_newBright)
        names.brightness = m_newBright->windowTitle();
    if (m_timeForm)
        names.workingHours = m_timeForm->windowTitle();
    names.normalProgramme = m_session.messages().text(Msg::ProgramName);
    names.specialProgramme = m_session.messages().text(Msg::ProgramCName);
    return names;
}

QList<QWidget *> ApplicationWindows::translatableWindows() const
{
    QList<QWidget *> windows;
    for (const QPointer<QWidget> &window : m_translatable)
        if (window)
            windows.append(window);
    return windows;
}

void ApplicationWindows::onFirstShown()
{
    QString error;
    const Session::FirstShow show = m_session.firstShow(&error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    // The application title names every window; the main window's own caption is translated.
    m_main->setApplicationTitle(show.settings.caption);
    QApplication::setApplicationDisplayName(show.settings.caption);

    m_editorArea->readSettings();
    const QString language = show.settings.language;
    applyLanguage(language);

    if (show.registry == RegistryCheck::Corrupted) {
        QMessageBox *box = NewPlainMessageBox(QMessageBox::Warning, show.settings.caption,
                                              CorruptedRegistryMessage, QMessageBox::Ok, m_main);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    if (show.registry == RegistryCheck::OpenPairing)
        m_pairing->showAtStart();
    // Read once now, so the payloads and the snapshot stand before the window is first shown.
    m_timeForm->showStored();
    emit ready();
}

void ApplicationWindows::applyLanguage(const QString &language)
{
    // Qt's own strings first, so the windows' texts and Qt's buttons change together.
    m_qtTranslations.apply(language);
    for (QWidget *window : translatableWindows())
        window->setLocale(QLocale());
    m_language->setCurrentLanguage(language);
    ApplyLanguageToWindows(translatableWindows(), LanguageFile::load(m_session.folder(), language),
                           language, m_session.messages());
    m_progress->setLanguage(language, SupportAddress(m_session.folder(), language));
    m_portError->setLanguage(language);
    for (QWidget *window : translatableWindows())
        if (window != m_main)
            MakeRoomForTitle(window);
    m_history->languageChanged();
    if (m_statusLine)
        m_statusLine->retranslate();
    m_peripheral->languageApplied(language);
    m_editorArea->languageApplied(m_session.messages(),
                                  LanguageFile::load(m_session.folder(), language));
    // The Edit menu names the edits in the new language.
    if (m_commands)
        m_commands->updateEditMenu();
    QMutexLocker locked(&m_workerMessagesLock);
    m_workerMessages = m_session.messages();
}

void ApplicationWindows::changeLanguage(const QString &language)
{
    // Unsaved programmes are asked about first; Cancel keeps the language.
    if (m_commands && !m_commands->commands().mayLeaveProgrammes())
        return;
    applyLanguage(language);
    QString error;
    if (!StoreLanguage(m_session.folder(), language, &error)) {
        WarnPlain(m_language, m_main->windowTitle(),
                  QStringLiteral("The language could not be stored: %1").arg(error));
    }
}

void ApplicationWindows::writeTranslationTemplate()
{
    QString error;
    const QString path = m_session.folder().path(TranslationTemplateFile);
    if (!WriteWindowsTemplate(translatableWindows(), m_session.messages(), path, &error))
        WarnPlain(m_main, m_main->windowTitle(), error);
}

void ApplicationWindows::showPortError(const PortTrouble &trouble)
{
    const PortTroubleText text = DescribePortTrouble(trouble, m_session.messages());
    m_portError->setLanguage(CurrentLanguage(m_session.folder()));
    m_portError->setHeadline(text.headline);
    m_portError->setDetail(text.detail);
    m_portError->show();
    m_portError->raise();
}

void ApplicationWindows::raiseFromOtherStart()
{
    if (!m_main)
        return;
    m_main->showNormal();
    m_main->raise();
    m_main->activateWindow();
    QWidget *dialog = QApplication::activeModalWidget();
    if (dialog && dialog != m_main && dialog->isVisible() && dialog->isEnabled()) {
        dialog->raise();
        dialog->activateWindow();
    }
}

void ApplicationWindows::openFaq()
{
    const QString document = FaqDocument(m_session.folder(), CurrentLanguage(m_session.folder()));
    if (document.isEmpty() || !QFileInfo::exists(document))
        return;
    const QUrl url = QUrl::fromLocalFile(document);
    const bool shown = m_openDocument ? m_openDocument(url) : QDesktopServices::openUrl(url);
    if (shown)
        return;
    // No viewer for the document: say where it is, so it can be opened some other way.
    QString text = m_session.messages().text(Msg::FaqNotShown);
    if (text.isEmpty())
        text = QStringLiteral("Aucun programme de cet ordinateur ne sait afficher le guide. "
                              "Il se trouve ici :\n%1");
    auto *box
        = new QMessageBox(QMessageBox::Information, m_main->windowTitle(),
                          text.arg(QDir::toNativeSeparators(document)), QMessageBox::Ok, m_main);
    box->setObjectName(QStringLiteral("FaqNotShownBox"));
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace tessaro
