#pragma once

#include "core/ProgramFolder.h"
#include "core/WrittenFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaro {

// The bitmaps of the text items, in the program folder. Every picture that loading a programme,
// adding an item or rendering a text writes goes through here, so that each one
// - lands directly in the program folder (resolved: no symbolic link leads out of it),
// - has a ".bmp" name made by us from a plain file name, never the placeholder's or a name of
//   another file the application owns,
// - never replaces a file this run did not write (a user's file, one left by an earlier run)
//   unless it holds exactly the same bytes,
// and is recorded in `written`, so that closing removes exactly the files this run wrote.
class PictureStore
{
public:
    PictureStore(ProgramFolder folder, WrittenFiles &written);

    const ProgramFolder &folder() const { return m_folder; }
    WrittenFiles &written() { return m_written; }

    // A picture file to place: its name after the item's stem ("" for the base bitmap, "_LD0"
    // for a model's) and its bytes; null bytes when the file is only reserved (written later).
    struct Planned
    {
        QString suffix;
        QByteArray bytes;
    };

    // The item stem ("Texte.0_3") for `wantedStem`, or the first of "<stem>-2", "<stem>-3", ...
    // under which every planned file may be written. Empty, with the reason in `error`, when the
    // stem is not a plain name or no free name was found.
    QString chooseStem(const QString &wantedStem, const QList<Planned> &files,
                       QString *error = nullptr) const;

    // "<folder>/<stem><suffix>.bmp".
    QString pathOf(const QString &stem, const QString &suffix = {}) const;

    // Whether `path` may receive `bytes` (null bytes: whether it is free) under the rules above;
    // false with the reason in `why`.
    bool mayWrite(const QString &path, const QByteArray &bytes, QString *why = nullptr) const;

    // Writes `bytes` to `path` atomically when the rules allow it, and records it.
    bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

    // The item stem of a base bitmap path or of a stored one ("C:\x\Texte.0_3.bmp" gives
    // "Texte.0_3"): its file name without ".bmp". Empty when the file name is not plain.
    static QString stemOf(const QString &storedPath);

private:
    ProgramFolder m_folder;
    WrittenFiles &m_written;
};

} // namespace tessaro
