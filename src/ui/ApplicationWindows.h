#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace tessaro {

class Session;
class Ttpform;
class Tformerror;
class TfrmPortErr;
class Schedules;
class TtimeForm;
class TnewTime;
class TlanguageForm;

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

    Ttpform *mainWindow() const { return m_main; }
    Tformerror *progressWindow() const { return m_progress; }
    TfrmPortErr *portErrorWindow() const { return m_portError; }
    TtimeForm *timeWindow() const { return m_timeForm; }
    TnewTime *specialPeriodsWindow() const { return m_newTime; }
    // The opening hours and special periods with their snapshots (the send and the history
    // read them).
    Schedules *schedules() const { return m_schedules.get(); }
    TlanguageForm *languageWindow() const { return m_language; }

    // Every window whose captions the language files translate, in the order a change of
    // language is applied (the main window first).
    QList<QWidget *> translatableWindows() const;

    // Another start asked us to come forward: raise the main window and its active dialog.
    void raiseFromOtherStart();

    // Opens the questions-and-answers document of the interface language, if it has one.
    void openFaq();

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
    void showPortError(const QString &detail);

    Session &m_session;
    Ttpform *m_main = nullptr;
    Tformerror *m_progress = nullptr; // windows are children of the main window
    TfrmPortErr *m_portError = nullptr;
    std::unique_ptr<Schedules> m_schedules;
    TtimeForm *m_timeForm = nullptr;
    TnewTime *m_newTime = nullptr;
    TlanguageForm *m_language = nullptr;
    QList<QPointer<QWidget>> m_translatable;
};

} // namespace tessaro
