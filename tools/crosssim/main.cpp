#include "Options.h"
#include "Render.h"
#include "SerialLine.h"
#include "Service.h"

#include "core/Version.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessaro::crosssim;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "crosssim: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // A reader of our log that goes away must not kill us.
    std::signal(SIGPIPE, SIG_IGN);
    // A parent that never reads our log pipe must not stall us once the pipe is full.
    struct stat err
    {
    };
    if (fstat(STDERR_FILENO, &err) == 0 && S_ISFIFO(err.st_mode))
        fcntl(STDERR_FILENO, F_SETFL, fcntl(STDERR_FILENO, F_GETFL) | O_NONBLOCK);
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();

    const auto parsed = ParseOptions(arguments);
    if (const auto *error = std::get_if<QString>(&parsed))
        return fail(*error);
    const Options &options = std::get<Options>(parsed);
    if (options.help || options.version) {
        const QString text = options.help
            ? HelpText()
            : QStringLiteral("crosssim %1\n").arg(QLatin1String(tessaro::ProjectVersion));
        if (std::fputs(qPrintable(text), stdout) < 0 || std::fflush(stdout) != 0)
            return fail(QStringLiteral("cannot write to standard output"));
        return 0;
    }
    if (!options.drawCross.isEmpty()) {
        QString error;
        if (!DrawFromStateFile(options, &error))
            return fail(error);
        return 0;
    }

    SerialLine line;
    QString error;
    const bool opened
        = options.device.isEmpty() ? line.openPty(&error) : line.openDevice(options.device, &error);
    if (!opened)
        return fail(error);

    Service service(options, line);
    if (!service.start(&error))
        return fail(error);
    QObject::connect(&service, &Service::finished, &app,
                     [](int code) { QCoreApplication::exit(code); });

    // The first line of output is the path to open; whoever started us waits for it.
    std::printf("%s\n", qPrintable(line.path()));
    std::fflush(stdout);
    return app.exec();
}
