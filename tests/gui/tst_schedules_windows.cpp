/*
 * Drives the opening-hours window and the special-periods window through Qt Test the way a user
 * does: typing, keyboard pick lists, mouse clicks on boxes and buttons, and the date editors' own
 * signals. Before each slot, init creates a fresh temporary folder. A slot may seed the settings
 * file, then builds a Schedules on it and hands the window the model that Schedules exposes. Tests
 * then compare widgets, the model's stored values, the snapshots, the payloads left after Valider
 * and the settings file on disk. The helpers above the class open pick lists, type entries, find a
 * visible message box, write raw settings bytes and flatten Monday's eight fields into one string.
 */
#include "core/IniFile.h"
#include "core/SchedulePayloads.h"
#include "schedules/OpeningHours.h"
#include "ui/schedules/OpeningHoursWindow.h"
#include "ui/schedules/SpecialPeriodsWindow.h"
#include "ui/schedules/TimeField.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

// Opens the field's pick list from the keyboard; picks `entry` ("10:30") under its hour when
// given. Returns the hours the list offers.
QStringList pick(TimeField *field, const QString &entry = QString())
{
    // Alt+Down is the key that opens the field's pick list. Focus is set first so the key event
    // reaches the field.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    // The list of hours; the stored hour's minutes may already be open beside it.
    auto *menu = field->findChild<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    // No visible list gives an empty result, so a caller comparing against hourEntries fails
    // cleanly instead of dereferencing null.
    if (!menu || !menu->isVisible())
        return {};
    QStringList hours;
    QAction *chosen = nullptr;
    for (QAction *hour : menu->actions()) {
        hours << hour->text();
        // Only an hour action that has a submenu and whose text matches the entry's first two
        // characters is searched. For "19:30" that is "19", and inside it the minute action whose
        // text is the whole "19:30" is chosen.
        if (hour->menu() && hour->text() == entry.left(2))
            for (QAction *minute : hour->menu()->actions())
                if (minute->text() == entry)
                    chosen = minute;
    }
    // The list is closed before the chosen minute is triggered, so the field handles the choice
    // with no menu left open.
    menu->close();
    if (chosen)
        chosen->trigger();
    // The hour texts come back even when no entry matched, so tests can check the offered hours
    // separately from the pick.
    return hours;
}

// Types into the field as a user does and presses Enter.
void type(TimeField *field, const QString &text)
{
    field->setFocus();
    // Clearing first makes the keystrokes replace the shown time instead of adding to it. An empty
    // text still ends with Enter, which is how an empty entry gets submitted.
    field->clear();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

QMessageBox *openMessageBox(QWidget *parent)
{
    // findChildren searches recursively, so a box is found only if it was created under this
    // window. The first visible one is returned.
    const auto boxes = parent->findChildren<QMessageBox *>();
    for (QMessageBox *box : boxes)
        if (box->isVisible())
            return box;
    return nullptr;
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY returns only from this helper on failure; the calling test carries on with the
    // failure recorded.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writing raw bytes bypasses IniFile, so tests control the exact text, including malformed
    // values.
    file.write(bytes);
}

QStringList hourEntries()
{
    QStringList hours;
    // Builds "00" through "23", the 24 texts the pick list shows for its hours.
    for (int hour = 0; hour <= 23; ++hour)
        hours << QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
    return hours;
}

QString mondayTimes(const WeeklyHours &hours)
{
    QString text;
    // Walks Monday's eight fields in DayField order. For the defaults this reads
    // "0900170009001700": hour then minute, opening then closing, morning then afternoon.
    for (int kind = 0; kind < 8; ++kind)
        text += hours.field(1, DayField(kind));
    return text;
}

} // namespace

// Each slot builds its windows on the stack, so every window and model is destroyed when the slot
// returns.
class TestScheduleWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void timeFormControls();
    void timeFormTypingAndPicking();
    void timeFormRefusesVisibly();
    void timeFormToggles();
    void timeFormValidate();
    void timeFormCloseWithoutValidateCancels();
    void timeFormHelp();
    void timeFormWriteini();

    void newTimeControls();
    void newTimeLoadsTodayAndPicks();
    void newTimeDateChoiceKeepsOrder();
    void newTimeBadStoredDate();
    void newTimeValidateAndRestore();

private:
    // Replaced by init before every slot. The previous QTemporaryDir is destroyed and its folder
    // removed, so each test starts with no settings file.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only a path. The file exists only once a test writes it or a window saves.
    QString m_settings;
};

void TestScheduleWindows::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = m_dir->filePath(QStringLiteral("tiaoping.ini"));
}

void TestScheduleWindows::timeFormControls()
{
    Schedules schedules(m_settings);
    OpeningHoursWindow form(schedules.openingHours());
    QCOMPARE(form.objectName(), QStringLiteral("timeForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Heures d'ouverture"));
    // Buttons and boxes are looked up by object name, so the tests treat those names as part of
    // the window's contract.
    auto *valider = form.findChild<QPushButton *>(QStringLiteral("Button9"));
    QVERIFY(valider);
    QCOMPARE(valider->text(), QStringLiteral("Valider"));
    auto *help = form.findChild<QPushButton *>(QStringLiteral("btn1"));
    QVERIFY(help);
    QCOMPARE(help->text(), QStringLiteral("?"));
    QCOMPARE(help->toolTip(), QStringLiteral("JOUR DE FERMETURE ?"));
    auto *chk1 = form.findChild<QCheckBox *>(QStringLiteral("chk1"));
    QVERIFY(chk1);
    QCOMPARE(chk1->text(), QStringLiteral("JE SOUHAITE QUE MA CROIX S'ETEIGNE A"));
    // One field per time, named after its hour; its minute shares it.
    QCOMPARE(form.findChildren<TimeField *>().size(), 30);
    // Each of the 56 edit numbers maps to a day and a kind. Rounding the kind down to even turns a
    // minute into its hour (kind 3 becomes 2), so an hour and its minute resolve to one field
    // named after the hour's edit. Seven days of four times, plus the switch-off and switch-on
    // fields, make the 30 fields counted above.
    for (int n = 1; n <= 56; ++n) {
        const auto [day, kind] = WeeklyHours::FieldOfEdit(n);
        QCOMPARE(form.edit(n)->objectName(),
                 QStringLiteral("Edit%1").arg(
                     WeeklyHours::EditNumber(day, DayField(int(kind) / 2 * 2))));
    }
    for (int d = 1; d <= 7; ++d)
        QVERIFY(form.findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(d)));
    QCOMPARE(form.switchOffField()->objectName(), QStringLiteral("edt1"));
    QCOMPARE(form.switchOnField()->objectName(), QStringLiteral("rzdt1"));
    // Each field says which time it is, from the captions it sits under.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.dayField(1, DaySlot::Opens1)->accessibleName(),
             QStringLiteral("LUNDI, MATIN, Ouvre"));
    QCOMPARE(form.dayField(7, DaySlot::Closes2)->accessibleName(),
             QStringLiteral("DIMANCHE, APRÈS-MIDI, Ferme"));
    QCOMPARE(form.switchOnField()->accessibleName(), QStringLiteral("ET SE RALLUME A"));
    // The column captions must exist as labels, since the accessible names above are built from
    // them.
    for (const char *header :
         {"lblMorning", "lblAfternoon", "lblOpens1", "lblCloses1", "lblOpens2", "lblCloses2"})
        QVERIFY(form.findChild<QLabel *>(QLatin1String(header)));
}

void TestScheduleWindows::timeFormTypingAndPicking()
{
    // Only some keys are seeded; the rest fall back to defaults, so Monday opens at 09:30 from
    // startm1.1 alone. NormalCheck=1 ticks chk1, which leaves the switch fields editable for the
    // typing further down.
    writeAll(m_settings,
             "[time]\nstartm1.1=30\nendh1.1=12\nstarth1.2=14\nendh1.2=18\n"
             "NormalCheck=1\n");
    Schedules schedules(m_settings);
    OpeningHoursWindow form(schedules.openingHours());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TimeField *opens = form.dayField(1, DaySlot::Opens1);
    TimeField *closes = form.dayField(1, DaySlot::Closes1);
    QCOMPARE(opens->text(), QStringLiteral("09:30"));

    // Four digits with no separator are read as hours and minutes and go into the model at once,
    // with no Valider.
    type(opens, QStringLiteral("0945"));
    QCOMPARE(opens->text(), QStringLiteral("09:45"));
    QCOMPARE(mondayTimes(schedules.openingHours().hours()), QStringLiteral("0945120014001800"));
    type(closes, QStringLiteral("12:30"));
    // The arrows step five minutes, the page keys an hour.
    QTest::keyClick(closes, Qt::Key_Up);
    QCOMPARE(closes->text(), QStringLiteral("12:35"));
    // PageDown from 12:35 gives 11:35. That is still after the 09:45 opening, so it is accepted
    // and stored, as the next compare shows.
    QTest::keyClick(closes, Qt::Key_PageDown);
    QCOMPARE(closes->text(), QStringLiteral("11:35"));
    QCOMPARE(mondayTimes(schedules.openingHours().hours()), QStringLiteral("0945113514001800"));

    // The pick list offers the hours, each with its minutes by fives.
    TimeField *closes2 = form.dayField(1, DaySlot::Closes2);
    QCOMPARE(pick(closes2, QStringLiteral("19:30")), hourEntries());
    QCOMPARE(closes2->text(), QStringLiteral("19:30"));
    // The switch-off follows the latest closing of the week; the switch-on stays before it.
    QCOMPARE(form.switchOffField()->text(), QStringLiteral("19:30"));
    // "21h" is accepted as 21:00. The concatenation below checks both switch fields in a single
    // compare.
    type(form.switchOffField(), QStringLiteral("21h"));
    type(form.switchOnField(), QStringLiteral("7:15"));
    QCOMPARE(form.switchOffField()->text() + form.switchOnField()->text(),
             QStringLiteral("21:0007:15"));

    // Tab goes through the day in reading order, then to its non-stop box.
    closes2->setFocus();
    // Tab from the afternoon closing, the last time of the day, goes to the day's non-stop box.
    QTest::keyClick(closes2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.nonStopBox(1));
    QTest::keyClick(form.nonStopBox(1), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.dayField(2, DaySlot::Opens1));
}

void TestScheduleWindows::timeFormRefusesVisibly()
{
    // No seed, so every day starts from the window defaults of 09:00 to 17:00.
    Schedules schedules(m_settings);
    OpeningHoursWindow form(schedules.openingHours());
    QSignalSpy validated(&form, &OpeningHoursWindow::validated);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *error = form.findChild<QLabel *>(QStringLiteral("lblEntryError"));
    QVERIFY(error);
    // Snapshot of the model before the refused entries; each refusal below must leave the model
    // equal to it.
    const WeeklyHours before = schedules.openingHours().hours();
    TimeField *opens = form.dayField(1, DaySlot::Opens1);

    // "09" typed over a selected field is nine o'clock, not midnight.
    type(opens, QStringLiteral("09"));
    QCOMPARE(opens->text(), QStringLiteral("09:00"));
    // Each of these entries is refused. Its text stays as typed, and the shared error label and
    // the field's accessible description carry the same message.
    for (const QString &typed :
         {QStringLiteral("9:32"), QStringLiteral("25:00"), QStringLiteral("abc"), QString()}) {
        type(opens, typed);
        QVERIFY2(opens->isRefused(), qPrintable(typed));
        QCOMPARE(opens->text(), typed); // kept, to be put right
        QVERIFY(!error->text().isEmpty());
        QCOMPARE(opens->accessibleDescription(), error->text());
        QVERIFY(schedules.openingHours().hours() == before);
    }
    // A closing before the opening is refused too.
    TimeField *closes = form.dayField(1, DaySlot::Closes1);
    // 8:00 is before Monday's stored 09:00 opening; the refused text left in the opens field never
    // reached the model.
    type(closes, QStringLiteral("8:00"));
    QVERIFY(closes->isRefused());
    QVERIFY(schedules.openingHours().hours() == before);

    // "Valider" does not send what the screen does not show.
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button9")), Qt::LeftButton);
    QCOMPARE(validated.size(), 0);
    QVERIFY(form.isVisible());
    QVERIFY(form.payloads().hours.isEmpty());
    // Escape puts back the stored time; a time taken clears the refusal.
    closes->setFocus();
    // Escape replaces the refused text with the model's 17:00.
    QTest::keyClick(closes, Qt::Key_Escape);
    QCOMPARE(closes->text(), QStringLiteral("17:00"));
    QVERIFY(form.isVisible());
    // A valid opening clears its own refusal. With the closing back at 17:00 nothing is refused
    // anywhere, so the error label is emptied.
    type(opens, QStringLiteral("8:30"));
    QVERIFY(!opens->isRefused());
    QVERIFY(!closes->isRefused());
    QVERIFY(error->text().isEmpty());
    QCOMPARE(mondayTimes(schedules.openingHours().hours()), QStringLiteral("0830170009001700"));
}

void TestScheduleWindows::timeFormToggles()
{
    // non-stop2=1 marks Tuesday, day 2, as non-stop when the window loads.
    writeAll(m_settings, "[time]\nnon-stop2=1\n");
    Schedules schedules(m_settings);
    OpeningHoursWindow form(schedules.openingHours());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.nonStopBox(2)->isChecked());
    // All eight edits of a non-stop day are disabled; Monday's stay enabled.
    for (int kind = 0; kind < 8; ++kind) {
        QVERIFY(!form.edit(WeeklyHours::EditNumber(2, DayField(kind)))->isEnabled());
        QVERIFY(form.edit(WeeklyHours::EditNumber(1, DayField(kind)))->isEnabled());
    }
    // Clicking unticks Tuesday and re-enables its edits. Ticking Friday disables its edits and is
    // stored in nonStop[4], the day number minus one.
    QTest::mouseClick(form.nonStopBox(2), Qt::LeftButton);
    QVERIFY(form.edit(WeeklyHours::EditNumber(2, DayField::EndMinute2))->isEnabled());
    QTest::mouseClick(form.nonStopBox(5), Qt::LeftButton);
    QVERIFY(!form.edit(WeeklyHours::EditNumber(5, DayField::StartHour1))->isEnabled());
    QVERIFY(schedules.openingHours().hours().nonStop[4]);

    auto *chk1 = form.findChild<QCheckBox *>(QStringLiteral("chk1"));
    // The switch fields follow chk1, which starts unticked because the seed has no NormalCheck.
    QVERIFY(!form.switchOffField()->isEnabled());
    QTest::mouseClick(chk1, Qt::LeftButton);
    QVERIFY(form.switchOffField()->isEnabled());
    QVERIFY(form.switchOnField()->isEnabled());
    QVERIFY(schedules.openingHours().hours().NormalCheck);
}

void TestScheduleWindows::timeFormValidate()
{
    Schedules schedules(m_settings);
    OpeningHoursWindow form(schedules.openingHours());
    QSignalSpy validated(&form, &OpeningHoursWindow::validated);
    QSignalSpy cancelled(&form, &OpeningHoursWindow::sendCancelled);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Ticking Sunday's non-stop box is the only change before Valider.
    QTest::mouseClick(form.nonStopBox(7), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button9")), Qt::LeftButton);

    QCOMPARE(validated.size(), 1);
    QCOMPARE(cancelled.size(), 0);
    QVERIFY(!form.isVisible());
    // The window defaults go out unchanged.
    QCOMPARE(form.payloads().hours,
             QByteArray("0900170009001700").repeated(6) + QByteArray("0000235923590000"));
    // With chk1 unticked, both switch payloads read 2400.
    QCOMPARE(form.payloads().switchOff, QByteArray("2400"));
    QCOMPARE(form.payloads().switchOn, QByteArray("2400"));
    // The 56 two-character edits fill positions 0 to 111 of the snapshot text, so the eight
    // characters from 112 hold the flags; the seventh is Sunday's.
    QCOMPARE(schedules.snapshots().lastWorkingHours.mid(112, 8), QStringLiteral("00000010"));
    QCOMPARE(
        IniFile::load(m_settings).readString(QStringLiteral("time"), QStringLiteral("non-stop7")),
        QStringLiteral("1"));

    // A settings file that cannot be written keeps the window open and says why.
    Schedules broken(m_dir->filePath(QStringLiteral("missing/tiaoping.ini")));
    OpeningHoursWindow failing(broken.openingHours());
    QSignalSpy failedValidation(&failing, &OpeningHoursWindow::validated);
    failing.show();
    QVERIFY(QTest::qWaitForWindowExposed(&failing));
    QTest::mouseClick(failing.findChild<QPushButton *>(QStringLiteral("Button9")), Qt::LeftButton);
    // On a failed save the window stays open, emits nothing and keeps no payload; a message box
    // explains.
    QVERIFY(failing.isVisible());
    QCOMPARE(failedValidation.size(), 0);
    QVERIFY(failing.payloads().hours.isEmpty());
    QVERIFY(openMessageBox(&failing));
    openMessageBox(&failing)->accept();
}

void TestScheduleWindows::timeFormCloseWithoutValidateCancels()
{
    Schedules schedules(m_settings);
    OpeningHoursWindow form(schedules.openingHours());
    QSignalSpy validated(&form, &OpeningHoursWindow::validated);
    QSignalSpy cancelled(&form, &OpeningHoursWindow::sendCancelled);
    // The start-up run of the show logic fills the current snapshot without showing anything.
    form.showStored();
    QVERIFY(!form.isVisible());
    QCOMPARE(schedules.snapshots().current.size(), 128);

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // edit(1) is Monday's opening hour; typing stores "11" in edit[0], its zero-based slot,
    // straight away.
    type(form.edit(1), QStringLiteral("11:00"));
    QCOMPARE(schedules.openingHours().hours().edit[0], QStringLiteral("11"));
    // Closing a shown window without Valider emits sendCancelled once. lastWorkingHours keeps the
    // stored 09, and no settings file is written, so the typed 11 reaches neither the snapshot nor
    // the disk.
    form.close();
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(validated.size(), 0);
    QCOMPARE(schedules.snapshots().lastWorkingHours.left(2), QStringLiteral("09"));
    QVERIFY(form.payloads().hours.isEmpty());
    QVERIFY(!QFile::exists(m_settings));
}

void TestScheduleWindows::timeFormHelp()
{
    Schedules schedules(m_settings);
    OpeningHoursWindow form(schedules.openingHours());
    // Only AskTimeClose returns a text, so the box's text proves which key the help button looks
    // up.
    form.setMessageLookup([](const QString &key) {
        return key == u"AskTimeClose" ? QStringLiteral("Fermé ce jour-là ?") : QString();
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    QMessageBox *box = openMessageBox(&form);
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Fermé ce jour-là ?"));
    // A question icon, no title and a single Ok button.
    QCOMPARE(box->icon(), QMessageBox::Question);
    QVERIFY(box->windowTitle().isEmpty());
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
    box->accept();
}

void TestScheduleWindows::timeFormWriteini()
{
    Schedules schedules(m_settings);
    OpeningHoursWindow form(schedules.openingHours());
    // Starts from the window defaults, then changes Tuesday's opening hour and sets nonStop[3],
    // Thursday's flag.
    WeeklyHours stored = WeeklyHours::windowDefaults();
    stored.field(2, DayField::StartHour1) = QStringLiteral("07");
    stored.nonStop[3] = true;
    // Writeini applies the snapshot to the fields before the window has ever been shown; edit 5 is
    // Tuesday's opening.
    QVERIFY(form.Writeini(WorkingHoursSnapshot(stored)));
    QCOMPARE(form.edit(5)->text(), QStringLiteral("07:00"));
    QVERIFY(form.nonStopBox(4)->isChecked());
    QVERIFY(!form.edit(WeeklyHours::EditNumber(4, DayField::StartHour1))->isEnabled());
    // Shown later, the window reads the restored settings.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.edit(5)->text(), QStringLiteral("07:00"));

    // A four-character text is not a valid snapshot: Writeini returns false, shows a message box
    // and leaves every field as it was.
    QVERIFY(!form.Writeini(QStringLiteral("0900")));
    QVERIFY(openMessageBox(&form));
    openMessageBox(&form)->accept();
    QCOMPARE(form.edit(5)->text(), QStringLiteral("07:00"));
}

void TestScheduleWindows::newTimeControls()
{
    Schedules schedules(m_settings);
    SpecialPeriodsWindow form(schedules.specialPeriods());
    QCOMPARE(form.objectName(), QStringLiteral("newTime"));
    auto *valider = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    QVERIFY(valider);
    QCOMPARE(valider->text(), QStringLiteral("Valider"));
    // Each of the six points has an odd-numbered edit as its time field, point p being Edit 2p-1;
    // point 3 is Edit5.
    for (int point = 1; point <= 6; ++point)
        QCOMPARE(form.timeField(point)->objectName(), QStringLiteral("Edit%1").arg(2 * point - 1));
    for (int point = 1; point <= 6; ++point) {
        auto *picker = form.findChild<QDateEdit *>(QStringLiteral("DateTimePicker%1").arg(point));
        QVERIFY(picker);
        QCOMPARE(picker->displayFormat(), QStringLiteral("dd-MM-yyyy"));
    }
    // One use box for each of the three periods.
    for (int k = 1; k <= 3; ++k)
        QVERIFY(form.findChild<QCheckBox *>(QStringLiteral("chk%1").arg(k)));
}

void TestScheduleWindows::newTimeLoadsTodayAndPicks()
{
    // Point 1 is stored three days in the past and point 4 forty days ahead. On load point 1 shows
    // today and point 4 keeps its date.
    const QDate today = QDate::currentDate();
    const QDate later = today.addDays(40);
    IniFile settings(m_settings);
    settings.writeString(QStringLiteral("time"), QStringLiteral("SpecialTimeYear1"),
                         today.addDays(-3).toString(QStringLiteral("dd-MM-yyyy")));
    settings.writeString(QStringLiteral("time"), QStringLiteral("SpecialTimeYear4"),
                         later.toString(QStringLiteral("dd-MM-yyyy")));
    QVERIFY(settings.save());

    Schedules schedules(m_settings);
    SpecialPeriodsWindow form(schedules.specialPeriods());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.datePicker(1)->date(), today);
    QCOMPARE(form.datePicker(4)->date(), later);

    // Two points make a period: point 3 is the start of period 2 and point 4 its end.
    QCOMPARE(form.timeField(3)->accessibleName(), QStringLiteral("Période 2, Heure de début"));
    QCOMPARE(form.datePicker(4)->accessibleName(), QStringLiteral("Période 2, Date de fin"));

    // The start of period 2, picked then typed: its end takes the time, not the date.
    QCOMPARE(pick(form.timeField(3), QStringLiteral("07:00")), hourEntries());
    QCOMPARE(form.timeField(4)->text(), QStringLiteral("07:00"));
    QCOMPARE(form.datePicker(4)->date(), later);
    type(form.timeField(3), QStringLiteral("7h45"));
    QCOMPARE(form.timeField(4)->text(), QStringLiteral("07:45"));
    // Period 3 starts before the end of period 2: it is pushed forward.
    QCOMPARE(form.datePicker(5)->date(), later);
    QCOMPARE(form.timeField(5)->text(), QStringLiteral("07:45"));
    // An end before its start on the same day is refused, and shown.
    form.datePicker(4)->setDate(today);
    emit form.datePicker(4)->editingFinished();
    // 07:00 is before the 07:45 start on that day, so it is refused and the model keeps 07 and 45
    // for point 4.
    type(form.timeField(4), QStringLiteral("0700"));
    QVERIFY(form.timeField(4)->isRefused());
    QCOMPARE(schedules.specialPeriods().periods().hour(4), QStringLiteral("07"));
    QCOMPARE(schedules.specialPeriods().periods().minute(4), QStringLiteral("45"));

    // Unticking "use" disables the period.
    QVERIFY(form.useBox(2)->isChecked());
    // Period 2 covers points 3 and 4, so edits 5 to 8 are disabled; edit 9, point 5's time, stays
    // enabled. disabled[1] is the zero-based period index.
    QTest::mouseClick(form.useBox(2), Qt::LeftButton);
    QVERIFY(!form.datePicker(3)->isEnabled());
    QVERIFY(!form.datePicker(4)->isEnabled());
    QVERIFY(!form.edit(8)->isEnabled());
    QVERIFY(form.edit(9)->isEnabled());
    QVERIFY(schedules.specialPeriods().periods().disabled[1]);
}

void TestScheduleWindows::newTimeDateChoiceKeepsOrder()
{
    Schedules schedules(m_settings);
    SpecialPeriodsWindow form(schedules.specialPeriods());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QDate later = QDate::currentDate().addDays(10);
    // Stepping through the date field changes nothing until the choice is made.
    form.datePicker(1)->setDate(later);
    QCOMPARE(schedules.specialPeriods().periods().date[0], QDate::currentDate());
    // After editingFinished every later point is moved up to the new date so none is earlier than
    // point 1, and all six show it.
    emit form.datePicker(1)->editingFinished();
    for (int point = 1; point <= 6; ++point)
        QCOMPARE(form.datePicker(point)->date(), later);
    // Choosing on the calendar counts at once.
    const QDate further = later.addDays(5);
    form.datePicker(4)->setDate(further);
    // The calendar's clicked signal commits at once, possibly later in the event loop, hence QTRY.
    // Points after 4 follow it, and point 3 keeps its date.
    emit form.datePicker(4)->calendarWidget()->clicked(further);
    QTRY_COMPARE(schedules.specialPeriods().periods().date[3], further);
    QCOMPARE(form.datePicker(6)->date(), further);
    QCOMPARE(form.datePicker(3)->date(), later);
}

void TestScheduleWindows::newTimeBadStoredDate()
{
    // A year-first date does not match dd-MM-yyyy; the box shows the expected format as its text.
    writeAll(m_settings, "[time]\nSpecialTimeYear2=2031-01-01\n");
    Schedules schedules(m_settings);
    SpecialPeriodsWindow form(schedules.specialPeriods());
    QSignalSpy cancelled(&form, &SpecialPeriodsWindow::sendCancelled);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QMessageBox *box = openMessageBox(&form);
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("dd-MM-yyyy"));
    box->accept();
    // Not marked shown: closing cancels nothing.
    form.close();
    QCOMPARE(cancelled.size(), 0);
}

void TestScheduleWindows::newTimeValidateAndRestore()
{
    Schedules schedules(m_settings);
    SpecialPeriodsWindow form(schedules.specialPeriods());
    QSignalSpy validated(&form, &SpecialPeriodsWindow::validated);
    QSignalSpy cancelled(&form, &SpecialPeriodsWindow::sendCancelled);

    QVERIFY(form.Writeini(QString())); // no "-": ignored
    // An impossible day of month followed by 77 zeros is refused. The box gives the section, the
    // text and the format, and nothing is written.
    const QString bad = QStringLiteral("31-02-2031") + QString(77, u'0');
    QVERIFY(!form.Writeini(bad));
    QMessageBox *box = openMessageBox(&form);
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("time:") + bad + QStringLiteral("\ndd-MM-yyyy"));
    box->accept();
    QVERIFY(!QFile::exists(m_settings));

    // Defaults for a given day, then point 1's hour, point 2's date and period 1 disabled, so edit
    // 1 is disabled after Writeini.
    SpecialPeriods stored = SpecialPeriods::windowDefaults(QDate(2031, 12, 24));
    stored.hour(1) = QStringLiteral("19");
    stored.date[1] = QDate(2031, 12, 26);
    stored.disabled[0] = true;
    QVERIFY(form.Writeini(SpecialPeriodsSnapshot(stored)));
    QCOMPARE(form.datePicker(2)->date(), QDate(2031, 12, 26));
    QVERIFY(!form.edit(1)->isEnabled());

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.edit(1)->text(), QStringLiteral("19:00"));
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(validated.size(), 1);
    QCOMPARE(cancelled.size(), 0);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.payloads().hours.left(24), QByteArray("203112241900203112241900"));
    // Valider stores the restored periods as the last special-periods snapshot, equal to what
    // Writeini applied.
    QCOMPARE(schedules.snapshots().lastSpecialPeriods, SpecialPeriodsSnapshot(stored));
}

QTEST_MAIN(TestScheduleWindows)
#include "tst_schedules_windows.moc"
