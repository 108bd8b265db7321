#include "ui/ApplicationWindows.h"

#include "editor/Faq.h"
#include "editor/Session.h"
#include "localisation/LanguageFile.h"
#include "localisation/Languages.h"
#include "localisation/TranslationTemplate.h"
#include "schedules/OpeningHours.h"
#include "ui/link/PortErrorWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/localisation/LanguageWindow.h"
#include "ui/localisation/WindowTranslator.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SplashWindow.h"
#include "ui/schedules/NewTime.h"
#include "ui/schedules/TimeForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

namespace tessaro {

ApplicationWindows::ApplicationWindows(Session &session, QObject *parent)
    : QObject(parent), m_session(session)
{
}

ApplicationWindows::~ApplicationWindows()
{
    delete m_main;
}

void ApplicationWindows::start(bool splash)
{
    createFirstWindows();
    auto finish = [this] {
        createRemainingWindows();
        m_main->show();
    };
    if (!splash) {
        finish();
        return;
    }
    auto *splashWindow = new TfrmStart;
    splashWindow->show();
    QTimer::singleShot(SplashMilliseconds, this, [splashWindow, finish] {
        splashWindow->hide();
        splashWindow->deleteLater();
        finish();
    });
}

void ApplicationWindows::createFirstWindows()
{
    m_main = new Ttpform(m_session);
    QString error;
    if (!m_session.create(&error))
        qWarning("%s", qPrintable(error));
    connect(m_main, &Ttpform::firstShown, this, &ApplicationWindows::onFirstShown);
    connect(m_main, &Ttpform::faqRequested, this, &ApplicationWindows::openFaq);

    m_schedules = std::make_unique<Schedules>(m_session.folder().settingsFile());
    m_newTime = new TnewTime(m_schedules->specialPeriods(), m_session.sendDatabase(), m_main);

    m_portError = new TfrmPortErr(m_main);
    connect(m_portError, &TfrmPortErr::faqRequested, this, &ApplicationWindows::openFaq);
}

void ApplicationWindows::createRemainingWindows()
{
    m_progress = new Tformerror(m_main);
    connect(m_progress, &Tformerror::portErrorRaised, this, &ApplicationWindows::showPortError);

    m_timeForm = new TtimeForm(m_schedules->openingHours(), m_session.sendDatabase(), m_main);
    m_timeForm->setMessageLookup(
        [this](const QString &key) { return m_session.messages().text(key); });
    QAction *hours = m_main->menuAction(QStringLiteral("HourMenu"));
    connect(hours, &QAction::triggered, m_timeForm, [this] {
        m_timeForm->show();
        m_timeForm->raise();
        m_timeForm->activateWindow();
    });
    hours->setEnabled(true);

    m_language = new TlanguageForm(m_session.folder(), m_main);
    connect(m_language, &TlanguageForm::languageChosen, this, &ApplicationWindows::changeLanguage);
    connect(m_main->menuAction(QStringLiteral("Language1")), &QAction::triggered, m_language,
            &QDialog::open);
    // A hot key for the whole desktop is not portable: Ctrl+0 works while one of our windows
    // is active and no modal dialog stands in front of the main window.
    auto *templateKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), m_main);
    templateKey->setObjectName(QStringLiteral("TemplateShortcut"));
    templateKey->setContext(Qt::ApplicationShortcut);
    connect(templateKey, &QShortcut::activated, this,
            &ApplicationWindows::writeTranslationTemplate);

    // In the order a change of language applies them.
    m_translatable = {m_main, m_progress, m_timeForm, m_language, m_newTime, m_portError};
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
    m_main->setWindowTitle(show.settings.caption);
    QApplication::setApplicationDisplayName(show.settings.caption);

    const QString language = show.settings.language;
    applyLanguage(language);

    if (show.registry == RegistryCheck::Corrupted) {
        auto *box = new QMessageBox(QMessageBox::Warning, show.settings.caption,
                                    CorruptedRegistryMessage, QMessageBox::Ok, m_main);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    // Read once now, so the payloads and the snapshot stand before the window is first shown.
    m_timeForm->FormShow();
    emit ready();
}

void ApplicationWindows::applyLanguage(const QString &language)
{
    ApplyLanguageToWindows(translatableWindows(), LanguageFile::load(m_session.folder(), language),
                           language, m_session.messages());
    m_progress->setLanguage(language, SupportAddress(m_session.folder(), language));
    m_portError->setLanguage(language);
}

void ApplicationWindows::changeLanguage(const QString &language)
{
    applyLanguage(language);
    QString error;
    if (!StoreLanguage(m_session.folder(), language, &error)) {
        QMessageBox::warning(m_language, m_main->windowTitle(),
                             QStringLiteral("The language could not be stored: %1").arg(error));
    }
}

void ApplicationWindows::writeTranslationTemplate()
{
    QString error;
    const QString path = m_session.folder().path(TranslationTemplateFile);
    if (!WriteWindowsTemplate(translatableWindows(), m_session.messages(), path, &error))
        QMessageBox::warning(m_main, m_main->windowTitle(), error);
}

void ApplicationWindows::showPortError(const QString &detail)
{
    m_portError->setLanguage(CurrentLanguage(m_session.folder()));
    m_portError->setDetail(detail);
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
    if (!document.isEmpty() && QFileInfo::exists(document))
        QDesktopServices::openUrl(QUrl::fromLocalFile(document));
}

} // namespace tessaro
