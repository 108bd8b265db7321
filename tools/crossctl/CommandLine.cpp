/*
 * Parses tessaroctl's command line into an Invocation and builds its help text. ParseCommandLine
 * makes one pass over the words: it validates and stores each option as it appears and collects
 * the remaining words as positionals. It then picks the command, joining "programme" with its next
 * word, checks the options seen against that command's allowed set, checks the count of
 * positionals, and finally runs checks specific to each command. Any failure comes back as a
 * message in place of an Invocation. The Help table drives both CommandNames and UsageText, and
 * its command names are the same as the keys of commandOptions.
 */
#include "CommandLine.h"

#include "crosses/Pairing.h"
#include "link/Frames.h"

#include <QHash>
#include <QSet>

namespace tessaro::crossctl {

namespace {

// The options each command takes besides the global ones.
const QHash<QString, QSet<QString>> &commandOptions()
{
    // Keys are full command names, with the programme subcommands written as two words joined by
    // one space, exactly as ParseCommandLine builds them. An empty set means the command takes
    // only the global options.
    static const QHash<QString, QSet<QString>> options {
        {QStringLiteral("pair"), {}},
        {QStringLiteral("crosses"), {}},
        {QStringLiteral("unpair"), {}},
        {QStringLiteral("set-time"), {QStringLiteral("--cross"), QStringLiteral("--at")}},
        {QStringLiteral("broadcast-time"), {QStringLiteral("--at")}},
        {QStringLiteral("brightness"), {QStringLiteral("--special"), QStringLiteral("--cross")}},
        {QStringLiteral("hours"), {QStringLiteral("--cross")}},
        {QStringLiteral("send"),
         {QStringLiteral("--special"), QStringLiteral("--cross"), QStringLiteral("--sync")}},
        {QStringLiteral("programme show"), {}},
        {QStringLiteral("programme export"), {}},
        {QStringLiteral("programme import"), {}},
        {QStringLiteral("render"),
         {QStringLiteral("--model"), QStringLiteral("--out"), QStringLiteral("--text"),
          QStringLiteral("--text2"), QStringLiteral("--size"), QStringLiteral("--bold"),
          QStringLiteral("--italic"), QStringLiteral("--underline")}},
        {QStringLiteral("history"), {}},
        {QStringLiteral("version"), {QStringLiteral("--cross")}},
        {QStringLiteral("upgrade"), {QStringLiteral("--cross")}},
    };
    return options;
}

bool takesValue(const QString &option)
{
    // These options take a value, either after "=" or as the next word.
    static const QSet<QString> valued {QStringLiteral("--data-dir"), QStringLiteral("--port"),
                                       QStringLiteral("--cross"),    QStringLiteral("--at"),
                                       QStringLiteral("--sync"),     QStringLiteral("--model"),
                                       QStringLiteral("--out"),      QStringLiteral("--text"),
                                       QStringLiteral("--text2"),    QStringLiteral("--size")};
    return valued.contains(option);
}

bool isKnownOption(const QString &option)
{
    // These flags take no value, and writing one with "=value" is rejected.
    static const QSet<QString> flags {QStringLiteral("--json"),    QStringLiteral("--help"),
                                      QStringLiteral("-h"),        QStringLiteral("--special"),
                                      QStringLiteral("--version"), QStringLiteral("--bold"),
                                      QStringLiteral("--italic"),  QStringLiteral("--underline")};
    return flags.contains(option) || takesValue(option);
}

// How many words each command takes: minimum and maximum (-1: any number).
std::pair<int, int> argumentCount(const QString &command)
{
    // Any command not listed takes no positional words, for example crosses, render, history or
    // set-time.
    if (command == u"pair" || command == u"brightness" || command == u"send"
        || command == u"programme show" || command == u"upgrade")
        return {1, 1};
    // Unpair needs at least one number and accepts any more.
    if (command == u"unpair")
        return {1, -1};
    if (command == u"programme export" || command == u"programme import")
        return {2, 2};
    return {0, 0};
}

QString usageError(const QString &text)
{
    return text + QStringLiteral(" (see tessaroctl --help)");
}

} // namespace

std::variant<Invocation, QString> ParseCommandLine(const QStringList &words)
{
    Invocation run;
    QStringList positionals;
    QStringList optionsSeen;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString word = words[i];
        // Only the first "--" ends the options; a later "--" becomes a positional word.
        if (!optionsEnded && word == u"--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is treated as a positional word, so it can name standard output, as programme
        // export's OUT.json "-".
        if (optionsEnded || !word.startsWith(u"-") || word == u"-") {
            positionals.append(word);
            continue;
        }
        // The word is split at the first "=", so the value itself may contain "=".
        const qsizetype equals = word.indexOf(u'=');
        const QString name = equals < 0 ? word : word.left(equals);
        // The error quotes the whole word, including any "=value".
        if (!isKnownOption(name))
            return usageError(QStringLiteral("unknown option \"%1\"").arg(word));
        QString value;
        if (takesValue(name)) {
            // "--out=" yields an empty value, whereas "--out" as the last word fails. Without "=",
            // the next word is taken as the value even when it starts with "-", so "--text -x"
            // sets the text to "-x".
            if (equals >= 0)
                value = word.mid(equals + 1);
            else if (i + 1 < words.size())
                value = words[++i];
            else
                return usageError(QStringLiteral("%1 needs a value").arg(name));
        } else if (equals >= 0) {
            return usageError(QStringLiteral("%1 takes no value").arg(name));
        }
        // Options are recorded by name for the per-command check below, and a repeated option
        // appears twice.
        optionsSeen.append(name);

        if (name == u"--help" || name == u"-h") {
            run.help = true;
        } else if (name == u"--version") {
            run.version = true;
        } else if (name == u"--json") {
            run.json = true;
        } else if (name == u"--data-dir") {
            // This catches "--data-dir=" given with nothing after the "=".
            if (value.isEmpty())
                return usageError(QStringLiteral("--data-dir needs a folder"));
            run.dataDir = value;
        } else if (name == u"--port") {
            if (value.trimmed().isEmpty())
                return usageError(QStringLiteral("--port needs a device path"));
            // The port is stored trimmed, so surrounding spaces never reach the device path.
            run.port = value.trimmed();
        } else if (name == u"--cross") {
            if (!IsPairableNumber(value))
                return usageError(
                    QStringLiteral("\"%1\" is not a cross number (two capitals, three digits, a "
                                   "hyphen, four digits: LD010-0006)")
                        .arg(value));
            // Repeated --cross values are kept once, in the order first seen.
            if (!run.crosses.contains(value))
                run.crosses.append(value);
        } else if (name == u"--at") {
            // Only this exact pattern parses. A value without seconds, or with a "T" between date
            // and time, gives an invalid QDateTime.
            const QDateTime at
                = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!at.isValid())
                return usageError(
                    QStringLiteral("--at \"%1\" is not a moment \"YYYY-MM-DD HH:MM:SS\"")
                        .arg(value));
            // Both year bounds are inclusive.
            if (at.date().year() < ClockFirstYear || at.date().year() > ClockLastYear)
                return usageError(QStringLiteral("--at \"%1\": the crosses keep only the years "
                                                 "%2 to %3")
                                      .arg(value)
                                      .arg(ClockFirstYear)
                                      .arg(ClockLastYear));
            run.at = at;
        } else if (name == u"--special") {
            run.special = true;
        } else if (name == u"--sync") {
            if (value != u"yes" && value != u"no")
                return usageError(QStringLiteral("--sync takes yes or no"));
            // Each --sync overrides the one before, so the last one wins.
            run.sync = value == u"yes";
        } else if (name == u"--model") {
            run.model = value;
        } else if (name == u"--out") {
            run.out = value;
        } else if (name == u"--text") {
            run.text = value;
        } else if (name == u"--text2") {
            QString lines = value;
            // A literal backslash-n typed in the argument becomes a line break, so "A\nB" gives
            // two lines.
            lines.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            run.text2 = lines;
        } else if (name == u"--size") {
            bool ok = false;
            run.size = value.toInt(&ok);
            // Only the four listed sizes pass; 10, or a word such as "twelve", is rejected.
            if (!ok || (run.size != 9 && run.size != 12 && run.size != 16 && run.size != 17))
                return usageError(QStringLiteral("--size takes 9, 12, 16 or 17"));
        } else if (name == u"--bold") {
            run.bold = true;
        } else if (name == u"--italic") {
            run.italic = true;
        } else if (name == u"--underline") {
            run.underline = true;
        }
    }

    // --version needs no command and ignores one.
    if (run.version)
        return run;
    // With only --help and no command, the caller gets help set and an empty command, which means
    // the full usage.
    if (positionals.isEmpty()) {
        if (run.help)
            return run;
        return usageError(QStringLiteral("no command given"));
    }
    run.command = positionals.takeFirst();
    if (run.command == u"programme") {
        // "programme --help" returns the bare command "programme", for which UsageText lists all
        // three subcommands.
        if (positionals.isEmpty() && run.help)
            return run;
        if (positionals.isEmpty())
            return usageError(QStringLiteral("programme needs show, export or import"));
        run.command += u' ' + positionals.takeFirst();
    }
    // The command is validated before help is honoured, so "frobnicate --help" is still a usage
    // error.
    if (!commandOptions().contains(run.command))
        return usageError(QStringLiteral("unknown command \"%1\"").arg(run.command));
    // With help requested, the option and argument checks are skipped.
    if (run.help)
        return run;

    const QSet<QString> &allowed = commandOptions().value(run.command);
    for (const QString &option : std::as_const(optionsSeen)) {
        // These options are accepted with any command; --version never reaches this point because
        // it returns earlier.
        const bool global = option == u"--data-dir" || option == u"--port" || option == u"--help"
            || option == u"-h" || option == u"--json";
        if (!global && !allowed.contains(option))
            return usageError(QStringLiteral("%1 does not take %2").arg(run.command, option));
    }
    const auto [least, most] = argumentCount(run.command);
    // For example, "programme export a.db" has 1 positional against a minimum of 2 and fails.
    if (positionals.size() < least || (most >= 0 && positionals.size() > most))
        return usageError(QStringLiteral("wrong number of arguments for %1").arg(run.command));
    run.arguments = positionals;

    // For pair and unpair, each positional word must also be a well-formed cross number.
    if (run.command == u"pair" || run.command == u"unpair")
        for (const QString &number : std::as_const(run.arguments))
            if (!IsPairableNumber(number))
                return usageError(
                    QStringLiteral("\"%1\" is not a cross number (two capitals, three digits, a "
                                   "hyphen, four digits: LD010-0006)")
                        .arg(number));
    if (run.command == u"brightness") {
        bool ok = false;
        // argumentCount guarantees exactly one word here, so first() is always present.
        const int level = run.arguments.first().toInt(&ok);
        if (!ok || level < 0 || level > 3)
            return usageError(QStringLiteral("the brightness level is 0 (automatic), 1, 2 or 3"));
    }
    if (run.command == u"render") {
        if (run.model.isEmpty() || run.out.isEmpty())
            return usageError(QStringLiteral("render needs --model CODE and --out FILE.bmp"));
        // Exactly one of --text and --text2 must be given.
        if (run.text.has_value() == run.text2.has_value())
            return usageError(QStringLiteral("render needs either --text or --text2"));
        // --size is looked up among the options seen rather than by the value of run.size.
        if (run.text2
            && (optionsSeen.contains(QStringLiteral("--size")) || run.bold || run.italic
                || run.underline))
            return usageError(QStringLiteral("--size, --bold, --italic and --underline go with "
                                             "--text"));
    }
    return run;
}

namespace {

// Each entry gives one command its name, its synopsis and its description.
struct CommandHelp
{
    const char *command;
    const char *synopsis; // after "tessaroctl [OPTIONS] "
    const char *description; // lines of at most 70 characters
};

// This order is the order of CommandNames and of the full usage text.
const CommandHelp Help[] = {
    {"pair", "pair NUMBER", "The pairing handshake with a cross; records it as paired."},
    {"crosses", "crosses [--json]", "The paired crosses with their model code and family."},
    {"unpair", "unpair NUMBER...", "Forgets the crosses named."},
    {"set-time", "set-time [--cross N]... [--at \"YYYY-MM-DD HH:MM:SS\"]",
     "Sets the clock of the named or of every paired cross to now or to the\n"
     "moment given (the crosses keep the years 2000 to 2999)."},
    {"broadcast-time", "broadcast-time [--at \"YYYY-MM-DD HH:MM:SS\"]",
     "The clock to every cross at once, in one frame."},
    {"brightness", "brightness LEVEL [--special] [--cross N]...",
     "Stores the brightness of the normal (or, with --special, the on-call)\n"
     "programme, 0 automatic or 1 to 3, and sends it."},
    {"hours", "hours [--cross N]...",
     "Sends the stored weekly opening hours to the named or every paired cross."},
    {"send", "send FILE.db [--special] [--cross N]... [--sync yes|no]",
     "Sends a programme file with the brightness and schedule stored for its\n"
     "kind (the opening hours; the special periods with --special) and records\n"
     "the send in the history."},
    {"programme show", "programme show FILE.db [--json]",
     "The programme values and items of a programme file."},
    {"programme export", "programme export FILE.db OUT.json",
     "Writes the programme file as readable JSON (OUT.json \"-\": standard\n"
     "output)."},
    {"programme import", "programme import IN.json FILE.db",
     "Makes a programme file from that JSON."},
    {"render",
     "render --model CODE --out FILE.bmp (--text TEXT [--size 9|12|16|17] [--bold]\n"
     "       [--italic] [--underline] | --text2 \"LINE1\\nLINE2\")",
     "Draws a one- or two-line text as the crosses of that model show it, as a\n"
     "BMP picture (--out -: standard output)."},
    {"history", "history [--json]", "The history of sends, newest first."},
    {"version", "version [--cross N]... [--json]",
     "The firmware version each named or paired cross reports."},
    {"upgrade", "upgrade PACKAGE [--cross N]...",
     "Reads the versions, extracts the upgrade package and sends its firmware\n"
     "and animations to every cross whose version is not newer."},
};

// This block follows the usage text in every help output.
const char GlobalOptions[] = "Options:\n"
                             "  --data-dir DIR   the program folder (default: as the application "
                             "chooses it)\n"
                             "  --port PATH      the transmitter's port for this run\n"
                             "  --json           machine-readable output (crosses, programme "
                             "show,\n"
                             "                   history, version)\n"
                             "  -h, --help       this help; after a command, that command's\n"
                             "  --version        the version of tessaroctl\n"
                             "  --               ends the options: what follows are arguments\n";

// This block closes every help output.
const char ExitStatusText[]
    = "Progress goes to standard error, results to standard output.\n"
      "Exit status: 0 every cross acknowledged every frame, 1 some cross failed (named),\n"
      "2 usage or configuration error (bad cross number, unreadable file, no port,\n"
      "the transmitter in use, more than 61 crosses paired and none named with --cross,\n"
      "a failed write to standard output).\n";

QString Indented(const char *text)
{
    // Every line of a description is indented by four spaces and the result ends in a newline, so
    // "a\nb" becomes "    a\n    b\n".
    QString lines = QString::fromUtf8(text);
    lines.replace(u'\n', QStringLiteral("\n    "));
    return QStringLiteral("    ") + lines + u'\n';
}

} // namespace

QStringList CommandNames()
{
    // Names come in table order, with the programme subcommands as two words.
    QStringList names;
    for (const CommandHelp &entry : Help)
        names.append(QLatin1String(entry.command));
    return names;
}

QString UsageText(const QString &command)
{
    // An empty command lists every entry and "programme" lists its three subcommands. An unknown
    // name gets only the usage line and the option and exit-status blocks.
    QString text;
    const bool programme = command == u"programme";
    for (const CommandHelp &entry : Help) {
        const QString name = QLatin1String(entry.command);
        if (command.isEmpty() || name == command
            || (programme && name.startsWith(QLatin1String("programme "))))
            text += QStringLiteral("  tessaroctl [OPTIONS] %1\n%2")
                        .arg(QString::fromUtf8(entry.synopsis)
                                 .replace(QStringLiteral("\n       "),
                                          QStringLiteral("\n                        ")),
                             Indented(entry.description));
    }
    // The description and the "Commands:" heading appear only in the full listing.
    const QString heading = command.isEmpty()
        ? QStringLiteral("Drives the crosses with the application's own settings, registry and "
                         "history.\n\nCommands:\n")
        : QString();
    // The output is built in order: the usage line, then the optional heading, then the entries,
    // then the options and exit status, each block separated by a blank line.
    return QStringLiteral("Usage: tessaroctl [OPTIONS] COMMAND ...\n\n") + heading + text + u'\n'
        + QLatin1String(GlobalOptions) + u'\n' + QLatin1String(ExitStatusText);
}

} // namespace tessaro::crossctl
