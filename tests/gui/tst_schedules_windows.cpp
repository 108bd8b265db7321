#include "core/IniFile.h"
#include "core/SchedulePayloads.h"
#include "schedules/OpeningHours.h"
#include "ui/schedules/NewTime.h"
#include "ui/schedules/TimeField.h"
#include "ui/schedules/TimeForm.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

// The open pick list's entries; picks `entry` when given.
QStringList pickFromList(const QString &entry = QString())
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return {};
    QStringList entries;
    QAction *chosen = nullptr;
    for (QAction *action : menu->actions()) {
        entries << action->text();
        if (action->text() == entry)
            chosen = action;
    }
    if (chosen) {
        chosen->trigger();
        menu->close();
    } else {
        menu->close();
    }
    return entries;
}

QStringList pick(TimeField *field, const QString &entry)
{
    QTest::mouseClick(field, Qt::LeftButton);
    return pickFromList(entry);
}

QMessageBox *openMessageBox(QWidget *parent)
{
    const auto boxes = parent->findChildren<QMessageBox *>();
    for (QMessageBox *box : boxes)
        if (box->isVisible())
            return box;
    return nullptr;
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QStringList Hours = HourEntries(false);
const QStringList Minutes = MinuteEntries(false);

} // namespace

class TestScheduleWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void timeFormControls();
    void timeFormPicksAndDerivation();
    void timeFormTypingAndFocus();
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
    std::unique_ptr<QTemporaryDir> m_dir;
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
    TtimeForm form(schedules.openingHours());
    QCOMPARE(form.objectName(), QStringLiteral("timeForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Heures d'ouverture"));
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
    for (int n = 1; n <= 56; ++n)
        QVERIFY(form.findChild<TimeField *>(QStringLiteral("Edit%1").arg(n)));
    for (int d = 1; d <= 7; ++d)
        QVERIFY(form.findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(d)));
    for (const char *name : {"edt1", "edt2", "rzdt1", "rzdt2"})
        QVERIFY(form.findChild<TimeField *>(QLatin1String(name)));
}

void TestScheduleWindows::timeFormPicksAndDerivation()
{
    writeAll(m_settings,
             "[time]\nstartm1.1=30\nendh1.1=12\nstarth1.2=14\nendh1.2=18\n"
             "NormalCheck=1\n");
    Schedules schedules(m_settings);
    TtimeForm form(schedules.openingHours());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.edit(1)->text(), QStringLiteral("09"));

    // Hours are offered 0 ... 23, minutes by fives; the weekly fields take two digits.
    QCOMPARE(pick(form.edit(1), QStringLiteral("10")), Hours);
    for (int number : {1, 3, 29, 31})
        QCOMPARE(form.edit(number)->text(), QStringLiteral("10"));
    for (int number : {2, 4, 30, 32})
        QCOMPARE(form.edit(number)->text(), QStringLiteral("30"));
    QCOMPARE(pick(form.edit(2), QStringLiteral("5")), Minutes);
    QCOMPARE(form.edit(2)->text(), QStringLiteral("05"));
    // Every weekly pick sets the switch-off time to the latest period 2 end.
    auto *edt1 = form.findChild<TimeField *>(QStringLiteral("edt1"));
    auto *edt2 = form.findChild<TimeField *>(QStringLiteral("edt2"));
    auto *rzdt1 = form.findChild<TimeField *>(QStringLiteral("rzdt1"));
    auto *rzdt2 = form.findChild<TimeField *>(QStringLiteral("rzdt2"));
    QCOMPARE(edt1->text() + edt2->text(), QStringLiteral("1700"));
    QCOMPARE(pick(edt1, QStringLiteral("21")), Hours);
    QCOMPARE(edt1->text(), QStringLiteral("21"));
    QCOMPARE(pick(rzdt1, QStringLiteral("23")), Hours);
    QCOMPARE(rzdt1->text() + rzdt2->text(), QStringLiteral("2100"));
    QCOMPARE(pick(rzdt2, QStringLiteral("35")), Minutes);
    QCOMPARE(rzdt2->text(), QStringLiteral("00"));
    pick(form.edit(WeeklyHours::EditNumber(3, DayField::EndMinute2)), QStringLiteral("5"));
    QCOMPARE(edt1->text() + edt2->text(), QStringLiteral("1705"));
    QCOMPARE(rzdt1->text() + rzdt2->text(), QStringLiteral("1705"));
}

void TestScheduleWindows::timeFormTypingAndFocus()
{
    Schedules schedules(m_settings);
    TtimeForm form(schedules.openingHours());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    form.edit(1)->setFocus();
    QTest::keyClicks(form.edit(1), QStringLiteral("7x"));
    QTest::keyClick(form.edit(1), Qt::Key_Backspace);
    QCOMPARE(form.edit(1)->text(), QStringLiteral("09"));
    QCOMPARE(schedules.openingHours().hours().edit[0], QStringLiteral("09"));
    // The release of a key moves on through the day: period 1, period 2, then its check box.
    form.edit(5)->setFocus();
    QTest::keyClick(form.edit(5), Qt::Key_A);
    QCOMPARE(QApplication::focusWidget(), form.edit(6));
    form.edit(8)->setFocus();
    QTest::keyClick(form.edit(8), Qt::Key_A);
    QCOMPARE(QApplication::focusWidget(), form.edit(33));
    form.edit(40)->setFocus();
    QTest::keyClick(form.edit(40), Qt::Key_A);
    QCOMPARE(QApplication::focusWidget(), form.nonStopBox(3));
}

void TestScheduleWindows::timeFormToggles()
{
    writeAll(m_settings, "[time]\nnon-stop2=1\n");
    Schedules schedules(m_settings);
    TtimeForm form(schedules.openingHours());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.nonStopBox(2)->isChecked());
    for (int kind = 0; kind < 8; ++kind) {
        QVERIFY(!form.edit(WeeklyHours::EditNumber(2, DayField(kind)))->isEnabled());
        QVERIFY(form.edit(WeeklyHours::EditNumber(1, DayField(kind)))->isEnabled());
    }
    QTest::mouseClick(form.nonStopBox(2), Qt::LeftButton);
    QVERIFY(form.edit(WeeklyHours::EditNumber(2, DayField::EndMinute2))->isEnabled());
    QTest::mouseClick(form.nonStopBox(5), Qt::LeftButton);
    QVERIFY(!form.edit(WeeklyHours::EditNumber(5, DayField::StartHour1))->isEnabled());
    QVERIFY(schedules.openingHours().hours().nonStop[4]);

    auto *chk1 = form.findChild<QCheckBox *>(QStringLiteral("chk1"));
    auto *edt1 = form.findChild<TimeField *>(QStringLiteral("edt1"));
    auto *rzdt2 = form.findChild<TimeField *>(QStringLiteral("rzdt2"));
    QVERIFY(!edt1->isEnabled());
    QTest::mouseClick(chk1, Qt::LeftButton);
    QVERIFY(edt1->isEnabled());
    QVERIFY(rzdt2->isEnabled());
    QVERIFY(schedules.openingHours().hours().NormalCheck);
    // A disabled field opens no list.
    QTest::mouseClick(form.edit(WeeklyHours::EditNumber(5, DayField::StartHour1)), Qt::LeftButton);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestScheduleWindows::timeFormValidate()
{
    Schedules schedules(m_settings);
    TtimeForm form(schedules.openingHours());
    QSignalSpy validated(&form, &TtimeForm::validated);
    QSignalSpy cancelled(&form, &TtimeForm::sendCancelled);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.nonStopBox(7), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button9")), Qt::LeftButton);

    QCOMPARE(validated.size(), 1);
    QCOMPARE(cancelled.size(), 0);
    QVERIFY(!form.isVisible());
    // The window defaults go out unchanged.
    QCOMPARE(form.payloads().hours,
             QByteArray("0900170009001700").repeated(6) + QByteArray("0000235923590000"));
    QCOMPARE(form.payloads().switchOff, QByteArray("2400"));
    QCOMPARE(form.payloads().switchOn, QByteArray("2400"));
    QCOMPARE(schedules.snapshots().lastWorkingHours.mid(112, 8), QStringLiteral("00000010"));
    QCOMPARE(
        IniFile::load(m_settings).readString(QStringLiteral("time"), QStringLiteral("non-stop7")),
        QStringLiteral("1"));

    // A settings file that cannot be written keeps the window open and says why.
    Schedules broken(m_dir->filePath(QStringLiteral("missing/tiaoping.ini")));
    TtimeForm failing(broken.openingHours());
    QSignalSpy failedValidation(&failing, &TtimeForm::validated);
    failing.show();
    QVERIFY(QTest::qWaitForWindowExposed(&failing));
    QTest::mouseClick(failing.findChild<QPushButton *>(QStringLiteral("Button9")), Qt::LeftButton);
    QVERIFY(failing.isVisible());
    QCOMPARE(failedValidation.size(), 0);
    QVERIFY(failing.payloads().hours.isEmpty());
    QVERIFY(openMessageBox(&failing));
    openMessageBox(&failing)->accept();
}

void TestScheduleWindows::timeFormCloseWithoutValidateCancels()
{
    Schedules schedules(m_settings);
    TtimeForm form(schedules.openingHours());
    QSignalSpy validated(&form, &TtimeForm::validated);
    QSignalSpy cancelled(&form, &TtimeForm::sendCancelled);
    // The start-up run of the show logic fills the current snapshot without showing anything.
    form.FormShow();
    QVERIFY(!form.isVisible());
    QCOMPARE(schedules.snapshots().current.size(), 128);

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    pick(form.edit(1), QStringLiteral("11"));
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
    TtimeForm form(schedules.openingHours());
    form.setMessageLookup([](const QString &key) {
        return key == u"AskTimeClose" ? QStringLiteral("Fermé ce jour-là ?") : QString();
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    QMessageBox *box = openMessageBox(&form);
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Fermé ce jour-là ?"));
    QCOMPARE(box->icon(), QMessageBox::Question);
    QVERIFY(box->windowTitle().isEmpty());
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
    box->accept();
}

void TestScheduleWindows::timeFormWriteini()
{
    Schedules schedules(m_settings);
    TtimeForm form(schedules.openingHours());
    WeeklyHours stored = WeeklyHours::windowDefaults();
    stored.field(2, DayField::StartHour1) = QStringLiteral("07");
    stored.nonStop[3] = true;
    QVERIFY(form.Writeini(WorkingHoursSnapshot(stored)));
    QCOMPARE(form.edit(5)->text(), QStringLiteral("07"));
    QVERIFY(form.nonStopBox(4)->isChecked());
    QVERIFY(!form.edit(WeeklyHours::EditNumber(4, DayField::StartHour1))->isEnabled());
    // Shown later, the window reads the restored settings.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.edit(5)->text(), QStringLiteral("07"));

    QVERIFY(!form.Writeini(QStringLiteral("0900")));
    QVERIFY(openMessageBox(&form));
    openMessageBox(&form)->accept();
    QCOMPARE(form.edit(5)->text(), QStringLiteral("07"));
}

void TestScheduleWindows::newTimeControls()
{
    Schedules schedules(m_settings);
    TnewTime form(schedules.specialPeriods());
    QCOMPARE(form.objectName(), QStringLiteral("newTime"));
    auto *valider = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    QVERIFY(valider);
    QCOMPARE(valider->text(), QStringLiteral("VALIDER"));
    for (int n = 1; n <= 12; ++n)
        QVERIFY(form.findChild<TimeField *>(QStringLiteral("Edit%1").arg(n)));
    for (int point = 1; point <= 6; ++point) {
        auto *picker = form.findChild<QDateEdit *>(QStringLiteral("DateTimePicker%1").arg(point));
        QVERIFY(picker);
        QCOMPARE(picker->displayFormat(), QStringLiteral("dd-MM-yyyy"));
    }
    for (int k = 1; k <= 3; ++k)
        QVERIFY(form.findChild<QCheckBox *>(QStringLiteral("chk%1").arg(k)));
}

void TestScheduleWindows::newTimeLoadsTodayAndPicks()
{
    const QDate today = QDate::currentDate();
    const QDate later = today.addDays(40);
    IniFile settings(m_settings);
    settings.writeString(QStringLiteral("time"), QStringLiteral("SpecialTimeYear1"),
                         today.addDays(-3).toString(QStringLiteral("dd-MM-yyyy")));
    settings.writeString(QStringLiteral("time"), QStringLiteral("SpecialTimeYear4"),
                         later.toString(QStringLiteral("dd-MM-yyyy")));
    QVERIFY(settings.save());

    Schedules schedules(m_settings);
    TnewTime form(schedules.specialPeriods());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.datePicker(1)->date(), today);
    QCOMPARE(form.datePicker(4)->date(), later);

    const QStringList hours = HourEntries(true);
    QCOMPARE(pick(form.edit(5), QStringLiteral("07")), hours); // start hour of period 2
    QCOMPARE(form.edit(7)->text(), QStringLiteral("07"));
    QCOMPARE(form.datePicker(4)->date(), later); // the end date stays
    QCOMPARE(pick(form.edit(6), QStringLiteral("45")), MinuteEntries(true));
    QCOMPARE(form.edit(8)->text(), QStringLiteral("45"));
    // Period 3 starts before the end of period 2: it is pushed forward.
    QCOMPARE(form.datePicker(5)->date(), later);
    QCOMPARE(form.edit(9)->text() + form.edit(10)->text(), QStringLiteral("0745"));

    QTest::mouseClick(form.disabledBox(2), Qt::LeftButton);
    QVERIFY(!form.datePicker(3)->isEnabled());
    QVERIFY(!form.datePicker(4)->isEnabled());
    QVERIFY(!form.edit(8)->isEnabled());
    QVERIFY(form.edit(9)->isEnabled());
    QVERIFY(schedules.specialPeriods().periods().disabled[1]);
}

void TestScheduleWindows::newTimeDateChoiceKeepsOrder()
{
    Schedules schedules(m_settings);
    TnewTime form(schedules.specialPeriods());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QDate later = QDate::currentDate().addDays(10);
    // Stepping through the date field changes nothing until the choice is made.
    form.datePicker(1)->setDate(later);
    QCOMPARE(schedules.specialPeriods().periods().date[0], QDate::currentDate());
    emit form.datePicker(1)->editingFinished();
    for (int point = 1; point <= 6; ++point)
        QCOMPARE(form.datePicker(point)->date(), later);
    // Choosing on the calendar counts at once.
    const QDate further = later.addDays(5);
    form.datePicker(4)->setDate(further);
    emit form.datePicker(4)->calendarWidget()->clicked(further);
    QTRY_COMPARE(schedules.specialPeriods().periods().date[3], further);
    QCOMPARE(form.datePicker(6)->date(), further);
    QCOMPARE(form.datePicker(3)->date(), later);
}

void TestScheduleWindows::newTimeBadStoredDate()
{
    writeAll(m_settings, "[time]\nSpecialTimeYear2=2031-01-01\n");
    Schedules schedules(m_settings);
    TnewTime form(schedules.specialPeriods());
    QSignalSpy cancelled(&form, &TnewTime::sendCancelled);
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
    TnewTime form(schedules.specialPeriods());
    QSignalSpy validated(&form, &TnewTime::validated);
    QSignalSpy cancelled(&form, &TnewTime::sendCancelled);

    QVERIFY(form.Writeini(QString())); // no "-": ignored
    const QString bad = QStringLiteral("31-02-2031") + QString(77, u'0');
    QVERIFY(!form.Writeini(bad));
    QMessageBox *box = openMessageBox(&form);
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("time:") + bad + QStringLiteral("\ndd-MM-yyyy"));
    box->accept();
    QVERIFY(!QFile::exists(m_settings));

    SpecialPeriods stored = SpecialPeriods::windowDefaults(QDate(2031, 12, 24));
    stored.hour(1) = QStringLiteral("19");
    stored.date[1] = QDate(2031, 12, 26);
    stored.disabled[0] = true;
    QVERIFY(form.Writeini(SpecialPeriodsSnapshot(stored)));
    QCOMPARE(form.datePicker(2)->date(), QDate(2031, 12, 26));
    QVERIFY(!form.edit(1)->isEnabled());

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.edit(1)->text(), QStringLiteral("19"));
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(validated.size(), 1);
    QCOMPARE(cancelled.size(), 0);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.payloads().hours.left(24), QByteArray("203112241900203112241900"));
    QCOMPARE(schedules.snapshots().lastSpecialPeriods, SpecialPeriodsSnapshot(stored));
}

QTEST_MAIN(TestScheduleWindows)
#include "tst_schedules_windows.moc"
