/*
 * Turns the command-line arguments, program name excluded, into an Options value, or into the
 * error text to print. One pass over the arguments matches each option by the text before any '='.
 * Its value comes from after the '=' or from the next argument. Fault and firmware-version options
 * write either to the settings shared by every cross or to one cross's entry, and each cross named
 * that way is remembered. After the loop, help and version return at once, and drawing needs only
 * a state file. Serving needs at least one cross, and every remembered cross must be one of them.
 */
#include "Options.h"

#include "Protocol.h"

#include <QRegularExpression>

namespace tessaro::crosssim {

namespace {

// Ten characters of a cross number; the pairing window also lets "F" stand for digits.
bool isCrossNumber(const QString &text)
{
    // Case-sensitive and anchored at both ends: "LD010-0006" matches, while "ld010-0006" and
    // "LD010-00061" do not. The expression is static, so it is compiled once and shared by every
    // call.
    static const QRegularExpression number(QStringLiteral("^[A-Z]{2}[0-9F]{3}-[0-9F]{4}$"));
    return number.match(text).hasMatch();
}

// toInt fails on empty text, on non-digits and on values beyond int, and each of these gives
// nothing; "-3" parses but is refused by the sign test, so 0 is the smallest value accepted.
std::optional<int> nonNegative(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::variant<Options, QString> ParseOptions(const QStringList &arguments)
{
    Options options;
    SimulatorConfig &config = options.simulator;
    // Set before the loop so that a later --firmware-version without @ replaces it; the
    // dereference relies on this literal matching the decimal form ParseFirmwareVersion accepts.
    config.firmwareVersion = *ParseFirmwareVersion(QStringLiteral("140711.5"));
    // Crosses named by a per-cross fault or firmware version, in order of mention and possibly
    // repeated, checked against the served crosses once all arguments are read.
    QStringList crossesInFaults;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments[i];
        // "--late=30" gives name "--late" and inline value "30", while "--late 30" leaves no
        // inline value and the value lambda takes the next argument; "--device=" has an inline
        // value that is empty.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const bool hasInline = equals >= 0;
        const QString inlineValue = hasInline ? argument.mid(equals + 1) : QString();
        // Taking the next argument advances the loop index, so the loop does not read that
        // argument again as an option; it is taken whatever it holds, so "--draw --quiet" offers
        // "--quiet" as the cross number.
        auto value = [&]() -> std::optional<QString> {
            if (hasInline)
                return inlineValue;
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        auto missing = [&] {
            return QStringLiteral("%1 needs a value (see --help)").arg(name);
        };
        auto bad = [&](const QString &v) {
            return QStringLiteral("%1: \"%2\" is not a valid value (see --help)").arg(name, v);
        };
        // "--no-answer" or "--no-answer=NUMBER": the faults of all crosses or of one.
        auto faultsOf = [&](const QString &cross) -> Faults & {
            if (cross.isEmpty())
                return config.allFaults;
            crossesInFaults.append(cross);
            return config.crossFaults[cross];
        };
        // "N" or "N@NUMBER".
        auto countFault = [&](int Faults::*field) -> std::optional<QString> {
            const auto v = value();
            if (!v)
                return missing();
            const QString count = v->section(QLatin1Char('@'), 0, 0);
            const QString cross
                = v->contains(QLatin1Char('@')) ? v->section(QLatin1Char('@'), 1) : QString();
            const auto n = nonNegative(count);
            if (!n || (v->contains(QLatin1Char('@')) && !isCrossNumber(cross)))
                return bad(*v);
            faultsOf(cross).*field = *n;
            return std::nullopt;
        };
        // Flag faults never take the next argument, so the cross can only come after '='.
        // "--no-answer LD010-0006" sets the fault for every cross, and the next pass then reports
        // "LD010-0006" as an unknown option. "--no-answer=" fails because empty text is no cross
        // number.
        auto flagFault = [&](bool Faults::*field) -> std::optional<QString> {
            if (hasInline && !isCrossNumber(inlineValue))
                return bad(inlineValue);
            faultsOf(inlineValue).*field = true;
            return std::nullopt;
        };

        // The fault branches leave their error here instead of returning, and it is returned after
        // the branch chain.
        std::optional<QString> error;
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            options.help = true;
        } else if (name == QLatin1String("--version")) {
            options.version = true;
        } else if (name == QLatin1String("--cross")) {
            const auto v = value();
            if (!v)
                return missing();
            if (!isCrossNumber(*v))
                return bad(*v);
            // A cross given twice is served once, at the place of its first mention.
            if (!config.crosses.contains(*v))
                config.crosses.append(*v);
        } else if (name == QLatin1String("--pty")) {
            // --pty and --device write the same field, so whichever comes last decides the line.
            options.device.clear();
        } else if (name == QLatin1String("--device")) {
            const auto v = value();
            if (!v || v->isEmpty())
                return missing();
            options.device = *v;
        } else if (name == QLatin1String("--state")) {
            const auto v = value();
            if (!v || v->isEmpty())
                return missing();
            options.stateFile = *v;
        } else if (name == QLatin1String("--baud-delay")) {
            config.baudDelay = true;
        } else if (name == QLatin1String("--no-answer")) {
            error = flagFault(&Faults::noAnswer);
        } else if (name == QLatin1String("--wrong-answer")) {
            error = flagFault(&Faults::wrongAnswer);
        } else if (name == QLatin1String("--noise")) {
            error = countFault(&Faults::noise);
        } else if (name == QLatin1String("--late")) {
            error = countFault(&Faults::lateMs);
        } else if (name == QLatin1String("--fail-first")) {
            error = countFault(&Faults::failFirst);
        } else if (name == QLatin1String("--refuse-block")) {
            error = countFault(&Faults::refuseBlock);
        } else if (name == QLatin1String("--silence-after")) {
            error = countFault(&Faults::silenceAfter);
        } else if (name == QLatin1String("--vanish-after")) {
            const auto v = value();
            if (!v)
                return missing();
            const auto n = nonNegative(*v);
            if (!n)
                return bad(*v);
            // Unlike the count faults, this takes no @NUMBER and applies to the line as a whole.
            config.vanishAfter = *n;
        } else if (name == QLatin1String("--firmware-version")) {
            const auto v = value();
            if (!v)
                return missing();
            // Split as in countFault; a per-cross version is also recorded, so the cross it names
            // must be served.
            const QString text = v->section(QLatin1Char('@'), 0, 0);
            const QString cross
                = v->contains(QLatin1Char('@')) ? v->section(QLatin1Char('@'), 1) : QString();
            const auto version = ParseFirmwareVersion(text);
            if (!version || (v->contains(QLatin1Char('@')) && !isCrossNumber(cross)))
                return bad(*v);
            if (cross.isEmpty()) {
                config.firmwareVersion = *version;
            } else {
                config.crossFirmwareVersions.insert(cross, *version);
                crossesInFaults.append(cross);
            }
        } else if (name == QLatin1String("--seed")) {
            const auto v = value();
            const auto n = v ? nonNegative(*v) : std::nullopt;
            if (!n)
                return v ? bad(*v) : missing();
            // The stored seed is one above the given number: --seed 0 stores 1, and the largest
            // int still fits in quint32 after the addition.
            config.noiseSeed = static_cast<quint32>(*n) + 1;
        } else if (name == QLatin1String("--quiet")) {
            options.quiet = true;
        } else if (name == QLatin1String("--draw")) {
            const auto v = value();
            if (!v)
                return missing();
            if (!isCrossNumber(*v))
                return bad(*v);
            options.drawCross = *v;
        } else if (name == QLatin1String("--kind")) {
            const auto v = value();
            if (!v)
                return missing();
            if (*v != QLatin1String("normal") && *v != QLatin1String("special"))
                return bad(*v);
            options.drawKind = *v;
        } else if (name == QLatin1String("--png")) {
            const auto v = value();
            if (!v || v->isEmpty())
                return missing();
            options.pngFile = *v;
        } else {
            // The error quotes the whole argument, inline value included, e.g. "--colour=red".
            return QStringLiteral("unknown option \"%1\" (see --help)").arg(argument);
        }
        if (error)
            return *error;
    }

    // Help and version skip every check below, so "--help" alone is accepted without any --cross.
    if (options.help || options.version)
        return options;
    // Drawing returns before the serving checks, so --cross and fault options given alongside it
    // are not checked.
    if (!options.drawCross.isEmpty()) {
        if (options.stateFile.isEmpty())
            return QStringLiteral("--draw needs --state FILE, the state file to draw from");
        return options;
    }
    if (!options.pngFile.isEmpty() || !options.drawKind.isEmpty())
        return QStringLiteral("--png and --kind go with --draw");
    if (config.crosses.isEmpty())
        return QStringLiteral("name at least one cross to serve with --cross NUMBER");
    // The first unserved cross in order of mention is reported: "--cross LD010-0006 --late
    // 5@LD010-0007" fails here with LD010-0007.
    for (const QString &cross : std::as_const(crossesInFaults))
        if (!config.crosses.contains(cross))
            return QStringLiteral("%1 is named in a fault but not served (add --cross %1)")
                .arg(cross);
    return options;
}

// The usage text printed for --help; it lists the option names the parser above accepts, apart
// from the short form -h.
QString HelpText()
{
    return QStringLiteral(
        "Usage: crosssim --cross NUMBER [--cross NUMBER ...] [options]\n"
        "   or: crosssim --state FILE --draw NUMBER [--kind normal|special] [--png FILE]\n"
        "\n"
        "A simulated radio transmitter with LED crosses behind it. It opens a pseudo-terminal\n"
        "(or a serial device), prints the device path to open as the first line of its output,\n"
        "and answers the frames the PC writes as the crosses would. It runs until it is stopped\n"
        "or the line vanishes (--vanish-after).\n"
        "\n"
        "Line:\n"
        "  --cross NUMBER        serve this cross (repeatable; at least one), e.g. LD010-0006\n"
        "  --pty                 open a pseudo-terminal and print its path (the default)\n"
        "  --device PATH         use this serial device instead (9600 8N1, raw); its path is\n"
        "                        printed as the first line as well\n"
        "  --baud-delay          hold each answer back by the 9600 baud transfer time of the\n"
        "                        frame and of the answer (10 bits a byte, about 1.04 ms a byte)\n"
        "\n"
        "State:\n"
        "  --state FILE          keep every cross's state as JSON in FILE, rewritten (atomically)\n"
        "                        after each change: clock, brightness per programme, sync\n"
        "                        address, hours, switch-off/on, special periods, items with\n"
        "                        their pictures, hardware options, firmware version\n"
        "  --firmware-version V[@NUMBER]\n"
        "                        the version the crosses (or one) report to the version query:\n"
        "                        \"140711.5\" (default) or raw:XXXXXXXX for any 4 reply bytes\n"
        "                        (raw:1A071105 gives a reply the PC must refuse). A firmware\n"
        "                        upgrade changes it to the version in the new image.\n"
        "\n"
        "Faults (without =NUMBER or @NUMBER for every cross served, with it for that cross):\n"
        "  --no-answer[=NUMBER]  frames never reach the cross: no answer, no change\n"
        "  --wrong-answer[=NUMBER]\n"
        "                        every answer garbled (command answers bit-inverted, transfer\n"
        "                        replies with status byte 0xFF); the cross still takes the frame\n"
        "  --noise N[@NUMBER]    N stray bytes on the line just before each answer\n"
        "  --late MS[@NUMBER]    each answer MS milliseconds later\n"
        "  --fail-first N[@NUMBER]\n"
        "                        garble the answers to the first N attempts of each frame (a\n"
        "                        frame is known again by its bytes)\n"
        "  --refuse-block N[@NUMBER]\n"
        "                        refuse the N-th firmware or animation block (counted from 1 in\n"
        "                        the order new blocks arrive) at every attempt, status 0x02\n"
        "  --silence-after N[@NUMBER]\n"
        "                        after N transfer frames the cross answers no transfer frame\n"
        "                        (silence in the middle of an upgrade)\n"
        "  --vanish-after N      after N frames (command, item and transfer frames, answered\n"
        "                        or not) close the line when the next one arrives, without\n"
        "                        answering it: the device disappears and crosssim ends\n"
        "  --seed N              seed of the noise bytes (default 0)\n"
        "\n"
        "The clock broadcast and the wildcard command are answered once, with the faults named\n"
        "for every cross. Frames for crosses not served get no answer. The raw writes\n"
        "\"Startdisplay\" and the transmitter sequence get none either; the state file counts\n"
        "them.\n"
        "\n"
        "Drawing (reads the state file, serves nothing):\n"
        "  --draw NUMBER         draw that cross's programme from --state FILE: a text listing\n"
        "                        with the pictures as '#' and '.', or a PNG with --png\n"
        "  --kind normal|special\n"
        "                        only that programme (default: both)\n"
        "  --png FILE            write the pictures of the programme as a PNG image\n"
        "\n"
        "Other:\n"
        "  --quiet               no log of frames on standard error\n"
        "  --help                this text\n"
        "  --version             the version of crosssim\n"
        "\n"
        "Exit status: 0 after --help, --version, --draw or --vanish-after; 1 when the device went "
        "away;\n"
        "2 for a bad command line, a line or state file that cannot be opened or written.\n");
}

} // namespace tessaro::crosssim
