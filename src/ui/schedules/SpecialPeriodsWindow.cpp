/*
 * Builds and runs the special-periods dialog on top of ScheduleWindow, backed by a
 * SpecialPeriodsEditor held by reference. The grid has three rows, each with a start date and
 * time, an end date and time, and a Utiliser check box. Dates and times are addressed by a point
 * from 1 to 6: period p owns point 2p−1, its start, and point 2p, its end. Widget arrays and
 * editor calls use that numbering. Every change goes to the editor first, then refresh rewrites
 * all widgets from it, with m_refreshing blocking the date signals that this rewrite would
 * otherwise send back.
 */
#include "ui/schedules/SpecialPeriodsWindow.h"

#include "schedules/OpeningHours.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/PlainText.h"
#include "ui/schedules/TimeField.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

SpecialPeriodsWindow::SpecialPeriodsWindow(SpecialPeriodsEditor &periods, QWidget *parent)
    : ScheduleWindow(parent), m_periods(periods)
{
    setObjectName(QStringLiteral("newTime"));
    setWindowTitle(QString::fromUtf8("Périodes de garde"));
    build();
    // Shows the editor's state before any show; showStored reloads it on each show.
    refresh();
}

SpecialPeriodsWindow::~SpecialPeriodsWindow()
{
    // A date field that loses the focus while the window goes away finishes its editing; by
    // then there is no window left to take the date.
    for (QDateEdit *picker : m_dates) {
        // Drops only this window's connections, so the lambdas capturing this cannot run
        // dateChosen while the window is being destroyed.
        picker->disconnect(this);
        picker->calendarWidget()->disconnect(this);
    }
}

void SpecialPeriodsWindow::build()
{
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(
        QString::fromUtf8("Une période dure sans interruption de l'heure de début de son premier "
                          "jour à l'heure de fin de son dernier jour."),
        this);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setWordWrap(true);
    layout->addWidget(heading);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    // nameFields reads these header texts back to build accessible names, so index 0 to 3 must
    // stay start date, start time, end date, end time.
    const char *const headerNames[] = {"lblStartDate", "lblStartTime", "lblEndDate", "lblEndTime"};
    const char *const headerTexts[]
        = {"Date de début", "Heure de début", "Date de fin", "Heure de fin"};
    for (int column = 0; column < 4; ++column) {
        auto *header = new QLabel(QString::fromUtf8(headerTexts[column]), this);
        header->setObjectName(QLatin1String(headerNames[column]));
        m_columnHeaders.at(size_t(column)) = header;
        grid->addWidget(header, 0, column + 1);
    }
    for (int period = 1; period <= 3; ++period) {
        auto *name = new QLabel(QString::fromUtf8("Période %1").arg(period), this);
        name->setObjectName(QStringLiteral("lblPeriod%1").arg(period));
        m_periodNames.at(size_t(period - 1)) = name;
        grid->addWidget(name, period, 0);
        int column = 1;
        // Two points per row: for period 2 the loop runs points 3 and 4, filling columns 1–2 and
        // then 3–4.
        for (int point = 2 * period - 1; point <= 2 * period; ++point) {
            auto *picker = new QDateEdit(this);
            picker->setObjectName(QStringLiteral("DateTimePicker%1").arg(point));
            picker->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
            picker->setCalendarPopup(true);
            m_dates.at(size_t(point - 1)) = picker;
            // A date counts once it is chosen: on the calendar or when the field is left.
            connect(picker, &QDateEdit::editingFinished, this,
                    [this, point] { dateChosen(point); });
            QCalendarWidget *calendar = picker->calendarWidget();
            auto chosen = [this, point] {
                // Delayed to the next event-loop turn, so dateChosen reads the picker after the
                // current click has been fully handled.
                QTimer::singleShot(0, this, [this, point] { dateChosen(point); });
            };
            connect(calendar, &QCalendarWidget::clicked, this, chosen);
            connect(calendar, &QCalendarWidget::activated, this, chosen);
            grid->addWidget(picker, period, column++);
            // Names follow the odd Edit numbers: point 1 gives Edit1, point 2 gives Edit3, point 6
            // gives Edit11. The even number of each pair is the minute, shown in the same field
            // (see edit()).
            auto *field = new TimeField(QStringLiteral("Edit%1").arg(2 * point - 1), this);
            m_times.at(size_t(point - 1)) = field;
            // The editor decides whether the time fits; its refusal comes back and is shown
            // through connectField.
            connectField(
                field, [this, point](ClockTime time) { return m_periods.enterTime(point, time); });
            grid->addWidget(field, period, column++);
        }
        auto *box = new QCheckBox(QStringLiteral("Utiliser"), this);
        box->setObjectName(QStringLiteral("chk%1").arg(period));
        m_checks.at(size_t(period - 1)) = box;
        connect(box, &QCheckBox::clicked, this, [this, period](bool checked) {
            // Ticked means used, so the editor gets the opposite; refresh then enables or greys
            // the row's pickers and fields.
            m_periods.setDisabled(period, !checked);
            refresh();
        });
        grid->addWidget(box, period, column);
    }
    layout->addLayout(grid);

    auto *hint = new QLabel(
        QString::fromUtf8("Une période non cochée n'est pas envoyée aux croix."), this);
    hint->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(hint);
    // Comes after the grid so the red line sits under it; it also creates m_entryError, which
    // showEvent needs.
    addEntryLineAndButtons(layout, QStringLiteral("Valider"), QStringLiteral("Button1"));
}

void SpecialPeriodsWindow::refresh()
{
    // setDate below emits the date signals; while this flag is set, dateChosen ignores them.
    m_refreshing = true;
    const SpecialPeriods &periods = m_periods.periods();
    for (int point = 1; point <= SpecialPeriods::Points; ++point) {
        // Period index from the point: points 1 and 2 give 0, points 3 and 4 give 1, points 5 and
        // 6 give 2.
        const bool enabled = !periods.disabled.at(size_t((point - 1) / 2));
        datePicker(point)->setDate(periods.date.at(size_t(point - 1)));
        datePicker(point)->setEnabled(enabled);
        // showTime also clears a refusal, so the refresh after a taken time unmarks the field.
        timeField(point)->showTime(periods.hour(point), periods.minute(point));
        timeField(point)->setEnabled(enabled);
    }
    for (int period = 1; period <= SpecialPeriods::Periods; ++period)
        useBox(period)->setChecked(!periods.disabled.at(size_t(period - 1)));
    m_refreshing = false;
}

void SpecialPeriodsWindow::dateChosen(int point)
{
    if (m_refreshing)
        return;
    const QDate date = datePicker(point)->date();
    // editingFinished fires on every focus loss, and the calendar sends both clicked and
    // activated. An unchanged date is therefore dropped here instead of going to the editor again.
    if (date == m_periods.periods().date.at(size_t(point - 1)))
        return;
    m_periods.changeDate(point, date);
    refresh();
}

void SpecialPeriodsWindow::showStored()
{
    QString error;
    // Today's date goes to the editor. A load error is shown, yet the fields still refresh from
    // whatever the editor holds.
    if (!m_periods.load(QDate::currentDate(), &error))
        showError(error);
    refresh();
}

bool SpecialPeriodsWindow::Writeini(const QString &snapshot)
{
    QString error;
    const SnapshotRestore outcome = m_periods.restore(snapshot, &error);
    // Only Refused is reported and returns false; every other outcome returns true.
    if (outcome == SnapshotRestore::Refused)
        showError(error);
    refresh();
    return outcome != SnapshotRestore::Refused;
}

void SpecialPeriodsWindow::nameFields()
{
    const QString pickList = MessageOr(m_message, QStringLiteral("TimePickList"),
                                       QStringLiteral("Liste des heures (Alt+Bas)"));
    for (int point = 1; point <= SpecialPeriods::Points; ++point) {
        const QString period = m_periodNames.at(size_t((point - 1) / 2))->text();
        // Odd points are starts and use headers 0 and 1; even points are ends and use headers 2
        // and 3. Point 4 gives "Période 2, Date de fin" and "Période 2, Heure de fin".
        const int column = point % 2 == 1 ? 0 : 2;
        datePicker(point)->setAccessibleName(
            QStringLiteral("%1, %2").arg(period, m_columnHeaders.at(size_t(column))->text()));
        timeField(point)->setAccessibleName(
            QStringLiteral("%1, %2").arg(period, m_columnHeaders.at(size_t(column + 1))->text()));
        timeField(point)->setPickListName(pickList);
    }
}

QList<TimeField *> SpecialPeriodsWindow::timeFields() const
{
    // All six fields, enabled or not; validate skips the disabled ones itself.
    return QList<TimeField *>(m_times.begin(), m_times.end());
}

bool SpecialPeriodsWindow::validateModel(SchedulePayloads &payloads, QString *error)
{
    return m_periods.validate(payloads, error);
}

bool SpecialPeriodsWindow::closeModel()
{
    // Its result decides whether done emits sendCancelled.
    return m_periods.close();
}

} // namespace tessaro
