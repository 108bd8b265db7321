/*
 * Two dialogs set the brightness of one programme kind: a settings form with automatic or manual
 * mode and three manual levels, and a send-time level window with four pictured buttons. The level
 * window drives the form: a level click and OK push the level into it with setLevel, and OK has
 * the form write the settings file, then reads the stored pair back to build the command payload.
 * Both windows read the settings file again on every show, so the file, not the widgets, carries
 * the choice from one opening to the next. The kind must be set before a show, since every load
 * and store uses it; setting it on the level window also sets it on the form.
 */
#include "ui/crosses/BrightnessWindows.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "ui/localisation/PlainText.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtMath>

namespace tessaro {

namespace {

// A sun with as many rings of rays as the level; automatic shows an "A". Marked suns are
// lit, the others grey.
QIcon levelPicture(int level, bool marked)
{
    // 48 by 48 matches the icon size the level buttons are given; the transparent fill lets the
    // button face show around the sun.
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = marked ? QColor(255, 190, 0) : QColor(170, 170, 170);
    painter.setPen(QPen(colour, 3));
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(24, 24), 9, 9);
    // Level 0 is automatic: an "A" is drawn inside the disc, black on the lit disc and white on
    // the grey one.
    if (level == 0) {
        painter.setPen(marked ? Qt::black : Qt::white);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(12);
        painter.setFont(font);
        painter.drawText(QRectF(15, 15, 18, 18), Qt::AlignCenter, QStringLiteral("A"));
    }
    // Automatic draws 8 rays; manual draws 4 per level, so level 1 gives 4 and level 3 gives 12.
    // Each ray runs from radius 13 to 20 around the centre (24, 24): outside the disc of radius 9
    // and inside the 24-pixel half width.
    const int rays = level == 0 ? 8 : 4 * level;
    for (int i = 0; i < rays; ++i) {
        const double angle = 2 * M_PI * i / rays;
        painter.drawLine(QPointF(24 + 13 * qCos(angle), 24 + 13 * qSin(angle)),
                         QPointF(24 + 20 * qCos(angle), 24 + 20 * qSin(angle)));
    }
    return QIcon(picture);
}

} // namespace

BrightnessWindow::BrightnessWindow(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("brightform"));
    setWindowTitle(QStringLiteral("Luminosite"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QGridLayout(this);
    // Mode and level are two separate exclusive groups, so choosing a mode never clears the chosen
    // level.
    auto *mode = new QButtonGroup(this);
    m_automatic = new QRadioButton(QStringLiteral("Automatique"), this);
    m_automatic->setObjectName(QStringLiteral("RadioButton1"));
    m_manual = new QRadioButton(QStringLiteral("Manuelle"), this);
    m_manual->setObjectName(QStringLiteral("RadioButton2"));
    mode->addButton(m_automatic);
    mode->addButton(m_manual);
    layout->addWidget(m_automatic, 0, 0);
    layout->addWidget(m_manual, 1, 0);

    auto *levels = new QButtonGroup(this);
    const char *captions[3] = {"Faible", "Normale", "Forte"};
    for (int i = 0; i < 3; ++i) {
        m_levels[i] = new QRadioButton(QLatin1String(captions[i]), this);
        m_levels[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 3));
        levels->addButton(m_levels[i]);
        layout->addWidget(m_levels[i], i, 1);
    }
    // Only the automatic button is connected: in an exclusive group of two, checking manual also
    // toggles automatic, so this one signal catches both changes.
    connect(m_automatic, &QRadioButton::toggled, this, &BrightnessWindow::updateLevels);

    auto *buttons = new QHBoxLayout;
    auto *validate = new QPushButton(QStringLiteral("Valider"), this);
    validate->setObjectName(QStringLiteral("Button1"));
    auto *quit = new QPushButton(QStringLiteral("Quitter"), this);
    quit->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(validate);
    buttons->addWidget(quit);
    layout->addLayout(buttons, 3, 0, 1, 2);
    // When the settings cannot be written, the reason is shown and the dialog stays open.
    connect(validate, &QPushButton::clicked, this, [this] {
        QString error;
        if (!store(&error)) {
            WarnPlain(this, windowTitle(), error);
            return;
        }
        accept();
    });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // Automatic with Faible already checked, so switching to manual always finds a level checked;
    // updateLevels then disables the level buttons.
    m_automatic->setChecked(true);
    m_levels[0]->setChecked(true);
    updateLevels();
}

int BrightnessWindow::chosenLevel() const
{
    // For example, manual with Normale checked returns 2.
    if (m_automatic->isChecked())
        return 0;
    for (int i = 0; i < 3; ++i)
        if (m_levels[i]->isChecked())
            return i + 1;
    // Reached only in manual mode when no level button is checked.
    return 1;
}

void BrightnessWindow::setLevel(int level)
{
    // Anything outside 1..3, negatives included, selects automatic and leaves the level buttons as
    // they are.
    if (level <= 0 || level > 3) {
        m_automatic->setChecked(true);
    } else {
        m_manual->setChecked(true);
        m_levels[level - 1]->setChecked(true);
    }
    updateLevels();
}

bool BrightnessWindow::store(QString *error)
{
    const QString path = m_session.folder().settingsFile();
    QString readError;
    IniFile settings = IniFile::load(path, &readError);
    // A file that cannot be read returns false before SaveBrightness runs, so nothing is saved.
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    SaveBrightness(settings, m_kind, chosenLevel());
    return settings.save(error);
}

void BrightnessWindow::reflectStored()
{
    const BrightnessPair pair
        = LoadBrightness(IniFile::load(m_session.folder().settingsFile()), m_kind);
    // A stored autoValue of 2 is shown as manual and any other value as automatic; a bright
    // outside 1..3 leaves the checked level as it was.
    if (pair.autoValue == 2) {
        m_manual->setChecked(true);
        if (pair.bright >= 1 && pair.bright <= 3)
            m_levels[pair.bright - 1]->setChecked(true);
    } else {
        m_automatic->setChecked(true);
    }
    updateLevels();
}

void BrightnessWindow::showEvent(QShowEvent *event)
{
    // Reloading on every show throws away choices left unsaved by an earlier opening.
    reflectStored();
    QDialog::showEvent(event);
}

void BrightnessWindow::updateLevels()
{
    // The level buttons are usable only in manual mode.
    for (QRadioButton *level : m_levels)
        level->setEnabled(m_manual->isChecked());
}

BrightnessLevelWindow::BrightnessLevelWindow(Session &session, BrightnessWindow *settingsForm,
                                             QWidget *parent)
    : QDialog(parent), m_session(session), m_form(settingsForm)
{
    setObjectName(QStringLiteral("frmNewBright"));
    setWindowTitle(QStringLiteral("BRIGHTNESS CONTROL"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    const char *captions[4] = {"Automatique", "Faible", "Normale", "Forte"};
    for (int level = 0; level < 4; ++level) {
        auto *button = new QPushButton(QLatin1String(captions[level]), this);
        button->setObjectName(QStringLiteral("btn%1").arg(level + 7));
        button->setIconSize(QSize(48, 48));
        button->setMinimumSize(96, 72);
        row->addWidget(button);
        m_buttons[level] = button;
        // The level is captured by value; index 0 is automatic and 1..3 are the manual levels.
        connect(button, &QPushButton::clicked, this, [this, level] { levelClick(level); });
    }
    layout->addLayout(row);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    // Cancel closes as the window's close button does: the send that asked stops.
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Without this, Enter could trigger Cancel and stop the send.
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &BrightnessLevelWindow::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    mark(0);
}

void BrightnessLevelWindow::mark(int level)
{
    m_marked = level;
    // All four icons are redrawn, so exactly one sun is lit.
    for (int i = 0; i < 4; ++i)
        m_buttons[i]->setIcon(levelPicture(i, i == level));
}

void BrightnessLevelWindow::showEvent(QShowEvent *event)
{
    const BrightnessPair pair
        = LoadBrightness(IniFile::load(m_session.folder().settingsFile()), m_kind);
    // Clearing confirmed here means it reports only an OK of this opening.
    mark(BrightnessLevelOf(pair));
    m_confirmed = false;
    QDialog::showEvent(event);
}

void BrightnessLevelWindow::setProgrammeKind(ProgrammeKind kind)
{
    m_kind = kind;
    if (m_form)
        m_form->setProgrammeKind(kind);
}

void BrightnessLevelWindow::levelClick(int level)
{
    mark(level);
    // This payload is provisional: OK rebuilds it from the stored pair.
    m_payload = BrightnessPayload(m_kind, level);
    if (m_form)
        m_form->setLevel(level);
}

void BrightnessLevelWindow::okClick()
{
    // Set before the store, so a failed write still counts as confirmed; the error is shown but
    // the dialog is still accepted.
    m_confirmed = true;
    QString error;
    if (m_form) {
        m_form->setLevel(m_marked);
        if (!m_form->store(&error))
            WarnPlain(this, windowTitle(), error);
    }
    const ProgrammeKind kind = m_kind;
    // The payload follows the file after the store. With a successful write the level comes from
    // the stored pair; after a failed write it is the marked level. With no form nothing is stored
    // and the error stays empty, so the level comes from the file and any clicked level is
    // ignored.
    const BrightnessPair pair
        = LoadBrightness(IniFile::load(m_session.folder().settingsFile()), kind);
    // A settings file that could not be written still sends what was chosen.
    const int level = error.isEmpty() ? BrightnessLevelOf(pair) : m_marked;
    m_payload = BrightnessPayload(kind, level);
    accept();
}

void BrightnessLevelWindow::done(int result)
{
    // done runs for OK, Cancel and the close button alike, so lastPair is read on every close.
    m_lastPair = LoadBrightness(IniFile::load(m_session.folder().settingsFile()), m_kind);
    QDialog::done(result);
}

} // namespace tessaro
