#pragma once

#include "core/ProgramFolder.h"

#include <QTemporaryDir>

namespace tessaro::testing {

// A program folder seeded as on a first start, with the shipped data (language files, settings).
struct SeededFolder
{
    QTemporaryDir dir;
    ProgramFolder folder {dir.path()};
    bool seed()
    {
        QString error;
        const bool ok = folder.seedFrom(qEnvironmentVariable("TESSARO_SEED_DIR"), &error);
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok;
    }
};

} // namespace tessaro::testing
