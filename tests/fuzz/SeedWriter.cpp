// Writes the seed corpora of the fuzz targets from our own writers: programme tables as the save
// writes them (and the hostile variants of the programme tests), settings, language and registry
// files in the three encodings the readers take, snapshots, bitmaps, the JSON export, frames and
// replies, upgrade packages and the Config.ini of an animation.
// Usage: fuzz_seed_writer <corpus folder> <data folder of the sources>

#include "FuzzSupport.h"

#include "CrossState.h"
#include "PackageBuilder.h"
#include "ProgrammeJson.h"
#include "TinyGif.h"
#include "core/IniFile.h"
#include "core/PictureStore.h"
#include "core/ProgramFolder.h"
#include "core/TextEncoding.h"
#include "editor/AnmiConfigIniOptions.h"
#include "link/Frames.h"
#include "link/Upgrade.h"
#include "programme/Bitmaps.h"
#include "programme/ItemBuilder.h"
#include "programme/ProgrammeFile.h"
#include "programme/ProgrammeModel.h"
#include "programme/paradox/ParadoxTable.h"
#include "programme/rendering/TextBitmapFiles.h"
#include "schedules/SpecialPeriods.h"
#include "schedules/WeeklyHours.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

namespace {

// Set by main before any seed function runs.
QString g_corpus;

// Each target gets its own subfolder of the corpus; a write that fails aborts the run.
void seed(const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(g_corpus + u'/' + target);
    fuzz::WriteScratchFile(g_corpus + u'/' + target + u'/' + name, bytes);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Encodes as UTF-16 little-endian with the byte-order mark first.
QByteArray utf16WithBom(const QString &text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// qFatal ends the process, which is what makes the [[noreturn]] promise hold.
[[noreturn]] void fail(const QString &what)
{
    qFatal("%s", qPrintable(what));
}

// Programme tables: one item of each kind the chooser offers, a table of several, and the
// hostile variants (kinds out of range, picture names that leave the folder).
void programmeSeeds()
{
    QTemporaryDir dir;
    const ProgramFolder folder(dir.filePath(QStringLiteral("prog")));
    QString error;
    // The folder is seeded first and given a placeholder bitmap before any item is added to it.
    if (!folder.seedFrom(QString(), &error) || !WritePlaceholderBitmap(folder, &error))
        fail(error);
    WrittenFiles written;
    PictureStore pictures(folder, written);
    ProgrammeFileContext context;
    context.folder = folder;
    context.family = ModelFamily::HD;

    // Builds a fresh model for each call, with one item per entry. Each item uses animation index
    // 3 and the caption "Date". Any refusal ends the run instead of writing an incomplete corpus.
    const auto recordsOf = [&](const QList<ChooserEntry> &entries) {
        ProgrammeModel model;
        for (const ChooserEntry entry : entries) {
            AddItemRequest request;
            request.entry = entry;
            request.family = ModelFamily::HD;
            request.animationIndex = 3;
            request.entryCaption = QStringLiteral("Date");
            if (!AddItem(model, pictures, request).added)
                fail(QStringLiteral("cannot add an item"));
        }
        QList<paradox::Record> records;
        QString why;
        if (!BuildProgrammeRecords(model, ProgrammeKind::Normal, context, &records, nullptr, &why))
            fail(why);
        return records;
    };
    QList<std::pair<QString, QList<paradox::Record>>> tables;
    tables.append({QStringLiteral("texte"), recordsOf({ChooserEntry::Texte})});
    tables.append({QStringLiteral("animation"), recordsOf({ChooserEntry::Animation})});
    tables.append(
        {QStringLiteral("date-heure-temperature"),
         recordsOf({ChooserEntry::Date, ChooserEntry::Heure, ChooserEntry::Temperature})});
    // A table with no records at all.
    tables.append({QStringLiteral("empty"), {}});
    // These are column indexes into a record, used below to overwrite the field of a valid record.
    constexpr int Dirtext = 3;
    constexpr int Name = 10;
    const QList<std::pair<QString, QString>> hostileNames {
        {QStringLiteral("kind-negative"), QStringLiteral("-115")},
        {QStringLiteral("kind-beyond-byte"), QStringLiteral("397")},
        {QStringLiteral("kind-unknown"), QStringLiteral("200")},
    };
    // Each hostile kind replaces the Name field of a single valid Date record, so the rest of the
    // table stays well formed.
    for (const auto &[name, kind] : hostileNames) {
        QList<paradox::Record> records = recordsOf({ChooserEntry::Date});
        records[0][Name] = kind;
        tables.append({name, records});
    }
    const QList<std::pair<QString, QString>> hostilePaths {
        {QStringLiteral("dirtext-absolute"), QStringLiteral("/tmp/victim.bmp")},
        {QStringLiteral("dirtext-windows"), QStringLiteral("C:\\Tessaro\\tiaoping.ini")},
        {QStringLiteral("dirtext-climbs"), QStringLiteral("..\\..\\victim.bmp")},
        {QStringLiteral("dirtext-control"), QStringLiteral("a\nb.bmp")},
    };
    // Each hostile path replaces the Dirtext field of a single valid Texte record.
    for (const auto &[name, dirtext] : hostilePaths) {
        QList<paradox::Record> records = recordsOf({ChooserEntry::Texte});
        records[0][Dirtext] = dirtext;
        tables.append({name, records});
    }

    for (const auto &[name, records] : tables) {
        paradox::TableFiles files;
        if (!paradox::BuildTable(QStringLiteral("seed"), ProgrammeFields(), records, &files,
                                 &error))
            fail(error);
        // The same joined input seeds both paradox_table and programme_load.
        const QByteArray joined = fuzz::JoinInput(files.db, files.mb);
        seed(QStringLiteral("paradox_table"), name, joined);
        seed(QStringLiteral("programme_load"), name, joined);
        paradox::Table table;
        // The table is parsed back from its files, with no blob file when mb is empty, to make the
        // JSON seed.
        if (!paradox::ParseTable(files.db, files.mb.isEmpty() ? nullptr : &files.mb, &table,
                                 &error))
            fail(error);
        // A table that cannot be exported simply gets no JSON seed.
        if (const auto json = crossctl::ProgrammeToJson(table, true, &error))
            seed(QStringLiteral("programme_json"), name + QStringLiteral(".json"),
                 QJsonDocument(*json).toJson(QJsonDocument::Compact));
    }
    // A table that is not a programme file: other field types, no blob file.
    const QList<paradox::Field> fields {{QStringLiteral("Name"), paradox::FieldType::Alpha, 12},
                                        {QStringLiteral("Count"), paradox::FieldType::Long, 4},
                                        {QStringLiteral("On"), paradox::FieldType::Logical, 1}};
    paradox::TableFiles files;
    // Two rows: one with a non-ASCII text, a negative number and true, and one in which every
    // field is empty.
    if (!paradox::BuildTable(QStringLiteral("other"), fields,
                             {{QStringLiteral("Température"), std::int32_t(-7), true},
                              {std::monostate(), std::monostate(), std::monostate()}},
                             &files, &error))
        fail(error);
    seed(QStringLiteral("paradox_table"), QStringLiteral("other-table"),
         fuzz::JoinInput(files.db, files.mb));
}

// INI files in UTF-8 (as we write them), Windows-1252 (older installations) and UTF-16 with
// its byte-order mark.
void iniSeeds(const QString &target, const QString &name, const QString &text)
{
    // One text, three seeds: UTF-8, Windows-1252, and UTF-16 with a BOM.
    seed(target, name + QStringLiteral("-utf8.ini"), text.toUtf8());
    seed(target, name + QStringLiteral("-1252.ini"), EncodeWindows1252(text));
    seed(target, name + QStringLiteral("-utf16.ini"), utf16WithBom(text));
}

void iniFileSeeds(const QString &dataDir)
{
    QTemporaryDir dir;
    const QString settingsText = DecodeUtf8OrWindows1252(readAll(dataDir + "/tiaoping.ini"));
    // The shipped settings, and settings as the windows write them.
    IniFile settings(dir.filePath(QStringLiteral("tiaoping.ini")));
    // The weekly hours are read and written back, so the settings hold them as the windows write
    // them.
    WriteWeeklyHours(settings, ReadWeeklyHours(settings));
    // A fixed date keeps the seeds the same from one run to the next.
    SpecialPeriods periods = SpecialPeriods::windowDefaults(QDate(2026, 12, 13));
    WriteSpecialPeriods(settings, periods);
    settings.writeString(QStringLiteral("system"), QStringLiteral("language"),
                         QStringLiteral("FRANCAIS"));
    settings.writeString(QStringLiteral("mainled"), QStringLiteral("master"),
                         QStringLiteral("LD010-0006"));
    iniSeeds(QStringLiteral("settings_file"), QStringLiteral("shipped"), settingsText);
    iniSeeds(QStringLiteral("settings_file"), QStringLiteral("written"),
             QString::fromUtf8(settings.serialize()));

    // The head of a shipped language file: every section, a few keys each.
    const QStringList lines
        = DecodeUtf8OrWindows1252(readAll(dataDir + "/language/FRANCAIS.ini")).split(u'\n');
    QStringList head;
    int inSection = 0;
    // inSection restarts at each header. Each section therefore keeps its header plus the next 11
    // lines, and the lines before the first header are capped at 12 too.
    for (const QString &line : lines) {
        if (line.startsWith(u'['))
            inSection = 0;
        if (inSection++ < 12)
            head.append(line);
    }
    iniSeeds(QStringLiteral("language_file"), QStringLiteral("francais"), head.join(u'\n'));

    IniFile registry(dir.filePath(QStringLiteral("LD010-0006.ini")));
    registry.writeInt(QStringLiteral("system"), QStringLiteral("check"), 1);
    registry.writeBool(QStringLiteral("system"), QStringLiteral("using"), true);
    iniSeeds(QStringLiteral("registry_file"), QStringLiteral("paired"),
             QString::fromUtf8(registry.serialize()));

    TAnmiConfigIniOptions options;
    // A caption with non-ASCII characters, so the three encodings of the file differ.
    options.CountryFRANCAIS = QStringLiteral("Cœur battant");
    IniFile config(dir.filePath(QStringLiteral("Config.ini")));
    options.SaveSettings(&config);
    iniSeeds(QStringLiteral("animation_config"), QStringLiteral("config"),
             QString::fromUtf8(config.serialize()));
}

void snapshotSeeds()
{
    WeeklyHours hours = ReadWeeklyHours(IniFile(QStringLiteral("none")));
    seed(QStringLiteral("schedule_snapshot"), QStringLiteral("weekly"),
         EncodeWindows1252(WorkingHoursSnapshot(hours)));
    SpecialPeriods periods = SpecialPeriods::windowDefaults(QDate(2026, 12, 13));
    // One period is disabled, so the snapshot also covers the disabled state.
    periods.disabled[1] = true;
    seed(QStringLiteral("schedule_snapshot"), QStringLiteral("special"),
         EncodeWindows1252(SpecialPeriodsSnapshot(periods)));
}

void bitmapSeeds()
{
    seed(QStringLiteral("bitmap"), QStringLiteral("black-4bit.bmp"), BlackBitmapFile(24, 16));
    QImage image(48, 16, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Sets the pixels (3i, i) for i from 0 to 15, a stepped line in red ending at x = 45.
    for (int i = 0; i < 16; ++i)
        image.setPixel(i * 3, i, qRgb(255, 0, 0));
    seed(QStringLiteral("bitmap"), QStringLiteral("text-4bit.bmp"), EncodeTextBitmap(image));
}

void linkSeeds()
{
    const QString cross = QStringLiteral("LD010-0006");
    const QByteArray address = crosssim::TransferAddress(cross);
    // First byte: 0 plain, 1 echo, 2 transfer (command = byte >> 2), 3 version query; 0x80 poll.
    seed(QStringLiteral("link_replies"), QStringLiteral("plain-ack"), QByteArray("\x00\xAA", 2));
    seed(QStringLiteral("link_replies"), QStringLiteral("plain-ack-poll"),
         QByteArray("\x80\xAA", 2));
    seed(QStringLiteral("link_replies"), QStringLiteral("echo-ack"), QByteArray("\x01\x02", 2));
    // 0x38 << 2 is 0xE0, and OR-ing in 2 gives 0xE2; shifting right by 2 gives 0x38 back, and the
    // low bits 2 mark a transfer.
    seed(QStringLiteral("link_replies"), QStringLiteral("transfer-ok"),
         QByteArray(1, char(2 | (0x38 << 2)))
             + crosssim::TransferStatusReply(address, TransferCommand::FirmwareBlock, 0));
    seed(QStringLiteral("link_replies"), QStringLiteral("version"),
         QByteArray(1, char(3))
             + crosssim::VersionReply(address, QByteArray("\x14\x07\x11\x05", 4)));

    // Frames as the link writes them, each behind the piece size of the line (0: at once).
    const auto frame = [](quint8 command, const ByteString &payload) {
        return BuildCommandFrame(
            BuildCommandPayload(QStringLiteral("LD010-0006"), command, payload));
    };
    const QDateTime clock(QDate(2026, 12, 13), QTime(8, 30, 15));
    seed(QStringLiteral("frame_decoder"), QStringLiteral("clock"),
         QByteArray(1, '\0') + frame(Command::Clock, BuildClockPayload(clock)));
    // An empty address makes the clock frame a broadcast.
    seed(
        QStringLiteral("frame_decoder"), QStringLiteral("clock-broadcast"),
        QByteArray(1, char(3))
            + BuildCommandFrame(BuildCommandPayload({}, Command::Clock, BuildClockPayload(clock))));
    seed(QStringLiteral("frame_decoder"), QStringLiteral("brightness-then-start"),
         QByteArray(1, char(7)) + frame(Command::BrightnessNormal, ByteString("2\xFF\x27", 3))
             + ByteString(StartDisplayText));
    seed(QStringLiteral("frame_decoder"), QStringLiteral("version-query"),
         QByteArray(1, '\0')
             + BuildTransferFrame(TransferAddress(cross), TransferCommand::VersionQuery, {}));
    seed(QStringLiteral("frame_decoder"), QStringLiteral("firmware-begin"),
         QByteArray(1, char(5))
             + BuildTransferFrame(TransferAddress(cross), TransferCommand::BeginFirmware,
                                  ByteString("\x00\x00\x04\x00\x7E\x7D", 6)));
}

void packageSeeds()
{
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const testing::PackageBuilder &builder) {
        const QString path = dir.filePath(name);
        QString error;
        if (!builder.write(path, &error))
            fail(error);
        seed(QStringLiteral("upgrade_package"), name, readAll(path));
    };
    // One well-formed package: a folder, an LD0 image, and animation 12 with its Config.ini.
    testing::PackageBuilder honest;
    honest.addFolder(QStringLiteral("bin"));
    honest.addFile(QStringLiteral("bin/LD0.bin"), testing::FirmwareImage(64, "140801.2"));
    honest.addFile(QStringLiteral("anmi/12/Config.ini"),
                   "[setting]\nStaticFrame=3\nMirrorID=126\n");
    honest.addFile(QStringLiteral("anmi/12/12.bin"), testing::AnimationData(64, 12));
    write(QStringLiteral("honest.cross"), honest);
    testing::PackageBuilder climbs;
    // An entry whose path leads out of the unpack folder.
    climbs.addFile(QStringLiteral("../outside.bin"), "x");
    write(QStringLiteral("climbs.cross"), climbs);
    testing::PackageBuilder link;
    // An entry that is a symbolic link to a path outside the package.
    link.addSymlink(QStringLiteral("bin/LD0.bin"), QStringLiteral("/etc/passwd"));
    write(QStringLiteral("symlink.cross"), link);
}

// Movies: a small cross movie, and the two hostile ones kept as replay cases: a GIF whose header
// declares 2048 x 2048 with 300 one-pixel frames (every frame decodes to 16 MB), and one of 4,000
// frames.
void movieSeeds()
{
    testing::TinyGif cross(48, 48);
    // Four frames with palette indices 0, 1, 2 and 1.
    for (std::uint8_t index : {0, 1, 2, 1})
        cross.addPlainFrame(index);
    seed(QStringLiteral("movie"), QStringLiteral("cross-4-frames.gif"), cross.bytes());
    testing::TinyGif screen(1, 1, 2048, 2048);
    for (int i = 0; i < 300; ++i)
        screen.addPlainFrame(std::uint8_t(1 + i % 3));
    seed(QStringLiteral("movie"), QStringLiteral("oom-screen-2048-300-pixel-frames.gif"),
         screen.bytes());
    testing::TinyGif many(1, 1);
    for (int i = 0; i < 4000; ++i)
        many.addPlainFrame(std::uint8_t(i % 4), 1);
    seed(QStringLiteral("movie"), QStringLiteral("oom-4000-frames.gif"), many.bytes());
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication is built, because the platform is chosen during construction;
    // this lets the writer run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The application is built before the check, so a wrong count still returns 2 after it.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seed_writer <corpus folder> <data folder>\n");
        return 2;
    }
    g_corpus = QFile::decodeName(argv[1]);
    const QString dataDir = QFile::decodeName(argv[2]);
    // Each seed function writes its own targets' folders, so the order of these calls does not
    // change the output.
    programmeSeeds();
    iniFileSeeds(dataDir);
    snapshotSeeds();
    bitmapSeeds();
    linkSeeds();
    packageSeeds();
    movieSeeds();
    return 0;
}
