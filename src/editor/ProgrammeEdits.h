#pragma once

#include "core/ProgrammeKind.h"

#include <QString>

namespace tessaro {

struct ProgrammeModel;

// The editor's delete operation: removes item `index` (0-based) of the programme of `kind`.
// Every following item moves up one place with all its fields and its display window; its
// caption becomes its new position, ":" and its old caption behind the first ":" (a
// display-window prefix is not carried over). False, and nothing changes, for an index
// outside the programme.
bool DeleteProgrammeItem(ProgrammeModel &model, ProgrammeKind kind, int index);

// The caption of an item at 0-based `index`: its position from 1, ":" and the label.
QString ItemCaption(int index, const QString &label);

} // namespace tessaro
