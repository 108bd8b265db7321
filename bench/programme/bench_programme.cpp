// Saves and loads a 44-item normal programme whose items are all text items with their ten
// per-model pictures, in a temporary program folder. Prints the median of each and its ratio to
// the floor: writing (or reading) the same bytes as plain files.

#include "core/AtomicFile.h"
#include "core/PictureStore.h"
#include "core/ProgramFolder.h"
#include "programme/Bitmaps.h"
#include "programme/ItemBuilder.h"
#include "programme/ProgrammeFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tessaro;

namespace {

constexpr int Rounds = 21;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template<typename Step, typename Setup>
double medianMs(Step step, Setup setup)
{
    std::vector<double> times;
    for (int round = 0; round < Rounds; ++round) {
        setup();
        QElapsedTimer timer;
        timer.start();
        if (!step())
            return -1;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

template<typename Step>
double medianMs(Step step)
{
    return medianMs(step, [] {});
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program folder lives in a temporary folder under the first argument when given (to
    // compare a disk with tmpfs), else under the system's temporary folder.
    QTemporaryDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench-XXXXXX")
                               : QString());
    const ProgramFolder folder(dir.path());
    WrittenFiles written;
    PictureStore pictures(folder, written);
    QString error;
    if (!folder.seedFrom(QString(), &error) || !WritePlaceholderBitmap(folder, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    ProgrammeFileContext context;
    context.folder = folder;
    context.family = ModelFamily::HD;

    ProgrammeModel model;
    for (int i = 0; i < MaxNormalItems; ++i) {
        AddItemRequest request;
        request.entry = i % 2 ? ChooserEntry::Text2 : ChooserEntry::Texte;
        request.family = ModelFamily::HD;
        const AddItemResult added = AddItem(model, pictures, request);
        if (!added.added) {
            std::fprintf(stderr, "cannot add item %d: %s\n", i, qPrintable(added.error));
            return 1;
        }
        ProgrammeItem &item = model.normal.item(added.position);
        item.text = QStringLiteral("Pharmacie de garde %1").arg(i);
        // A text as wide as the crosses take: 120 columns, 16 rows (HD: 32).
        for (const QString &code : PictureModelCodes()) {
            const int height = code.startsWith(u"HD") ? 32 : 16;
            if (!WriteFileAtomically(item.modelBitmapPath(code), BlackBitmapFile(120, height),
                                     &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
        }
    }

    const QString path = folder.path(QStringLiteral("Data1/HD/bench.db"));
    const double save = medianMs(
        [&] { return SaveProgrammeFile(model, ProgrammeKind::Normal, context, path, &error); });
    const QByteArray db = readAll(path);
    const QByteArray mb = readAll(folder.path(QStringLiteral("Data1/HD/bench.mb")));
    auto loadAll = [&] {
        ProgrammeModel loaded;
        const LoadResult result = LoadProgramme(loaded, ProgrammeKind::Normal, context, path);
        error = result.error;
        return result.loaded && loaded.normal.count == MaxNormalItems;
    };
    // Opening it again: the bitmaps are in place already.
    const double reload = medianMs(loadAll);
    // Opening it where its bitmaps are not (a copied file, a history copy after a restart).
    const double load = medianMs(loadAll, [&] {
        for (const ProgrammeItem &item : model.normal.items())
            for (const QString &code : PictureModelCodes())
                QFile::remove(item.modelBitmapPath(code));
    });
    if (save < 0 || load < 0 || reload < 0) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(error));
        return 1;
    }

    // The floor: the same bytes written and read as plain files, and the 440 pictures and 44
    // placeholders a load writes.
    const QString plain = folder.path(QStringLiteral("plain"));
    const double writeFloor = medianMs([&] {
        return WriteFileAtomically(plain + QStringLiteral(".db"), db)
            && WriteFileAtomically(plain + QStringLiteral(".mb"), mb);
    });
    const double readOnlyFloor = medianMs([&] {
        return readAll(plain + QStringLiteral(".db")).size() == db.size()
            && readAll(plain + QStringLiteral(".mb")).size() == mb.size();
    });
    const QByteArray picture = BlackBitmapFile(120, 16);
    const double readFloor = medianMs([&] {
        bool ok = readAll(plain + QStringLiteral(".db")).size() == db.size()
            && readAll(plain + QStringLiteral(".mb")).size() == mb.size();
        for (int i = 0; ok && i < MaxNormalItems * (PictureCount + 1); ++i)
            ok = WriteFileAtomically(plain + QString::number(i % 50), picture);
        return ok;
    });

    std::printf("programme of %d text items: .db %lld bytes, .mb %lld bytes, %d rounds\n",
                MaxNormalItems, qint64(db.size()), qint64(mb.size()), Rounds);
    std::printf("save: median %.2f ms, %.2f x writing the two files\n", save, save / writeFloor);
    std::printf("load: median %.2f ms, %.2f x reading them and writing the %d bitmaps\n", load,
                load / readFloor, MaxNormalItems * (PictureCount + 1));
    std::printf("load again (bitmaps in place): median %.2f ms, %.2f x reading the two files\n",
                reload, reload / readOnlyFloor);
    return 0;
}
