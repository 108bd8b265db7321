#pragma once

#include "Simulator.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace tessaro::crosssim {

struct Options
{
    SimulatorConfig simulator;
    QString device; // empty: open a pseudo-terminal
    QString stateFile;
    bool quiet = false;
    bool help = false;
    bool version = false; // --version: print it, run nothing
    // Drawing a cross's programme from the state file instead of serving the line.
    QString drawCross;
    QString drawKind; // "normal", "special" or empty for both
    QString pngFile; // empty: text on standard output
};

// The command line without the program name. A string is the error to print.
std::variant<Options, QString> ParseOptions(const QStringList &arguments);
QString HelpText();

} // namespace tessaro::crosssim
