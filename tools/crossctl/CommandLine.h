#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace tessaro::crossctl {

// Exit statuses: every cross acknowledged every frame; some cross failed (each is named); the
// command could not run (usage, configuration, unreadable file, no port).
enum ExitStatus { ExitOk = 0, ExitCrossFailed = 1, ExitUsage = 2 };

// The output path that means standard output ("render --out -", "programme export FILE -").
inline const QString StandardOutputName = QStringLiteral("-");

// One run of tessaroctl as the command line asks for it.
struct Invocation
{
    QString dataDir; // --data-dir: the program folder
    QString port; // --port: the port of this run, whatever is configured or detected
    bool json = false;
    bool help = false;
    bool version = false; // --version: print the version, run nothing

    // "pair", "crosses", "unpair", "set-time", "broadcast-time", "brightness", "hours", "send",
    // "programme show", "programme export", "programme import", "render", "history",
    // "version", "upgrade".
    QString command;
    QStringList arguments; // the command's own words (numbers, files, the level)

    QStringList crosses; // --cross, in the order given
    std::optional<QDateTime> at; // --at, local time
    bool special = false;
    std::optional<bool> sync; // --sync yes|no

    // render
    QString model;
    QString out;
    std::optional<QString> text;
    std::optional<QString> text2; // "\n" written as backslash-n is a line break
    int size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The words after the program name. A string is the usage error to print.
std::variant<Invocation, QString> ParseCommandLine(const QStringList &words);

// The whole usage; with a command ("send", "programme export"), that command's own.
QString UsageText(const QString &command = {});

// The commands, in the order the usage lists them.
QStringList CommandNames();

} // namespace tessaro::crossctl
