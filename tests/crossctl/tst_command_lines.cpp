// The command-line conventions of the three programs, run as a user runs them: without a
// display (and with a session that names xcb anyway), in a home of their own.

#include "core/Version.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one child process. `status` keeps -1 when `run()` gives up because the process did
// not finish in time or did not exit normally. Every row expects 0 or 2, so such a run fails the
// status check and never passes by accident.
struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Every file a run left under `root`.
QStringList FilesUnder(const QString &root)
{
    QStringList files;
    // Hidden and system files are listed too, so a dot-file left behind still counts. Only files
    // are listed, so an empty folder would go unnoticed.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

class TestCommandLines : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void conventions_data();
    void conventions();
    void standardOutputAsTheOutputFile();

private:
    Run run(const QString &program, const QStringList &arguments, bool outputToFull = false);

    // Replaced in `init()` before every test function and every data row. Replacing it deletes the
    // previous temporary folder with its contents, so each run starts from an empty home.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestCommandLines::init()
{
    // Built anew for each run, so files left by one row can never satisfy or spoil the next.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

Run TestCommandLines::run(const QString &program, const QStringList &arguments, bool outputToFull)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display, whatever the session says; a home, data and runtime folder of its own, so
    // whatever a run creates shows.
    environment.remove(QStringLiteral("DISPLAY"));
    // The Wayland variable goes as well, so the program cannot fall back on a Wayland session
    // either.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // With xcb named and no DISPLAY, any attempt to open a display would fail. The rows therefore
    // show that help, version and refusals never touch the display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Home, XDG folders and TMPDIR all point at the one temporary folder, so whatever a program
    // writes, caches or locks lands where `FilesUnder` looks.
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                             "XDG_CACHE_HOME", "TMPDIR"})
        environment.insert(QLatin1String(name), m_home->path());
    process.setProcessEnvironment(environment);
    // Relative paths resolve against the home too. The `--data-dir folder` rows create their
    // folder there, and a stray file named "-" would appear there.
    process.setWorkingDirectory(m_home->path());
    if (outputToFull)
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(program, arguments);
    Run result;
    // Waits at most 60000 ms. On a timeout or a crash the default `Run` (status -1, empty output)
    // is returned.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    // Standard output went to a file, so nothing reaches the pipe, and `out` is left empty on
    // purpose.
    result.out = outputToFull ? QByteArray() : process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// One row per convention. A successful call expects status 0, and every refusal or failed write
// expects status 2 with its message on standard error.
void TestCommandLines::conventions_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("outputToFull"); // standard output is /dev/full
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // part of standard output
    QTest::addColumn<QString>("notOut"); // never in standard output
    QTest::addColumn<QString>("err"); // the one line of standard error, in part

    // The three program paths and the demo programme come from definitions outside this file, so
    // the tests run the built binaries.
    const QString app = QStringLiteral(TESSARO_PATH);
    const QString ctl = QStringLiteral(TESSAROCTL_PATH);
    const QString sim = QStringLiteral(CROSSSIM_PATH);
    const QString version = QLatin1String(tessaro::ProjectVersion);

    // The first line of `--version` must read the program name, a space and
    // `tessaro::ProjectVersion`.
    QTest::newRow("tessaro --version")
        << app << QStringList {"--version"} << false << 0 << "tessaro " + version << ""
        << "";
    // Help must list `--data-dir`, while the text "Restar" must never reach standard output.
    QTest::newRow("tessaro --help hides the internal argument")
        << app << QStringList {"--help"} << false << 0 << "--data-dir"
        << "Restar"
        << "";
    QTest::newRow("tessaro unknown option") << app << QStringList {"--colour"} << false << 2 << ""
                                            << ""
                                            << "tessaro: Unknown option 'colour'";
    QTest::newRow("tessaro stray argument") << app << QStringList {"shop.db"} << false << 2 << ""
                                            << ""
                                            << "unexpected argument \"shop.db\"";
    QTest::newRow("tessaro --data-dir without a folder")
        << app << QStringList {"--data-dir"} << false << 2 << ""
        << ""
        << "tessaro: Missing value after '--data-dir'";
    // Help to a full disk must not report success. The failed write turns into status 2 and one
    // message.
    QTest::newRow("tessaro --help to a full disk")
        << app << QStringList {"--help"} << true << 2 << ""
        << ""
        << "cannot write to standard output";

    QTest::newRow("tessaroctl --version")
        << ctl << QStringList {"--version"} << false << 0 << "tessaroctl " + version << ""
        << "";
    QTest::newRow("tessaroctl --help names every command")
        << ctl << QStringList {"--help"} << false << 0 << "tessaroctl [OPTIONS] upgrade"
        << ""
        << "";
    QTest::newRow("tessaroctl COMMAND --help") << ctl << QStringList {"send", "--help"} << false
                                               << 0 << "tessaroctl [OPTIONS] send FILE.db"
                                               << "pair NUMBER"
                                               << "";
    QTest::newRow("tessaroctl programme --help")
        << ctl << QStringList {"programme", "--help"} << false << 0
        << "tessaroctl [OPTIONS] programme export"
        << "send FILE.db"
        << "";
    QTest::newRow("tessaroctl --help to a full disk")
        << ctl << QStringList {"--help"} << true << 2 << ""
        << ""
        << "cannot write to standard output";
    QTest::newRow("tessaroctl results to a full disk")
        << ctl << QStringList {"--data-dir", "folder", "crosses", "--json"} << true << 2 << ""
        << ""
        << "cannot write to standard output";
    // A "--" between the global options and the command ends option parsing without changing which
    // command runs.
    QTest::newRow("tessaroctl -- before the command")
        << ctl << QStringList {"--data-dir", "folder", "--", "history"} << false << 0 << ""
        << ""
        << "";
    // After "--", "--version" is no longer an option. It is taken as the command name and refused
    // as unknown.
    QTest::newRow("tessaroctl -- then an option is a word")
        << ctl << QStringList {"--", "--version"} << false << 2 << ""
        << ""
        << "unknown command \"--version\"";
    // The file name alone is checked; `conventions()` then enforces at most two lines and the name
    // said once.
    QTest::newRow("tessaroctl unreadable programme: one message")
        << ctl << QStringList {"--data-dir", "folder", "programme", "show", "missing.db"} << false
        << 2 << ""
        << ""
        << "missing.db";
    QTest::newRow("tessaroctl unknown option")
        << ctl << QStringList {"crosses", "--all"} << false << 2 << ""
        << ""
        << "unknown option \"--all\"";
    // An empty registry still prints valid JSON, so standard output must at least contain the
    // opening "[" of an array.
    QTest::newRow("tessaroctl empty registry as JSON")
        << ctl << QStringList {"--data-dir", "folder", "crosses", "--json"} << false << 0 << "["
        << ""
        << "";

    QTest::newRow("crosssim --version")
        << sim << QStringList {"--version"} << false << 0 << "crosssim " + version << ""
        << "";
    QTest::newRow("crosssim unknown option") << sim << QStringList {"--colour"} << false << 2 << ""
                                             << ""
                                             << "crosssim: unknown option \"--colour\"";
}

// Runs one row and checks status, standard output, standard error and the files left in the home,
// in that order.
void TestCommandLines::conventions()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, outputToFull);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, notOut);
    QFETCH(QString, err);

    const Run result = run(program, arguments, outputToFull);
    const QString output = QString::fromUtf8(result.out);
    // Trimmed so a trailing newline does not add an empty line to the line count below.
    const QString errors = QString::fromUtf8(result.err).trimmed();
    QVERIFY2(result.status == status,
             qPrintable(QStringLiteral("status %1: %2").arg(result.status).arg(errors)));
    QVERIFY2(output.contains(out), qPrintable(output));
    if (!notOut.isEmpty())
        QVERIFY2(!output.contains(notOut), qPrintable(output));
    if (err.isEmpty()) {
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    } else {
        QVERIFY2(errors.contains(err), qPrintable(errors));
        // One message per error: the first line says it all, at most a hint follows, and
        // nothing is said twice.
        const QStringList lines = errors.split(u'\n');
        // For example, "tessaro: Unknown option 'colour'" may be followed by one hint line, but a
        // third line fails.
        QVERIFY2(lines.size() <= 2, qPrintable(errors));
        // The expected text must occur exactly once, so printing the same refusal twice fails even
        // within two lines.
        QCOMPARE(errors.count(err), 1);
    }
    // Help, version and refusals leave nothing behind: no program folder, no lock.
    if (!arguments.contains(QStringLiteral("folder")))
        QCOMPARE(FilesUnder(m_home->path()), QStringList());
}

// "-" as an output path means standard output, both for a rendered bitmap and for an exported
// programme.
void TestCommandLines::standardOutputAsTheOutputFile()
{
    const QString ctl = QStringLiteral(TESSAROCTL_PATH);
    const Run bitmap = run(
        ctl,
        {"--data-dir", "folder", "render", "--model", "LD0", "--out", "-", "--text", "Bonjour"});
    QCOMPARE(bitmap.status, 0);
    // "BM" is the BMP file signature, so the bitmap itself went to standard output.
    QVERIFY(bitmap.out.startsWith("BM"));
    // The report of what was written goes to standard error, starting with the output name "-".
    QVERIFY2(bitmap.err.startsWith("-: "), bitmap.err.constData()); // what was written
    // No file literally named "-" may appear in the working directory.
    QVERIFY(!QFile::exists(m_home->filePath(QStringLiteral("-"))));

    // The import has to succeed first, since the export below reads `demo.db` back.
    const Run imported = run(
        ctl,
        {"--data-dir", "folder", "programme", "import", QStringLiteral(DEMO_PROGRAMME), "demo.db"});
    QVERIFY2(imported.status == 0, imported.err.constData());
    const Run exported = run(ctl, {"--data-dir", "folder", "programme", "export", "demo.db", "-"});
    QCOMPARE(exported.status, 0);
    // `fromJson` gives an empty object for invalid JSON, so the "items" check also catches output
    // that does not parse.
    const QJsonObject json = QJsonDocument::fromJson(exported.out).object();
    QVERIFY2(json.contains(QStringLiteral("items")), exported.out.left(200).constData());
    QVERIFY(!QFile::exists(m_home->filePath(QStringLiteral("-"))));
}

// Runs the tests without a GUI application object, in keeping with running the programs without a
// display.
QTEST_GUILESS_MAIN(TestCommandLines)
#include "tst_command_lines.moc"
