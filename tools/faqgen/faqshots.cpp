// faqshots: draws the pictures of our windows that the questions-and-answers documents show,
// in each of their languages, from a program folder with sample crosses and hours. A maintainer
// tool (scripts/faq-screenshots.sh runs it); the pictures it writes are kept in the repository.

#include "app/Session.h"
#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "localisation/MessageTable.h"
#include "ui/ApplicationWindows.h"
#include "ui/crosses/PairingWindow.h"
#include "ui/crosses/PortSettingsWindow.h"
#include "ui/crosses/SelectionWindow.h"
#include "ui/link/PortErrorWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/localisation/RadioGroup.h"
#include "ui/main/MainWindow.h"
#include "ui/schedules/OpeningHoursWindow.h"
#include "ui/schedules/SpecialPeriodsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace tessaro;

namespace {

// Pictures are drawn at twice the screen's pixels, so the printed page stays sharp (faqgen
// sizes them on the page by this scale).
constexpr int PictureScale = 2;

const QStringList Crosses
    = {QStringLiteral("HD021-0457"), QStringLiteral("HD021-0458"), QStringLiteral("FP010-0012")};

int fail(const QString &message)
{
    std::fprintf(stderr, "faqshots: %s\n", qPrintable(message));
    return 1;
}

void settle(int milliseconds = 150)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The shop's sample: three paired crosses, the transmitter on /dev/ttyUSB0 set by hand,
// opening hours with a lunch break, a shorter Saturday and a closed Sunday, and two on-call
// weekends from the next Saturday on (a third period disabled).
bool writeSample(const ProgramFolder &folder, QString *error)
{
    if (!QDir(folder.root()).mkpath(QStringLiteral("Regedit")))
        return false;
    for (const QString &cross : Crosses) {
        IniFile registry(folder.path(QStringLiteral("Regedit/%1.ini").arg(cross)));
        registry.writeInt(QStringLiteral("system"), QStringLiteral("check"), 1);
        registry.writeInt(QStringLiteral("system"), QStringLiteral("using"), 0);
        if (!registry.save(error))
            return false;
    }

    IniFile settings = IniFile::load(folder.settingsFile(), error);
    const QString system = QStringLiteral("system");
    settings.writeInt(system, QStringLiteral("check"), 1);
    settings.writeInt(system, QStringLiteral("manualport"), 1);
    settings.writeString(system, QStringLiteral("portpath"), QStringLiteral("/dev/ttyUSB0"));
    settings.writeString(system, QStringLiteral("HardSN"), Crosses.first());

    const QString time = QStringLiteral("time");
    // Per day: start and end of the two periods, as HHMM.
    auto times = [&settings, &time](int day, const QString &hours) {
        const char *keys[] = {"starth", "startm", "endh", "endm"};
        for (int period = 1; period <= 2; ++period)
            for (int k = 0; k < 4; ++k)
                settings.writeString(
                    time,
                    QStringLiteral("%1%2.%3").arg(QLatin1String(keys[k])).arg(day).arg(period),
                    hours.mid((period - 1) * 8 + k * 2, 2));
    };
    for (int day = 1; day <= 5; ++day)
        times(day, QStringLiteral("0830123014001930"));
    times(6, QStringLiteral("0900123014301800"));
    times(7, QStringLiteral("0000000000000000"));

    QDate saturday = QDate::currentDate().addDays(1);
    while (saturday.dayOfWeek() != Qt::Saturday)
        saturday = saturday.addDays(1);
    const int days[] = {0, 2, 14, 16, 28, 30};
    for (int point = 1; point <= 6; ++point)
        settings.writeString(
            time, QStringLiteral("SpecialTimeYear%1").arg(point),
            saturday.addDays(days[point - 1]).toString(QStringLiteral("dd-MM-yyyy")));
    const char *fields[] = {"12", "30", "08", "30", "12", "30", "08", "30", "00", "00", "00", "00"};
    for (int n = 1; n <= 12; ++n)
        settings.writeString(time, QStringLiteral("SpecialTime%1").arg(n),
                             QLatin1String(fields[n - 1]));
    settings.writeBool(time, QStringLiteral("SpecialTimeCheck3"), true);
    return settings.save(error);
}

// The window as the desktop would frame it: a border and a title bar with its caption.
QImage framed(QWidget *window)
{
    const QImage content = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = content.devicePixelRatio();
    const QSize inner = content.size() / ratio;
    const int bar = window->fontMetrics().height() + 10;
    QImage picture((QSize(inner.width() + 2, inner.height() + bar + 2) * ratio),
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(QColor(0x80, 0x86, 0x8f));
    QPainter painter(&picture);
    painter.fillRect(QRect(1, 1, inner.width(), bar), QColor(0xe4, 0xe7, 0xeb));
    QFont font = window->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawText(QRect(10, 1, inner.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft,
                     window->windowTitle());
    painter.drawImage(QPoint(1, bar + 1), content);
    return picture;
}

class Shooter
{
public:
    explicit Shooter(QString folder) : m_folder(std::move(folder)) { }
    bool ok() const { return m_ok; }

    void shoot(QWidget *window, const QString &name)
    {
        window->show();
        settle();
        save(window, name);
        window->hide();
    }
    // A window already shown and filled in.
    void save(QWidget *window, const QString &name)
    {
        // No blinking cursor or selected text in the picture.
        if (QWidget *focus = window->focusWidget())
            focus->clearFocus();
        settle(50);
        const QString path = m_folder + u'/' + name + QStringLiteral(".png");
        if (!framed(window).save(path)) {
            std::fprintf(stderr, "faqshots: cannot write %s\n", qPrintable(path));
            m_ok = false;
        }
    }

private:
    QString m_folder;
    bool m_ok = true;
};

void shootLanguage(ApplicationWindows &windows, Session &session, Shooter &shooter)
{
    // Pairing: the number printed on the CD of the cross, typed in.
    PairingWindow *pairing = windows.pairingWindow();
    pairing->show();
    settle();
    const QStringList parts = {QStringLiteral("HD"), QStringLiteral("021"), QStringLiteral("0457")};
    for (int i = 0; i < 3; ++i)
        pairing->field(i)->setText(parts.at(i));
    settle();
    shooter.save(pairing, QStringLiteral("pairing"));
    pairing->hide();

    // The port set by hand.
    shooter.shoot(windows.portSettingsWindow(), QStringLiteral("port"));

    // The port the user may not open, as the progress window hands it on.
    windows.progressWindow()->portUnavailable({PortProblem::NoPermission,
                                               QStringLiteral("/dev/ttyUSB0"),
                                               QStringLiteral("Permission denied")});
    settle();
    shooter.save(windows.portErrorWindow(), QStringLiteral("permission"));
    windows.portErrorWindow()->hide();

    shooter.shoot(windows.timeWindow(), QStringLiteral("hours"));
    shooter.shoot(windows.specialPeriodsWindow(), QStringLiteral("periods"));

    // Two crosses of one family chosen for a send.
    SelectionWindow *selection = windows.selectionWindow();
    selection->setCrosses(Crosses);
    selection->show();
    settle();
    selection->setTicked(0, true);
    selection->setTicked(1, true);
    settle();
    shooter.save(selection, QStringLiteral("selection"));
    selection->hide();

    // A send the cross did not answer, with the help panel.
    ProgressWindow *progress = windows.progressWindow();
    progress->show();
    progress->setProgress(100);
    progress->setStatus(session.messages().text(QStringLiteral("AnswerError")), StatusColour::Red);
    progress->showHelpPanel();
    progress->setClosingAllowed(true);
    progress->setOkEnabled(true);
    settle();
    shooter.save(progress, QStringLiteral("noanswer"));
    progress->hide();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", QByteArray::number(PictureScale));
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: faqshots <seed data folder> <pictures folder>"));

    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    QString error;
    if (!dir.isValid() || !folder.seedFrom(args.at(1), &error) || !writeSample(folder, &error))
        return fail(QStringLiteral("cannot prepare a program folder: %1").arg(error));

    Session session(folder);
    ApplicationWindows windows(session);
    QEventLoop started;
    QObject::connect(&windows, &ApplicationWindows::ready, &started, &QEventLoop::quit);
    QTimer::singleShot(20000, &started, &QEventLoop::quit);
    windows.start(false);
    started.exec();
    windows.mainWindow()->hide();

    const struct
    {
        const char *language;
        const char *folder;
    } languages[]
        = {{"FRANCAIS", "fr"}, {"ENGLISH", "en"}, {"NEDERLANDS", "hol"}, {"ITALIANO", "it"}};
    for (const auto &entry : languages) {
        const QString out = QDir(args.at(2)).filePath(QLatin1String(entry.folder));
        if (!QDir().mkpath(out))
            return fail(QStringLiteral("cannot create %1").arg(out));
        windows.changeLanguage(QLatin1String(entry.language));
        Shooter shooter(out);
        shootLanguage(windows, session, shooter);
        if (!shooter.ok())
            return 1;
    }
    return 0;
}
