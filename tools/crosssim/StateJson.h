#pragma once

#include "CrossState.h"

#include <QJsonObject>

namespace tessaro::crosssim {

class Simulator;

// The state of one cross as JSON: every field decoded (times as "HH:MM", pictures as rows of
// '#' and '.'), with the raw texts beside them.
QJsonObject CrossToJson(const CrossState &cross);
// The whole state file: {"crosses": [...], "framesReceived": n, "wildcardCommands": n,
// "startDisplays": n, "transmitterSequences": n}.
QByteArray StateDocument(const Simulator &simulator);

} // namespace tessaro::crosssim
