/*
 * Runs the crosssim binary as a child process and talks to it through the port whose path the
 * process prints as its first line, writing frames and checking the replies. Simulator starts the
 * process, reads that path and ends the process when it goes out of scope. openRaw opens the port
 * in raw mode, and readBytes collects replies under poll timeouts. The tests cover answering on a
 * port the simulator creates, frames for an address it does not serve, the state file, going away
 * on request, a broken-off frame, a device named by --device, and the --help and bad-argument
 * output.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The clock command to LD010-0006 at 2021-03-07 09:05:59, as the PC writes it.
QByteArray clockFrame(const QByteArray &address)
{
    // The address sits between fixed bytes, so the same frame can be aimed at a served or an
    // unserved cross.
    return QByteArray::fromHex("55FF55FF00") + address + QByteArray::fromHex("DA59") + "0210307709"
        + "05" + QByteArray::fromHex("FF28");
}

// Reads until `count` bytes came or `timeoutMs` passed without any.
QByteArray readBytes(int fd, int count, int timeoutMs)
{
    QByteArray bytes;
    // This can return more than count bytes, because each read takes up to 64. With count 1, a
    // burst of 3 bytes comes back whole.
    while (bytes.size() < count) {
        pollfd p {fd, POLLIN, 0};
        // The timeout applies to each wait, not to the whole call. It ends on no data (0) as well
        // as on a poll error (-1).
        if (poll(&p, 1, timeoutMs) <= 0)
            break;
        // A hang-up ends the read before any pending data is taken. vanishesWhenAsked expects the
        // empty result this gives.
        if (p.revents & (POLLHUP | POLLERR))
            break;
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Zero (end of file) and -1 (error) both end the loop with the bytes gathered so far.
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

int openRaw(const QString &path)
{
    // O_NOCTTY keeps the test process from taking the terminal as its controlling terminal. On
    // failure -1 is returned and no attributes are touched.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd >= 0) {
        termios tio {};
        tcgetattr(fd, &tio);
        // Raw mode turns off echo, line buffering and byte translation, so the frame bytes pass
        // unchanged in both directions.
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    return fd;
}

class Simulator
{
public:
    explicit Simulator(const QStringList &arguments)
    {
        process.setProgram(QStringLiteral(CROSSSIM_BINARY));
        process.setArguments(arguments);
        // Error output goes straight to the test's own error output, so stdout carries only the
        // port path line.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        // path stays empty if the process does not start or prints nothing within 10 s. Callers
        // check path before they use it.
        if (process.waitForStarted(10000) && process.waitForReadyRead(10000))
            path = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    ~Simulator()
    {
        // Terminating is skipped when the process has already exited, for example after
        // --vanish-after.
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(5000);
        }
    }
    QProcess process;
    QString path;
};

} // namespace

class TestCrossSimLine : public QObject
{
    Q_OBJECT

private slots:
    void answersOnPseudoTerminal();
    void vanishesWhenAsked();
    void givesUpPartialFrames();
    void servesAGivenDevice();
    void helpListsEveryOption();
};

void TestCrossSimLine::answersOnPseudoTerminal()
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("state.json"));
    Simulator sim({QStringLiteral("--cross"), QStringLiteral("LD010-0006"),
                   QStringLiteral("--state"), state, QStringLiteral("--quiet")});
    // The message shows whatever line was actually read, so a usage or error text appears in the
    // failure.
    QVERIFY2(sim.path.startsWith(QStringLiteral("/dev/")), qPrintable(sim.path));

    int fd = openRaw(sim.path);
    QVERIFY(fd >= 0);
    const QByteArray frame = clockFrame("LD010-0006");
    QCOMPARE(::write(fd, frame.constData(), frame.size()), frame.size());
    // One byte, 0xAA, is the reply every test here expects to an accepted frame.
    QCOMPARE(readBytes(fd, 1, 5000), QByteArray("\xAA"));

    // The client closes and reopens the port between operations, as the link does.
    ::close(fd);
    fd = openRaw(sim.path);
    QVERIFY(fd >= 0);
    const QByteArray other = clockFrame("LD010-0007");
    QCOMPARE(::write(fd, other.constData(), other.size()), other.size());
    // The short 300 ms wait is used because no reply is expected here. A longer one would only
    // slow the test.
    QCOMPARE(readBytes(fd, 1, 300), QByteArray()); // not a cross it serves
    // The ignored frame must not upset the line: the served address is still answered afterwards.
    QCOMPARE(::write(fd, frame.constData(), frame.size()), frame.size());
    QCOMPARE(readBytes(fd, 1, 5000), QByteArray("\xAA"));
    ::close(fd);

    QFile file(state);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The JSON text is matched literally, space after the colon included, so it depends on how the
    // simulator formats its state.
    QVERIFY(file.readAll().contains("\"clock\": \"2021-03-07T09:05:59\""));
}

void TestCrossSimLine::vanishesWhenAsked()
{
    // The option is given in its --name=value form here, unlike the other tests.
    Simulator sim({QStringLiteral("--cross=LD010-0006"), QStringLiteral("--vanish-after"),
                   QStringLiteral("1"), QStringLiteral("--quiet")});
    QVERIFY(!sim.path.isEmpty());
    const int fd = openRaw(sim.path);
    QVERIFY(fd >= 0);
    const QByteArray frame = clockFrame("LD010-0006");
    QCOMPARE(::write(fd, frame.constData(), frame.size()), frame.size());
    QCOMPARE(readBytes(fd, 1, 5000), QByteArray("\xAA"));
    QCOMPARE(::write(fd, frame.constData(), frame.size()), frame.size());
    // The second frame makes the line go away: the client sees a hang-up, not an answer.
    QCOMPARE(readBytes(fd, 1, 5000), QByteArray());
    // Exit code 0 shows that vanishing is an ordinary exit, not a crash.
    QVERIFY(sim.process.waitForFinished(5000));
    QCOMPARE(sim.process.exitCode(), 0);
    ::close(fd);
}

void TestCrossSimLine::givesUpPartialFrames()
{
    Simulator sim(
        {QStringLiteral("--cross"), QStringLiteral("LD010-0006"), QStringLiteral("--quiet")});
    const int fd = openRaw(sim.path);
    QVERIFY(fd >= 0);
    // A picture item broken off after its header waits for data that never comes; the line
    // going quiet gives it up and the clock frame behind it is answered.
    const QByteArray partial = QByteArray::fromHex("55FF55FF00") + "LD010-0006"
        + QByteArray(26, '\x01') + QByteArray::fromHex("F510");
    // Both parts go out in one write, so the simulator has to recover inside a single stream of
    // bytes.
    const QByteArray frame = partial + clockFrame("LD010-0006");
    QCOMPARE(::write(fd, frame.constData(), frame.size()), frame.size());
    QCOMPARE(readBytes(fd, 1, 5000), QByteArray("\xAA"));
    ::close(fd);
}

void TestCrossSimLine::servesAGivenDevice()
{
    // Our own pseudo-terminal stands in for a serial device.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // The secondary side cannot be opened by the simulator until the pair is granted and unlocked.
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QString device = QString::fromLocal8Bit(ptsname(master));
    Simulator sim({QStringLiteral("--device"), device, QStringLiteral("--cross"),
                   QStringLiteral("LD010-0006"), QStringLiteral("--quiet")});
    // With --device the simulator prints the device it was given instead of creating a port of its
    // own.
    QCOMPARE(sim.path, device);
    const QByteArray frame = clockFrame("LD010-0006");
    QCOMPARE(::write(master, frame.constData(), frame.size()), frame.size());
    // The test talks on the primary side, and the simulator serves the path from ptsname.
    QCOMPARE(readBytes(master, 1, 5000), QByteArray("\xAA"));
    ::close(master);
}

void TestCrossSimLine::helpListsEveryOption()
{
    QProcess process;
    process.start(QStringLiteral(CROSSSIM_BINARY), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray help = process.readAllStandardOutput();
    // Each name is matched as a substring anywhere in the help text.
    for (const char *option : {"--cross", "--pty", "--device", "--state", "--baud-delay",
                               "--no-answer", "--wrong-answer", "--noise", "--late", "--fail-first",
                               "--vanish-after", "--firmware-version", "--draw", "--png"})
        QVERIFY2(help.contains(option), option);

    QProcess bad;
    // An argument the simulator rejects must give exit code 2 and an error message that names the
    // option.
    bad.start(QStringLiteral(CROSSSIM_BINARY), {QStringLiteral("--late"), QStringLiteral("soon")});
    QVERIFY(bad.waitForFinished(10000));
    QCOMPARE(bad.exitCode(), 2);
    QVERIFY(bad.readAllStandardError().contains("--late"));
}

// A QCoreApplication is enough here, because no widgets are created.
QTEST_GUILESS_MAIN(TestCrossSimLine)
#include "tst_crosssim_line.moc"
