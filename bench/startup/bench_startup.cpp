// The start of `tessaro` as a user sees it: from starting the process to the main window's first
// paint (offscreen, --no-splash), on a fresh program folder and on one holding a 44-item
// programme, and the resident memory once the window is shown. The targets on an idle machine:
// under 300 ms and under 60 MB. A first start copies no shipped data into the folder.
//
//   bench_startup [ROUNDS]      (default 7; the median of the rounds is reported)

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr double TargetMs = 300;
constexpr double TargetMb = 60;

struct Start
{
    double ms = 0;
    double rssMb = 0;
};

double ResidentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

QProcessEnvironment EnvironmentIn(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("tessaro.startup.info=true"));
    for (const char *name :
         {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
        environment.insert(QLatin1String(name), home);
    return environment;
}

// One start: the time to the main window's first paint and the memory then.
std::optional<Start> StartOnce(const QString &home, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(EnvironmentIn(home));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardError); // where the report comes
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(TESSARO_PATH), arguments);
    QByteArray said;
    while (!said.contains("main window shown")) {
        if (!process.waitForReadyRead(20000)) {
            std::fprintf(stderr, "tessaro did not show its window: %s\n", said.constData());
            return std::nullopt;
        }
        said += process.readAllStandardError();
    }
    Start start;
    start.ms = double(timer.nsecsElapsed()) / 1e6;
    start.rssMb = ResidentMb(process.processId());
    process.kill();
    process.waitForFinished();
    return start;
}

// The shipped files a start copied into the program folder (none is the rule).
QStringList ShippedCopies(const QString &folder)
{
    QStringList copies;
    for (const char *shipped : {"language", "FAQ", "video"}) {
        QDirIterator it(folder + u'/' + QLatin1String(shipped), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            copies.append(it.next());
    }
    return copies;
}

// A programme of 44 items, the demo's kinds over and over, as a programme file of the folder.
bool WriteProgramme(const QString &folder, const QString &work)
{
    QFile demo(QStringLiteral(DEMO_PROGRAMME));
    if (!demo.open(QIODevice::ReadOnly))
        return false;
    QJsonObject programme = QJsonDocument::fromJson(demo.readAll()).object();
    const QJsonArray kinds = programme.value(QStringLiteral("items")).toArray();
    QJsonArray items;
    for (int i = 0; i < 44 && !kinds.isEmpty(); ++i)
        items.append(kinds.at(i % kinds.size()));
    programme.insert(QStringLiteral("items"), items);
    const QString json = work + QStringLiteral("/programme44.json");
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(programme).toJson()) < 0)
        return false;
    out.close();
    QDir().mkpath(folder + QStringLiteral("/Data1/HD"));
    QProcess import;
    import.setProcessEnvironment(EnvironmentIn(work));
    import.start(QStringLiteral(TESSAROCTL_PATH),
                 {QStringLiteral("--data-dir"), folder, QStringLiteral("programme"),
                  QStringLiteral("import"), json, folder + QStringLiteral("/Data1/HD/shop.db")});
    import.waitForFinished(60000);
    if (import.exitCode() != 0)
        std::fprintf(stderr, "%s", import.readAllStandardError().constData());
    return import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
}

void Report(const char *name, std::vector<Start> starts)
{
    std::sort(starts.begin(), starts.end(),
              [](const Start &a, const Start &b) { return a.ms < b.ms; });
    const Start median = starts[starts.size() / 2];
    std::vector<double> rss;
    for (const Start &start : starts)
        rss.push_back(start.rssMb);
    std::sort(rss.begin(), rss.end());
    std::printf("%-22s %7.0f ms (%.2f of %.0f ms, fastest %.0f)   RSS %5.1f MB (%.2f of %.0f MB)\n",
                name, median.ms, median.ms / TargetMs, TargetMs, starts.front().ms,
                rss[rss.size() / 2], rss[rss.size() / 2] / TargetMb, TargetMb);
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<Start> fresh;
    std::vector<Start> withProgramme;
    QStringList copies;

    QTemporaryDir work;
    const QString shop = work.filePath(QStringLiteral("shop"));
    if (!WriteProgramme(shop, work.path()))
        return 1;
    for (int round = 0; round < rounds; ++round) {
        // A first start: a home with no program folder yet, found as a user's is.
        QTemporaryDir home;
        const auto first = StartOnce(home.path(), {QStringLiteral("--no-splash")});
        if (!first)
            return 1;
        fresh.push_back(*first);
        copies += ShippedCopies(home.filePath(QStringLiteral("Tessaro/Tessaro")));

        const auto again = StartOnce(
            work.path(), {QStringLiteral("--no-splash"), QStringLiteral("--data-dir"), shop});
        if (!again)
            return 1;
        withProgramme.push_back(*again);
    }
    std::printf("tessaro start to the main window shown, offscreen, median of %d\n", rounds);
    Report("fresh program folder", fresh);
    Report("44-item programme", withProgramme);
    std::printf("shipped files copied on a first start: %lld\n", qint64(copies.size()));
    for (const QString &copy : std::as_const(copies).mid(0, 5))
        std::printf("  %s\n", qPrintable(copy));
    return copies.isEmpty() ? 0 : 1;
}
