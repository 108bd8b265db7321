#pragma once

#include "core/CrossNumber.h"
#include "core/ProgramFolder.h"
#include "programme/ProgrammeModel.h"
#include "programme/paradox/ParadoxTable.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace tessaro {

class PictureStore;
class ScheduleSnapshotSource;

// What saving and loading a programme file use besides the model.
struct ProgrammeFileContext
{
    // Root of the settings file ([bright] keys), of 1.bmp and of the text bitmaps.
    ProgramFolder folder;
    // Gives the schedule snapshot to save and takes back the one loaded; may be null (an empty
    // snapshot is saved and none is handed back).
    ScheduleSnapshotSource *schedules = nullptr;
    // The model family in force: saved as GB_HDID of every special-programme record.
    ModelFamily family = ModelFamily::BC;
    // Where a load writes the text items' bitmaps and records them; may be null (a store of
    // this load's own is used, under the same rules, and its record is dropped).
    PictureStore *pictures = nullptr;
    // When set, a load keeps the text items' bitmaps here, by the path they would have, and
    // writes none; a save takes a bitmap from here before it looks in the folder. A run that
    // only sends (the command line) so writes no picture file at all.
    QHash<QString, QByteArray> *bitmapsInMemory = nullptr;
};

// The outcome of loading a programme file.
struct LoadResult
{
    // False: nothing in memory changed and `error` says why.
    bool loaded = false;
    QString error;
    // Loaded, but with something to tell: an item whose picture file name was not a plain name
    // (loaded without its pictures), a schedule that could not be handed back.
    QStringList warnings;
    int itemCount = 0;
};

// The 36 fields of a programme file, in file order.
const QList<paradox::Field> &ProgrammeFields();

// The records of a programme file for the programme of `kind`, last item first. Reads the
// [bright] keys of the settings file, the per-model bitmaps of the text items and 1.bmp.
// `outmodes` receives, per item position, the `outmode` the file holds (the bitmap counter's low
// byte for text items). False when 1.bmp is needed and cannot be read.
bool BuildProgrammeRecords(const ProgrammeModel &model, ProgrammeKind kind,
                           const ProgrammeFileContext &context, QList<paradox::Record> *records,
                           QList<std::uint8_t> *outmodes, QString *error);

// Write programme: builds the whole table in memory, then replaces `dbPath` (and its .mb) so a
// failure leaves the previous file. On success the `outmode` of every text item becomes the
// bitmap counter's low byte, as stored.
bool WriteProgramme(ProgrammeModel &model, ProgrammeKind kind, const ProgrammeFileContext &context,
                    const QString &dbPath, QString *error);

// Load programme: reads the whole table and checks every value before anything changes; then
// writes the text items' per-model bitmaps into the program folder through the picture store
// (a name already taken by a file this run did not write gives the item another name), writes the
// brightness back to the settings file, and replaces the loaded positions of the programme and of
// the display windows. A table that is not a programme file, or any bad value, leaves everything as
// it was. Does not hand the schedule snapshot back (the open operations below do).
LoadResult LoadProgramme(ProgrammeModel &model, ProgrammeKind kind,
                         const ProgrammeFileContext &context, const QString &dbPath);

// The start folder of SaveNewDATA: "Data1\" or "Data2\" and the family folder of the
// programme's first item (of `fallback` when it has none).
QString SaveNewDATAFolder(const ProgrammeModel &model, ProgrammeKind kind, ModelFamily fallback);

// Save1Click and SaveNewDATA once the dialog has given a path: ".db" is added when missing.
bool SaveProgrammeFile(ProgrammeModel &model, ProgrammeKind kind,
                       const ProgrammeFileContext &context, const QString &path, QString *error);

// Saves the programme as `tableName`.db in `folder` (relative to the program folder, e.g.
// "temp"), without a dialog; `savedPath` receives the file's full path.
bool SaveHistoryofProgramData(ProgrammeModel &model, ProgrammeKind kind,
                              const ProgrammeFileContext &context, const QString &folder,
                              const QString &tableName, QString *savedPath, QString *error);

// Open1Click once the dialog has given a full path; a normal programme hands its schedule
// snapshot to the opening hours.
LoadResult OpenProgrammeFile(ProgrammeModel &model, ProgrammeKind kind,
                             const ProgrammeFileContext &context, const QString &path);

// OpenNewDATA once the dialog has given a choice: loads the file of that name from `folder`
// (relative to the program folder), then hands the schedule snapshot to the special periods
// (special programme) or the opening hours (normal programme).
LoadResult OpenNewDATA(ProgrammeModel &model, ProgrammeKind kind,
                       const ProgrammeFileContext &context, const QString &folder,
                       const QString &chosenFile);

// Loads the history copy named by the file name of `storedPath` from "temp"; a normal programme
// hands its schedule snapshot to the opening hours.
LoadResult OpenHistoryofProgramData(ProgrammeModel &model, ProgrammeKind kind,
                                    const ProgrammeFileContext &context, const QString &storedPath);

} // namespace tessaro
