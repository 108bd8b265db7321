#include "core/IniFile.h"
#include "editor/AnmiConfigIniOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void animationConfigReads_data();
    void animationConfigReads();
    void animationConfigRoundTripKeepsOtherKeys();
    void animationConfigRefusesDamagedFile();
};

void TestCatalogue::animationConfigReads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("staticFrame");
    QTest::addColumn<int>("mirror");
    QTest::addColumn<QString>("dutch");

    QTest::newRow("missing keys give the defaults")
        << QByteArray("[other]\nx=1\n") << 3 << 126 << QStringLiteral("Animation 126");
    QTest::newRow("keys compare without case")
        << QByteArray("[SETTING]\nstaticframe=7\nMIRRORID=45\n[country]\nnederlands=Hart\n") << 7
        << 45 << QStringLiteral("Hart");
    QTest::newRow("a value that is no number keeps the default")
        << QByteArray("[setting]\nStaticFrame=abc\nMirrorID=\n") << 3 << 126
        << QStringLiteral("Animation 126");
    QTest::newRow("Windows-1252 names")
        << QByteArray("[setting]\r\nStaticFrame=0\r\nMirrorID=130\r\n[Country]\r\nNEDERLANDS="
                      "Caf\xe9\r\n")
        << 0 << 130 << QStringLiteral("Caf\u00e9");
}

void TestCatalogue::animationConfigReads()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("130/Config.ini"));
    writeAll(path, text);
    TAnmiConfigIniOptions options;
    options.settingMirrorID = 1; // a load replaces what the record held
    QVERIFY(options.LoadFromFile(path));
    QTEST(options.settingStaticFrame, "staticFrame");
    QTEST(options.settingMirrorID, "mirror");
    QTEST(options.CountryNEDERLANDS, "dutch");
}

void TestCatalogue::animationConfigRoundTripKeepsOtherKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    writeAll(path, "; made by the packager\n[setting]\nStaticFrame=9\nFrames=40\n");
    TAnmiConfigIniOptions options;
    QVERIFY(options.LoadFromFile(path));
    QCOMPARE(options.settingStaticFrame, 9);
    options.settingMirrorID = 131;
    options.CountryITALIANO = QStringLiteral("Croce verde");
    QVERIFY(options.SaveToFile(path));

    const QByteArray written = readAll(path);
    QVERIFY(written.contains("; made by the packager"));
    QVERIFY(written.contains("Frames=40"));
    TAnmiConfigIniOptions again;
    QVERIFY(again.LoadFromFile(path));
    QCOMPARE(again, options);

    // Without a file, the record neither reads nor writes anything.
    TAnmiConfigIniOptions untouched;
    untouched.LoadSettings(nullptr);
    untouched.SaveSettings(nullptr);
    QCOMPARE(untouched, TAnmiConfigIniOptions());

    // A missing file is written new.
    const QString fresh = dir.filePath(QStringLiteral("new/Config.ini"));
    QDir().mkpath(QFileInfo(fresh).absolutePath());
    QVERIFY(options.SaveToFile(fresh));
    QVERIFY(again.LoadFromFile(fresh));
    QCOMPARE(again, options);
}

void TestCatalogue::animationConfigRefusesDamagedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    QByteArray binary("[setting]\nMirrorID=140\n");
    binary.append(QByteArray(64, '\0'));
    writeAll(path, binary);

    TAnmiConfigIniOptions options;
    options.settingMirrorID = 7;
    QString error;
    QVERIFY(!options.LoadFromFile(path, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(options, TAnmiConfigIniOptions());

    error.clear();
    QVERIFY(!options.SaveToFile(path, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(path), binary);
}

QTEST_APPLESS_MAIN(TestCatalogue)

#include "tst_catalogue.moc"
