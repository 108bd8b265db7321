/*
 * Checks the drawn GIF movies against the preview engine and the shipped catalogue, and checks the
 * GIF writer, using the folder named by TESSARO_MOVIE_DIR and the settings named by
 * TESSARO_SEED_DIR. Decoded frames are normalised to opaque RGB32 and compared by pixel or by
 * cell. The cell geometry is a 4-pixel pitch: 48 cells on a 192-pixel side, with a lit 3 x 3
 * square in each. EngineGrids replays an item on a virtual scheduler and collects each distinct
 * grid it paints, and preparedMovies matches these one for one with the movie's frames.
 * initTestCase must pass first, because every other test resolves its files under the movie
 * folder.
 */
#include "GifWriter.h"
#include "LanguageRows.h"
#include "MovieSet.h"

#include "core/CrossNumber.h"
#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "editor/AnimationCatalogue.h"
#include "localisation/LanguageFile.h"
#include "preview/CrossAnimations.h"
#include "preview/MovieClip.h"
#include "preview/PreparedMovies.h"
#include "preview/PreviewEngine.h"
#include "preview/PreviewScheduler.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using namespace tessaro::moviegen;

// QFETCH and addColumn need these metatype declarations to carry the cause enum and GIF frames
// through the data tables.
Q_DECLARE_METATYPE(tessaro::PreparedMovieCause)
Q_DECLARE_METATYPE(tessaro::moviegen::GifFrame)

namespace {

// Kind codes as the prepared-movie choice carries them; EngineGrids switches on them, and any
// other kind is drawn as a temperature.
constexpr int DateKind = 138;
constexpr int HeureKind = 139;
constexpr int TemperatureKind = 140;

// Reads frames until the reader returns a null image or reports it cannot read more. The
// 1000-frame cap ends the loop even if a stream never reports its end.
QList<QImage> DecodeFrames(QIODevice *device)
{
    QImageReader reader(device, "gif");
    QList<QImage> frames;
    while (frames.size() < 1000) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        // The conversion to RGB32 lets FrameDiffers read each scan line as an array of QRgb.
        frames.append(frame.convertToFormat(QImage::Format_RGB32));
        // Checking canRead after appending keeps the last frame, and stops before a read that
        // would only fail.
        if (!reader.canRead())
            break;
    }
    return frames;
}

// A file that will not open gives an empty list, the same result as one that does not decode, so
// callers test only for emptiness.
QList<QImage> DecodeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeFrames(&file);
}

// Empty when the variable is unset; initTestCase fails the run in that case.
QString MovieDir()
{
    return qEnvironmentVariable("TESSARO_MOVIE_DIR");
}

// A cell of a decoded frame: the middle of its 3 x 3 square.
QRgb CellOf(const QImage &frame, int column, int row)
{
    // A cell spans pixels 4c+1 to 4c+3 across and 4r to 4r+2 down, so its middle is (4c+2, 4r+1).
    // For cell (4,0) that is pixel (18,1). Forcing the alpha byte to opaque makes the result
    // comparable with the grid's colours.
    return frame.pixel(4 * column + 2, 4 * row + 1) | 0xFF000000u;
}

// Where the frame differs from the grid as the preview picture paints it, or empty: every pixel,
// a cell's 3 x 3 square in its colour, the gaps black on the cross and white in the corners.
QString FrameDiffers(const QImage &frame, const PreviewGrid &grid)
{
    // 192 pixels at a 4-pixel pitch is the 48 x 48 cells of a grid.
    if (frame.size() != QSize(192, 192))
        return QStringLiteral("frame of %1 x %2").arg(frame.width()).arg(frame.height());
    for (int y = 0; y < 192; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = 0; x < 192; ++x) {
            const int column = x / 4;
            const int row = y / 4;
            // Within each 4 x 4 block, column offset 0 and row offset 3 are the gap. For example,
            // x = 9 and y = 6 give offsets 1 and 2, so that pixel is inside cell (2,1).
            const bool inCell = x % 4 >= 1 && y % 4 <= 2;
            const QRgb expected = inCell                   ? grid.cell(column, row)
                : PreviewGrid::isOutsideCross(column, row) ? PreviewGrid::Outside
                                                           : PreviewGrid::Unlit;
            // Alpha is forced opaque on both sides of the comparison. The first mismatch is
            // reported with its pixel, cell and both colours in hex.
            if ((line[x] | 0xFF000000u) != expected)
                return QStringLiteral("pixel %1,%2 (cell %3,%4) is %5, the engine has %6")
                    .arg(x)
                    .arg(y)
                    .arg(column)
                    .arg(row)
                    .arg(line[x] | 0xFF000000u, 8, 16)
                    .arg(expected, 8, 16);
        }
    }
    // An empty string means every one of the 36864 pixels matched.
    return {};
}

// What the live preview shows for the item, written out here from the engine's operations: the
// grid after the start, then each different grid the timers paint until the whole-programme
// preview would move on.
QList<PreviewGrid> EngineGrids(const PreparedMovieChoice &choice)
{
    // A fixed clock and date make the painted digits the same on every run, so they can match the
    // drawn movies.
    const QTime time(12, 30);
    const QDate date(2026, 6, 15);
    VirtualPreviewScheduler scheduler;
    PreviewEngine engine(scheduler);
    engine.setInverse(choice.inverse);
    // Only a moving white item gets the one-bit colour mode, so a static item with white set is
    // painted in normal colour.
    engine.setColourBits(choice.white && !choice.isStatic ? 1 : 0);
    bool ended = false;
    engine.setPreviewRunning(true);
    // The handler marks the point where the whole-programme preview would move to the next item,
    // which ends the replay below.
    engine.setNextItemHandler([&] { ended = true; });
    const std::uint8_t size = choice.sizeCode;
    // A large item that stands still is drawn at the medium size code, while moving items keep
    // their size.
    const std::uint8_t standing = size == 0x40 ? 0x30 : size;
    switch (choice.kind) {
    case DateKind:
        // A date whose effect was changed to 1 is drawn static at the small size, whatever size
        // the choice holds.
        if (choice.cause == PreparedMovieCause::EffectChanged && choice.effect == 1)
            engine.drawDate(date, true, 0x20, 0, 3);
        else
            engine.drawDate(date, choice.isStatic, size, 0, 3);
        break;
    case HeureKind:
        if (choice.isStatic)
            engine.drawTime(time, 1, standing, 0, 3);
        else
            engine.drawTime(time, choice.effect, size, 0, 3);
        break;
    default:
        if (choice.isStatic)
            engine.startMovement(DrawTemperatureMatrix(25, standing), 1, standing, 0, 3);
        else
            engine.startMovement(DrawTemperatureMatrix(25, size), choice.effect, size, 0, 3);
        break;
    }
    // The first grid is taken straight after the start call, before any timer fires.
    QList<PreviewGrid> grids {engine.grid()};
    // The replay stops on the end handler, when the scheduler has nothing more to fire, or after
    // 5000 firings. Only a grid that differs from the last one kept is added, so timers that
    // repaint the same picture add no frame.
    for (int tick = 0; tick < 5000 && !ended && scheduler.fireNext(); ++tick)
        if (!(engine.grid() == grids.last()))
            grids.append(engine.grid());
    return grids;
}

// The numbers of a comma list.
QList<int> Numbers(const QString &text)
{
    // Empty parts are skipped. A part that is not a number becomes 0 through toInt.
    QList<int> numbers;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts))
        numbers.append(part.trimmed().toInt());
    return numbers;
}

} // namespace

// Each private slot is run by QTest. The _data slots fill a table that their namesake then runs
// once per row.
class TestMovies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void preparedMovies_data();
    void preparedMovies();
    void crossOutlines_data();
    void crossOutlines();
    void defaultCatalogueHasEveryMovie();
    void chooserFindsEveryMovie_data();
    void chooserFindsEveryMovie();
    void languageFormsShowTheirWord();
    void variantNumbersNameTheirAnimation_data();
    void variantNumbersNameTheirAnimation();
    void gifKeepsEveryFrameAcrossPartialFrames();
    void gifRefusesFramesItCannotWrite_data();
    void gifRefusesFramesItCannotWrite();
    void seedingAddsOnlyTheMoviesAFolderLacks();
    void everyMovieIsWithinWhatThePreviewDecodes();
};

// The limits that keep a hostile file from costing gigabytes must leave every movie we ship.
void TestMovies::everyMovieIsWithinWhatThePreviewDecodes()
{
    // Every GIF under the movie folder, at any depth, is decoded at both control sizes.
    QDirIterator files(MovieDir(), {QStringLiteral("*.gif")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        for (const QSize control : {QSize(192, 192), QSize(64, 64)}) {
            const DecodedMovie movie = DecodeMovieFile(path, control);
            QVERIFY2(
                movie.refusal == MovieRefusal::None && movie.frames,
                qPrintable(QStringLiteral("%1: refused (%2)").arg(path).arg(int(movie.refusal))));
        }
        ++count;
    }
    // Requiring more than 100 files keeps an empty or wrong folder from passing with nothing
    // checked.
    QVERIFY(count > 100);
}

void TestMovies::initTestCase()
{
    // Failing here stops every test, instead of each one failing on paths that do not resolve.
    if (MovieDir().isEmpty() || !QFileInfo(MovieDir()).isDir())
        QFAIL("TESSARO_MOVIE_DIR does not name the drawn movies");
}

void TestMovies::preparedMovies_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("isStatic");
    QTest::addColumn<bool>("inverse");
    QTest::addColumn<bool>("white");
    QTest::addColumn<PreparedMovieCause>("cause");
    QTest::addColumn<QString>("file");
    // When frames is non-zero, the decoded count must equal it, in addition to equalling the
    // engine's grid count.
    QTest::addColumn<int>("frames"); // 0: as many as the engine paints

    // Most rows reach their movie through the static switch; only the two date rows marked E reach
    // it through an effect change.
    const auto S = PreparedMovieCause::StaticSwitched;
    const auto E = PreparedMovieCause::EffectChanged;
    // clang-format off
    QTest::newRow("Heure small, effect 1: 12:30 standing")
        << HeureKind << 0x20 << 1 << false << false << false << S << "video/time/time-x/time-x-1.gif" << 1;
    QTest::newRow("Heure medium, blinking")
        << HeureKind << 0x30 << 2 << false << false << false << S << "video/time/time-z/time-z-2.gif" << 2;
    QTest::newRow("Heure small, scroll left")
        << HeureKind << 0x20 << 3 << false << false << false << S << "video/time/time-x/time-x-3.gif" << 0;
    QTest::newRow("Heure medium, closing")
        << HeureKind << 0x30 << 7 << false << false << false << S << "video/time/time-z/time-z-7.gif" << 0;
    QTest::newRow("Heure small, characters drop in")
        << HeureKind << 0x20 << 13 << false << false << false << S << "video/time/time-x/time-x-13.gif" << 0;
    QTest::newRow("Heure small, fade")
        << HeureKind << 0x20 << 16 << false << false << false << S << "video/time/time-x/time-x-16.gif" << 0;
    QTest::newRow("Heure medium, dissolve (code 18)")
        << HeureKind << 0x30 << 18 << false << false << false << S << "video/time/time-z/time-z-18.gif" << 0;
    QTest::newRow("Heure large slides whatever the effect")
        << HeureKind << 0x40 << 5 << false << false << false << S << "video/time/time-d/time-d.gif" << 0;
    QTest::newRow("Heure static small")
        << HeureKind << 0x20 << 1 << true << false << false << S << "video/time/time-x-s.gif" << 1;
    QTest::newRow("Heure static large stands in the medium font")
        << HeureKind << 0x40 << 1 << true << false << false << S << "video/time/time-z-s.gif" << 1;
    QTest::newRow("Temperature small, scroll right")
        << TemperatureKind << 0x20 << 4 << false << false << false << S << "video/temp/temp-x/temp-x with c-4.gif" << 0;
    QTest::newRow("Temperature medium inverse, diagonal")
        << TemperatureKind << 0x30 << 9 << false << true << false << S << "video/temp2/temp-z/temp-z with c-9.gif" << 0;
    QTest::newRow("Temperature medium white, curtain")
        << TemperatureKind << 0x30 << 12 << false << false << true << S << "video/white/temp/temp-z/temp-z with c-12.gif" << 0;
    QTest::newRow("Temperature small white inverse, unfold")
        << TemperatureKind << 0x20 << 15 << false << true << true << S << "video/white/temp2/temp-x/temp-x with c-15.gif" << 0;
    QTest::newRow("Temperature large white")
        << TemperatureKind << 0x40 << 3 << false << false << true << S << "video/white/temp/temp-d/time-d with c.gif" << 0;
    QTest::newRow("Temperature white fade")
        << TemperatureKind << 0x20 << 16 << false << false << true << S << "video/white/temp/temp-x/temp-x with c-16.gif" << 0;
    QTest::newRow("Temperature static: no white form")
        << TemperatureKind << 0x30 << 1 << true << false << true << S << "video/temp/temp-z-c-s.gif" << 1;
    QTest::newRow("Temperature static inverse large")
        << TemperatureKind << 0x40 << 1 << true << true << false << S << "video/temp2/temp-z-c-s.gif" << 1;
    QTest::newRow("Date effect changed to 1")
        << DateKind << 0x30 << 1 << true << false << false << E << "video/date/date-s.gif" << 1;
    QTest::newRow("Date effect changed to 3, large")
        << DateKind << 0x40 << 3 << false << false << false << E << "video/date/date-d.gif" << 0;
    QTest::newRow("Date static switched off, small")
        << DateKind << 0x20 << 3 << false << false << false << S << "video/date/date-x.gif" << 0;
    QTest::newRow("Date static, large")
        << DateKind << 0x40 << 1 << true << false << false << S << "video/date/date-z-s.gif" << 1;
    // clang-format on
}

void TestMovies::preparedMovies()
{
    QFETCH(int, kind);
    QFETCH(int, size);
    QFETCH(int, effect);
    QFETCH(bool, isStatic);
    QFETCH(bool, inverse);
    QFETCH(bool, white);
    QFETCH(PreparedMovieCause, cause);
    QFETCH(QString, file);
    QFETCH(int, frames);

    const PreparedMovieChoice choice {
        kind, static_cast<std::uint8_t>(size), effect, isStatic, inverse, white, cause};
    // The name the choice resolves to must be the expected file, before its content is compared.
    QCOMPARE(MovieClip::moviePath(PreparedMovieName(choice)), file);

    const QString path = QDir(MovieDir()).filePath(file);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    const QList<QImage> decoded = DecodeFile(path);
    const QList<PreviewGrid> engine = EngineGrids(choice);
    // A zero in the table skips this check, leaving the engine's grid count as the only measure.
    if (frames > 0)
        QCOMPARE(decoded.size(), frames);
    // The movie is the engine's cycle; a last grid equal to the first closes the loop and is not
    // repeated.
    const bool loopClosed = engine.size() > 1 && engine.last() == engine.first();
    // For example, grids A, B, C, A close the loop, so the movie must hold the three frames A, B,
    // C.
    QCOMPARE(decoded.size(), engine.size() - (loopClosed ? 1 : 0));
    // Frame f of the movie is compared with the engine's grid f, in order.
    for (qsizetype f = 0; f < decoded.size(); ++f) {
        const QString differs = FrameDiffers(decoded[f], engine[f]);
        QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(f).arg(differs)));
    }
}

void TestMovies::crossOutlines_data()
{
    QTest::addColumn<QString>("file");
    // A 64 x 64 movie still has a 4-pixel pitch, giving cells 0 to 15 in each direction.
    QTest::addColumn<QRgb>("outline"); // a cell of the outline
    QTest::addColumn<QRgb>("inside"); // a cell inside it
    // The CROSS2 rows swap the colours of the other two rows: unlit outline, lit inside.
    QTest::newRow("CROSS") << "video/CROSS/cross.gif" << PreviewGrid::Green << PreviewGrid::Unlit;
    QTest::newRow("CROSS_w") << "video/CROSS/cross_w.gif" << PreviewGrid::White
                             << PreviewGrid::Unlit;
    QTest::newRow("CROSS2") << "video/CROSS/cross2.gif" << PreviewGrid::Unlit << PreviewGrid::Green;
    QTest::newRow("CROSS2_w") << "video/CROSS/cross2_w.gif" << PreviewGrid::Unlit
                              << PreviewGrid::White;
}

void TestMovies::crossOutlines()
{
    QFETCH(QString, file);
    QFETCH(QRgb, outline);
    QFETCH(QRgb, inside);
    const QList<QImage> frames = DecodeFile(QDir(MovieDir()).filePath(file));
    // These outline movies must be one still frame of 64 x 64.
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames[0].size(), QSize(64, 64));
    QCOMPARE(CellOf(frames[0], 4, 0), outline); // top bar of the outline
    QCOMPARE(CellOf(frames[0], 0, 7), outline); // left side
    QCOMPARE(CellOf(frames[0], 7, 7), inside); // the middle
    QCOMPARE(CellOf(frames[0], 2, 2), inside); // outside the outline's corner
}

void TestMovies::defaultCatalogueHasEveryMovie()
{
    // The seed folder holds the shipped settings whose animation lists are read below.
    const QString seed = qEnvironmentVariable("TESSARO_SEED_DIR");
    QVERIFY(!seed.isEmpty());
    const IniFile settings = IniFile::load(ProgramFolder(seed).settingsFile());
    const QString lists = QStringLiteral("AnimationList");
    // The catalogue's numbers are the union of these comma lists, with no duplicates removed, so a
    // number may be checked more than once.
    QList<int> numbers = Numbers(settings.readString(lists, QStringLiteral("LDList")))
        + Numbers(settings.readString(lists, QStringLiteral("GBList")))
        + Numbers(settings.readString(lists, QStringLiteral("SpecilList")))
        + Numbers(settings.readString(QStringLiteral("GBAnimination"), QStringLiteral("GB")));
    // The section's first line is skipped. A later line counts only if it ends in '1', and its
    // number is taken between character 9 and the '='.
    for (const QString &line : settings.sectionLines(QStringLiteral("Animination")).mid(1))
        if (line.endsWith(u'1'))
            numbers.append(line.mid(9, line.indexOf(u'=') - 9).toInt());
    // At least 20 numbers shows the sections were found and read.
    QVERIFY(numbers.size() >= 20);
    const QList<int> language = Numbers(
        settings.readString(QStringLiteral("GBAnimination"), QStringLiteral("LanguageAni")));
    QVERIFY(!language.isEmpty());
    // ColorList is indexed from 1 by variant number below; an entry of 0 counts as absent.
    const QList<int> colours = Numbers(settings.readString(lists, QStringLiteral("ColorList")));

    const QDir movies(MovieDir());
    // A moving movie must have 8 to 40 frames of 192 x 192; a static movie must have exactly one.
    // The lambda returns an empty string on success and a message otherwise.
    const auto check = [&](const QString &file, bool isStatic) {
        const QList<QImage> frames = DecodeFile(movies.filePath(file));
        if (frames.isEmpty())
            return QStringLiteral("%1 is missing or does not decode").arg(file);
        if (frames.first().size() != QSize(192, 192))
            return QStringLiteral("%1 is not 192 x 192").arg(file);
        if (isStatic ? frames.size() != 1 : frames.size() < 8 || frames.size() > 40)
            return QStringLiteral("%1 has %2 frames").arg(file).arg(frames.size());
        return QString();
    };
    for (const int number : std::as_const(numbers)) {
        // Each listed number must have a cross animation defined in code, and not only a file.
        QVERIFY2(FindCrossAnimation(number), qPrintable(QString::number(number)));
        const bool hasLanguages = language.contains(number);
        // A language animation is one the crosses hold in one form per language.
        if (hasLanguages)
            QVERIFY(number == 6 || number == 11 || (number >= 17 && number <= 29));
        // Every number needs its file under both roots, moving and in Ani_Static, and a language
        // animation also needs one per language folder.
        for (const QString &root : {QStringLiteral("video"), QStringLiteral("video2G")}) {
            for (const bool isStatic : {false, true}) {
                const QString prefix
                    = root + (isStatic ? QStringLiteral("/Ani_Static/") : QStringLiteral("/"));
                QString problem = check(prefix + QStringLiteral("%1.gif").arg(number), isStatic);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
                if (!hasLanguages)
                    continue;
                for (const char *folder : {"English", "Belgium", "Italian"}) {
                    problem = check(QStringLiteral("%1/SAnimination/%2/%3%4.gif")
                                        .arg(root, QLatin1String(folder),
                                             isStatic ? QStringLiteral("S/") : QString())
                                        .arg(number),
                                    isStatic);
                    QVERIFY2(problem.isEmpty(), qPrintable(problem));
                }
            }
        }
        // The colourless form can be chosen in every language.
        for (int l = 0; l < 4; ++l) {
            // Language 0 keeps the plain number; other languages map to their variant numbers. For
            // example, number 17 in language 3 gives 3 + 51 + 35 = 89, and number 6 in language 1
            // gives 81.
            int variant = number;
            if (l > 0 && number == 6)
                variant = 80 + l;
            else if (l > 0 && number == 11)
                variant = 83 + l;
            else if (l > 0 && number >= 17 && number <= 29)
                variant = l + 3 * number + 35;
            // The bound check comes first, so a short list fails the check instead of indexing
            // past its end.
            QVERIFY2(variant <= colours.size() && colours[variant - 1] != 0,
                     qPrintable(QStringLiteral("no colourless entry for variant %1").arg(variant)));
        }
    }

    // The colourless form lights everything in one colour.
    const QList<QImage> colourless = DecodeFile(movies.filePath(QStringLiteral("video2G/1.gif")));
    // Only cells inside the cross are checked: none may be White. Cells outside the cross are
    // exempt.
    for (const QImage &frame : colourless)
        for (int row = 0; row < 48; ++row)
            for (int column = 0; column < 48; ++column)
                QVERIFY(CellOf(frame, column, row) != PreviewGrid::White
                        || PreviewGrid::isOutsideCross(column, row));
}

void TestMovies::chooserFindsEveryMovie_data()
{
    // One row per shipped language, each with a language column.
    testing::AddShippedLanguageRows();
}

// The catalogue the chooser lists, read from the shipped settings and language files, asks for
// movies by its own rule: each must be a file the build drew.
void TestMovies::chooserFindsEveryMovie()
{
    QFETCH(QString, language);
    const ProgramFolder seed(qEnvironmentVariable("TESSARO_SEED_DIR"));
    const IniFile settings = IniFile::load(seed.settingsFile());
    const LanguageFile names = LanguageFile::load(seed, language);
    const QDir movies(MovieDir());
    // Each model family is built into its own catalogue. Only FP passes true as the last argument.
    for (const ModelFamily family : {ModelFamily::FP, ModelFamily::GB, ModelFamily::HD}) {
        AnimationCatalogue catalogue;
        catalogue.GetAnimationList(settings, names, language, family, family == ModelFamily::FP);
        QVERIFY(catalogue.count() > 0);
        // Catalogue positions run from 1 to count().
        for (int position = 1; position <= catalogue.count(); ++position) {
            QVERIFY2(!catalogue.nameAt(position).isEmpty(),
                     qPrintable(QStringLiteral("no name at %1").arg(position)));
            for (const bool isStatic : {false, true}) {
                for (const QString &dirtext : {QStringLiteral("0"), QStringLiteral("1")}) {
                    QString movie = catalogue.previewMovie(isStatic, position, dirtext);
                    QVERIFY2(!movie.isEmpty(), qPrintable(QString::number(position)));
                    // The catalogue gives paths with backslashes and a .swf suffix. These are
                    // turned into relative .gif paths under the movie folder.
                    movie.replace(u'\\', u'/')
                        .replace(QStringLiteral(".swf"), QStringLiteral(".gif"));
                    QVERIFY2(movies.exists(movie), qPrintable(movie));
                }
            }
        }
    }
}

void TestMovies::languageFormsShowTheirWord()
{
    // The Italian "open" sign differs from the French one only in the band, where the word is.
    const QDir movies(MovieDir());
    // video/6.gif stands for the French form, and its Italian form lives under SAnimination.
    const QList<QImage> french = DecodeFile(movies.filePath(QStringLiteral("video/6.gif")));
    const QList<QImage> italian
        = DecodeFile(movies.filePath(QStringLiteral("video/SAnimination/Italian/6.gif")));
    QVERIFY(!french.isEmpty());
    // Only the first frame of each is compared, but the frame counts must agree.
    QCOMPARE(italian.size(), french.size());
    bool bandDiffers = false;
    for (int row = 0; row < 48; ++row)
        for (int column = 0; column < 48; ++column) {
            // Rows 16 to 31 are the band; any cell outside it must be the same in both forms.
            const bool band = row >= 16 && row < 32;
            const bool same = CellOf(french[0], column, row) == CellOf(italian[0], column, row);
            QVERIFY(band || same);
            bandDiffers = bandDiffers || !same;
        }
    // At least one band cell must differ, so two identical files do not pass.
    QVERIFY(bandDiffers);
    // The word is drawn from the 5 x 7 set: "APERTO" is six letters wide.
    const CrossAnimation *open = FindCrossAnimation(6);
    QVERIFY(open);
    // Word index 1 is the Italian form and index 0 is the French one.
    QCOMPARE(CrossAnimationWord(*open, 1), QStringLiteral("APERTO"));
    QCOMPARE(CrossAnimationWord(*open, 0), QStringLiteral("OUVERT"));
}

void TestMovies::variantNumbersNameTheirAnimation_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("language");
    // Each row runs the catalogue test's formula backwards. For example, 124 = 2 + 3 x 29 + 35
    // gives number 29 in language 2.
    QTest::newRow("plain") << 5 << 5 << 0;
    QTest::newRow("6 in Italian") << 81 << 6 << 1;
    QTest::newRow("11 in Dutch") << 86 << 11 << 3;
    QTest::newRow("17 in Dutch") << 89 << 17 << 3;
    QTest::newRow("18 in Italian") << 90 << 18 << 1;
    QTest::newRow("29 in English") << 124 << 29 << 2;
}

void TestMovies::variantNumbersNameTheirAnimation()
{
    QFETCH(int, variant);
    QFETCH(int, number);
    QFETCH(int, language);
    const AnimationVariant found = AnimationOfVariantNumber(variant);
    QCOMPARE(found.number, number);
    QCOMPARE(found.languageIndex, language);
}

void TestMovies::gifKeepsEveryFrameAcrossPartialFrames()
{
    // A cell lit, then another, then the first again: the later frames hold only what changed,
    // and a frame equal to the one before holds nothing new; the decoder must still see each.
    PreviewGrid a;
    // In the second grid the first cell goes dark and a new one lights. The repeated b and the
    // return to a test frames that add nothing new and frames that undo earlier changes.
    a.setCell(20, 20, PreviewGrid::Green);
    PreviewGrid b = a;
    b.setCell(30, 25, PreviewGrid::White);
    b.setCell(20, 20, PreviewGrid::Unlit);
    // The final empty grid checks that every lit cell can be cleared again.
    const QList<PreviewGrid> grids {a, b, b, a, PreviewGrid()};
    QList<GifFrame> frames;
    for (const PreviewGrid &grid : grids)
        frames.append({GridImage(grid), 40});
    QString error;
    QByteArray bytes = EncodeGif(frames, &error);
    QVERIFY2(!bytes.isEmpty(), qPrintable(error));
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const QList<QImage> decoded = DecodeFrames(&buffer);
    // Equal counts show that no repeated frame was merged or dropped.
    QCOMPARE(decoded.size(), grids.size());
    for (qsizetype f = 0; f < grids.size(); ++f)
        QVERIFY2(FrameDiffers(decoded[f], grids[f]).isEmpty(),
                 qPrintable(FrameDiffers(decoded[f], grids[f])));
}

void TestMovies::gifRefusesFramesItCannotWrite_data()
{
    QTest::addColumn<QList<GifFrame>>("frames");
    // Each row is a frame list the writer must refuse: an empty list, frames of two sizes, or too
    // many colours for one GIF palette.
    QTest::newRow("no frame") << QList<GifFrame> {};
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::black);
    QImage large(16, 8, QImage::Format_RGB32);
    large.fill(Qt::black);
    QTest::newRow("frames of two sizes") << QList<GifFrame> {{small, 10}, {large, 10}};
    QImage colourful(32, 32, QImage::Format_RGB32);
    // Red and green step by 8 over 32 values each, giving 1024 distinct colours.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            colourful.setPixel(x, y, qRgb(x * 8, y * 8, 7));
    QTest::newRow("more than 256 colours") << QList<GifFrame> {{colourful, 10}};
}

void TestMovies::gifRefusesFramesItCannotWrite()
{
    QFETCH(QList<GifFrame>, frames);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.gif"));
    QString error;
    QVERIFY(!WriteGif(path, frames, &error));
    QVERIFY(!error.isEmpty());
    // A refused write must give a message and leave no file, not even a partial one.
    QVERIFY(!QFileInfo::exists(path));
}

void TestMovies::seedingAddsOnlyTheMoviesAFolderLacks()
{
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    // Seeding from the settings folder and then from the movie folder fills an empty folder. Paths
    // use backslashes as the program's own paths do.
    QVERIFY(folder.seedFrom(qEnvironmentVariable("TESSARO_SEED_DIR")));
    QVERIFY(folder.seedFrom(MovieDir()));
    const QString heartbeat = folder.path(QStringLiteral("video\\1.gif"));
    const QString rain = folder.path(QStringLiteral("video\\3.gif"));
    QVERIFY(QFileInfo::exists(heartbeat));
    QVERIFY(QFileInfo::exists(
        folder.path(QStringLiteral("video2G\\SAnimination\\Belgium\\S\\18.gif"))));
    // The seeded folder must not contain a movies.list file.
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("movies.list"))));

    // The folder's own movie stays; a movie it lost comes back.
    {
        // The file is overwritten inside its own scope so it is closed and flushed before the
        // folder is seeded again.
        QFile own(heartbeat);
        QVERIFY(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
        own.write("our own heartbeat");
    }
    QVERIFY(QFile::remove(rain));
    // A second seeding must bring back the removed movie and leave the changed one as it is.
    QVERIFY(folder.seedFrom(MovieDir()));
    QFile own(heartbeat);
    QVERIFY(own.open(QIODevice::ReadOnly));
    QCOMPARE(own.readAll(), QByteArray("our own heartbeat"));
    // The restored file must decode, not just exist.
    QVERIFY(!DecodeFile(rain).isEmpty());
}

QTEST_MAIN(TestMovies)
#include "tst_movies.moc"
