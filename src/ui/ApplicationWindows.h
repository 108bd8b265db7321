#pragma once

#include "core/ProgrammeKind.h"
#include "core/StatusSink.h"
#include "editor/AnimationChooser.h"
#include "history/SendHistory.h"
#include "localisation/MessageTable.h"
#include "localisation/QtTranslations.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QUrl;
class QWidget;

namespace tessaro {

class Session;
class MainWindow;
class ProgressWindow;
class PortErrorWindow;
class Schedules;
class OpeningHoursWindow;
class SpecialPeriodsWindow;
class HistoryStore;
class HistoryWindow;
class UpgradeWindow;
class LanguageWindow;
class DeviceOperationRunner;
class StatusRelay;
class PairingWindow;
class RegisterFailWindow;
class DeleteCrossesWindow;
class SelectionWindow;
class MasterSlaveWindow;
class BrightnessWindow;
class BrightnessLevelWindow;
class PortSettingsWindow;
class SendController;
class ItemKindWindow;
class AnimationChooserWindow;
struct AnimationChoice;
class EditorArea;
class RestoreTargets;
class PeripheralWindows;
class EditorCommandsWiring;
class StatusLine;

// Creates every window once, in start-up order, shows the splash, then the main window, and
// wires the windows to each other. Windows are reused for the life of the process.
class ApplicationWindows : public QObject
{
    Q_OBJECT

public:
    static constexpr int SplashMilliseconds = 3500;

    explicit ApplicationWindows(Session &session, QObject *parent = nullptr);
    ~ApplicationWindows() override;

    // Creates the windows; with `splash` the main window appears after the splash time,
    // without it at once. The event loop keeps running throughout.
    void start(bool splash);

    MainWindow *mainWindow() const { return m_main; }
    // The programme editor of the main window.
    EditorArea *editorArea() const { return m_editorArea; }
    ProgressWindow *progressWindow() const { return m_progress; }
    PortErrorWindow *portErrorWindow() const { return m_portError; }
    OpeningHoursWindow *timeWindow() const { return m_timeForm; }
    SpecialPeriodsWindow *specialPeriodsWindow() const { return m_newTime; }
    // The opening hours and special periods with their snapshots (the send and the history
    // read them).
    Schedules *schedules() const { return m_schedules.get(); }
    LanguageWindow *languageWindow() const { return m_language; }
    // The one worker that owns the transmitter's port: every device operation runs on it and
    // reports to the progress window.
    DeviceOperationRunner *deviceRunner() const { return m_runner; }
    PairingWindow *pairingWindow() const { return m_pairing; }
    SelectionWindow *selectionWindow() const { return m_selection; }
    BrightnessLevelWindow *brightnessWindow() const { return m_newBright; }
    BrightnessWindow *brightnessSettingsWindow() const { return m_brightform; }
    PortSettingsWindow *portSettingsWindow() const { return m_setform; }
    DeleteCrossesWindow *deletionWindow() const { return m_deletion; }
    MasterSlaveWindow *masterSlaveWindow() const { return m_masterSlave; }
    HistoryWindow *historyWindow() const { return m_history; }
    UpgradeWindow *upgradeWindow() const { return m_upgrade; }
    // Sends of programmes, clock, brightness and opening hours.
    SendController *sendController() const { return m_send; }
    // The status line of the main window.
    StatusLine *statusLine() const { return m_statusLine; }
    // START, Open, Guide, the send buttons and the programme file entries.
    EditorCommandsWiring *editorCommands() const { return m_commands; }
    // The history of sends; a send records itself here before its first frame.
    HistoryStore *historyStore() const { return m_historyStore; }

    // The contact page, the animation names and the skin window.
    PeripheralWindows *peripheralWindows() const { return m_peripheral; }
    AnimationChooserWindow *animationChooser() const { return m_animationFlash; }
    // What the animation chooser opens on for a programme: the session's catalogue and
    // programmes, the limit of [system], the main window's texts in the interface language.
    AnimationChoice animationChoice(ProgrammeKind kind, bool pendingItem) const;
    // The mouse press on the Animation kind button: the chooser, modal over the main window.
    // What OK did to the programme, or nothing when the chooser was closed otherwise.
    std::optional<ChooserOutcome> chooseAnimations(ProgrammeKind kind, bool pendingItem);

    // Every window whose captions the language files translate, in the order a change of
    // language is applied (the main window first).
    QList<QWidget *> translatableWindows() const;
    // The names history records are listed under, in the interface language: those a send
    // of each kind would record now.
    HistoryNames historyNames() const;

    // Another start asked us to come forward: raise the main window and its active dialog.
    void raiseFromOtherStart();

    // Opens the questions-and-answers document of the interface language, if it has one.
    void openFaq();
    // What hands a document to the desktop's viewer (QDesktopServices by default); tests put
    // a recorder here. It must return at once: the viewer runs as its own process. False when
    // nothing on the desktop can show the document: the user is then told where it is.
    using DocumentOpener = std::function<bool(const QUrl &)>;
    void setDocumentOpener(DocumentOpener opener) { m_openDocument = std::move(opener); }

    // Applies a language to every translatable window and the editor (start-up and a change).
    void applyLanguage(const QString &language);
    // The language window's OK: applies the language and stores it in the settings file.
    void changeLanguage(const QString &language);
    // Ctrl+0: writes the texts every window shows now to "example.ini".
    void writeTranslationTemplate();

signals:
    // The main window is shown and its first-show work is done.
    void ready();

private:
    void createFirstWindows();
    void createRemainingWindows();
    void onFirstShown();
    void showPortError(const PortTrouble &trouble);

    Session &m_session;
    MainWindow *m_main = nullptr;
    EditorArea *m_editorArea = nullptr; // a child of the main window
    ProgressWindow *m_progress = nullptr; // windows are children of the main window
    PortErrorWindow *m_portError = nullptr;
    std::unique_ptr<Schedules> m_schedules;
    // What a restored history record writes into; after the schedules it refers to.
    std::unique_ptr<RestoreTargets> m_historyTargets;
    OpeningHoursWindow *m_timeForm = nullptr;
    SpecialPeriodsWindow *m_newTime = nullptr;
    LanguageWindow *m_language = nullptr;
    StatusRelay *m_statusRelay = nullptr;
    DeviceOperationRunner *m_runner = nullptr;
    RegisterFailWindow *m_registerFail = nullptr;
    PairingWindow *m_pairing = nullptr;
    SelectionWindow *m_selection = nullptr;
    DeleteCrossesWindow *m_deletion = nullptr;
    MasterSlaveWindow *m_masterSlave = nullptr;
    BrightnessWindow *m_brightform = nullptr;
    BrightnessLevelWindow *m_newBright = nullptr;
    PortSettingsWindow *m_setform = nullptr;
    HistoryStore *m_historyStore = nullptr;
    DocumentOpener m_openDocument;
    SendController *m_send = nullptr;
    StatusLine *m_statusLine = nullptr;
    EditorCommandsWiring *m_commands = nullptr;
    ItemKindWindow *m_filetype = nullptr;
    AnimationChooserWindow *m_animationFlash = nullptr;
    // The device worker's copy of the message table (see the runner's creation).
    QMutex m_workerMessagesLock;
    MessageTable m_workerMessages;
    HistoryWindow *m_history = nullptr;
    UpgradeWindow *m_upgrade = nullptr;
    PeripheralWindows *m_peripheral = nullptr;
    QList<QPointer<QWidget>> m_translatable;
    // Qt's own strings in the interface language, for as long as the windows live.
    QtTranslations m_qtTranslations;
};

} // namespace tessaro
