/*
 * Pairs a cross by its number. Three input fields, filtered as the user types, make up the number.
 * OK starts the pairing operation on the worker while a timer moves the progress bar by the
 * elapsed wait. handshakeDone takes the result. On failure it opens the failure window and lets
 * the user try again. On success it records the cross in the registry and copies the updated
 * registration state into the session. It then either clears the fields for another cross or shows
 * a closing message and asks the session to restart.
 */
#include "ui/crosses/PairingWindow.h"

#include "app/Faq.h"
#include "app/Session.h"
#include "crosses/DeviceOperations.h"
#include "crosses/Pairing.h"
#include "crosses/PortDetection.h"
#include "crosses/Registry.h"
#include "ui/crosses/RegisterFailWindow.h"
#include "ui/localisation/AccessibleNames.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/PlainText.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QValidator>

namespace tessaro {

namespace {

// Keeps what the field takes (FilterPairingField) as the user types.
class PairingFieldValidator final : public QValidator
{
public:
    PairingFieldValidator(PairingField field, QObject *parent) : QValidator(parent), m_field(field)
    {
    }
    State validate(QString &input, int &position) const override
    {
        // The field is rewritten to what FilterPairingField keeps and the cursor is clamped to the
        // new length, so the result is always Acceptable. For example, a cursor at 5 in text cut
        // to 3 characters moves to 3.
        const QString kept = FilterPairingField(m_field, input);
        if (kept != input) {
            position = std::min(position, static_cast<int>(kept.size()));
            input = kept;
        }
        return Acceptable;
    }

private:
    PairingField m_field;
};

} // namespace

PairingWindow::PairingWindow(Session &session, DeviceAccess device, RegisterFailWindow *failWindow,
                             QWidget *parent)
    : QDialog(parent), m_session(session), m_device(device), m_failWindow(failWindow)
{
    setObjectName(QStringLiteral("RER"));
    setWindowTitle(QStringLiteral("Register"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QGridLayout(this);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("Label1"));
    m_info->setWordWrap(true);
    m_info->setMinimumWidth(320);
    // Leaves room for two lines of the wrapped prompt.
    m_info->setMinimumHeight(m_info->fontMetrics().lineSpacing() * 2 + 4);
    KeepOwnText(m_info); // the prompt comes from the message table
    layout->addWidget(m_info, 0, 0, 1, 5);

    const char *names[3] = {"edit1", "Edit2", "Edit3"};
    for (int i = 0; i < 3; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(names[i]));
        const auto kind = static_cast<PairingField>(i);
        edit->setMaxLength(PairingFieldLength(kind));
        edit->setValidator(new PairingFieldValidator(kind, edit));
        // Width is 14 px per character plus 24: a 4-character field is 80 px wide.
        edit->setFixedWidth(24 + 14 * PairingFieldLength(kind));
        edit->setAlignment(Qt::AlignCenter);
        NameAfterMessage(edit, Msg::PairingNumberPart, QString::number(i + 1));
        m_fields[i] = edit;
        // textChanged also fires on clear(), which keeps OK up to date. textEdited fires only for
        // typing, so focus moves on only when the user types.
        connect(edit, &QLineEdit::textChanged, this, [this, i] { fieldChanged(i); });
        connect(edit, &QLineEdit::textEdited, this, [this, i] { fieldEdited(i); });
    }
    auto *hyphen = new QLabel(QStringLiteral("-"), this);
    layout->addWidget(m_fields[0], 1, 0);
    layout->addWidget(m_fields[1], 1, 1);
    layout->addWidget(hyphen, 1, 2);
    layout->addWidget(m_fields[2], 1, 3);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    // OK starts disabled; fieldChanged enables it once the fields allow it.
    m_ok->setEnabled(false);
    m_ok->setDefault(true);
    layout->addWidget(m_ok, 1, 4);
    connect(m_ok, &QPushButton::clicked, this, &PairingWindow::okClick);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_progress, 2, 0, 1, 5);

    m_steps.setInterval(ProgressStepMs);
    // Every ProgressStepMs (50 ms), the bar is set from PairingWaitPercent of the time elapsed
    // since the start.
    connect(&m_steps, &QTimer::timeout, this,
            [this] { m_progress->setValue(PairingWaitPercent(m_waited.elapsed())); });
}

void PairingWindow::showAtStart()
{
    // The flag is set before show(), because changing window flags hides a visible window.
    // adjustSize runs first so the centring uses the final size.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

QString PairingWindow::crossNumber() const
{
    return PairingNumber(m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text());
}

void PairingWindow::showEvent(QShowEvent *event)
{
    // The prompt is read again on each show, so it follows the current message table.
    m_info->setText(m_session.messages().text(QStringLiteral("Registerinfo")));
    adjustSize();
    QDialog::showEvent(event);
    m_fields[0]->setFocus();
}

void PairingWindow::fieldChanged(int index)
{
    m_ok->setEnabled(PairingOkEnabled(static_cast<PairingField>(index), m_ok->isEnabled(),
                                      m_fields[0]->text(), m_fields[1]->text(),
                                      m_fields[2]->text()));
}

void PairingWindow::fieldEdited(int index)
{
    // Filling field 0 or 1 to its full length moves focus to the next field; the last field has no
    // next.
    if (index < 2
        && m_fields[index]->text().size() == PairingFieldLength(static_cast<PairingField>(index)))
        m_fields[index + 1]->setFocus();
}

void PairingWindow::okClick()
{
    // OK is disabled first so a second click cannot start another operation. It is enabled again
    // on every path that starts nothing.
    m_ok->setEnabled(false);
    const QString number = crossNumber();
    if (!IsPairableNumber(number)) {
        m_ok->setEnabled(true);
        return;
    }
    const PortSettings port
        = PrepareOperationPort(m_session.folder().settingsFile(), m_session.unsavedSettings());
    m_progress->setValue(0);
    const bool started = RunDeviceOperation(
        m_device, this, PairingOperation(number, port),
        [this, number](const OperationResult &result) { handshakeDone(number, result); });
    if (!started) {
        m_ok->setEnabled(true);
        return;
    }
    // The clock for the bar starts only after the worker has accepted the operation.
    m_waited.start();
    m_steps.start();
}

void PairingWindow::handshakeDone(const QString &number, const OperationResult &result)
{
    // Whatever the result, the bar stops and jumps to 100.
    m_steps.stop();
    m_progress->setValue(100);
    if (!result.ok) {
        // Without a failure window, the user only sees OK enabled again.
        if (m_failWindow) {
            const QString language = CurrentLanguage(m_session.folder());
            m_failWindow->setLanguage(language, SupportAddress(m_session.folder(), language));
            m_failWindow->open();
            m_failWindow->raise();
        }
        m_progress->setValue(0);
        m_ok->setEnabled(true);
        emit pairingFailed(number);
        return;
    }

    // The registry updates a copy of the state. The session takes the new state and style only
    // when PairCross succeeds.
    RegistrationState state {m_session.registrationState, m_session.style};
    QString error;
    if (!CrossRegistry(m_session.folder()).PairCross(number, state, &error)) {
        WarnPlain(this, windowTitle(), error);
        m_progress->setValue(0);
        m_ok->setEnabled(true);
        return;
    }
    m_session.registrationState = state.check;
    m_session.style = state.style;
    // Emitted before the question, so listeners learn of the pairing whatever the user answers.
    emit paired(number);

    if (AskYesNo(this, m_session, QStringLiteral("AnotherRester"))) {
        resetForNext();
        // From here on the window is modal, even when showAtStart first showed it modeless.
        setModal(true);
        show();
        raise();
        return;
    }
    // ShowMessage returns at once. The restart request, the hide and the signal run only when the
    // message box closes.
    ShowMessage(this, m_session, QStringLiteral("RegisterEndRstar"), [this] {
        m_session.relaunch().requestRestart();
        hide();
        emit restartRequested();
    });
}

void PairingWindow::resetForNext()
{
    // Each clear() goes through fieldChanged, and OK is then forced off regardless.
    for (QLineEdit *edit : m_fields)
        edit->clear();
    m_progress->setValue(0);
    m_ok->setEnabled(false);
    m_fields[0]->setFocus();
}

} // namespace tessaro
