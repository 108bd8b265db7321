/*
 * Edits three special periods, each with a start date and an end date, an hour and a minute for
 * each date, and a box that disables the period. All of this is held by the SpecialPeriodsEditor.
 * Each user change goes to the editor, and refresh then copies the editor's state back into every
 * control. A non-spontaneous show reloads the periods for today, VALIDER validates into m_payloads
 * before accepting, and done closes the editor, emitting sendCancelled when close returns true and
 * validated on acceptance.
 */
#include "ui/schedules/NewTime.h"

#include "schedules/OpeningHours.h"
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

TnewTime::TnewTime(SpecialPeriodsEditor &periods, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_periods(periods)
{
    setObjectName(QStringLiteral("newTime"));
    setWindowTitle(QStringLiteral("PERIODES DE GARDE"));
    StyleScheduleWindow(this);
    build();
    refresh();
}

TnewTime::~TnewTime()
{
    // A date field that loses the focus while the window goes away finishes its editing; by
    // then there is no window left to take the date.
    for (QDateEdit *picker : m_dates) {
        picker->disconnect(this);
        // The calendars are disconnected too, because their clicks also lead to dateChosen.
        picker->calendarWidget()->disconnect(this);
    }
}

void TnewTime::build()
{
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(
        QStringLiteral("NON STOP : HEURE DE DEBUT PREMIER JOUR : HH:MM HEURE DE FIN DERNIER JOUR"),
        this);
    heading->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(heading);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    // Period p owns date points 2p - 1 and 2p, and point n owns Edit 2n - 1 (hour) and Edit 2n
    // (minute). For example, period 2 has points 3 and 4 and Edits 5 to 8.
    for (int period = 1; period <= 3; ++period) {
        int column = 0;
        // A row holds date, hour, ":", minute, "-----", then date, hour, ":", minute in columns 0
        // to 8, leaving column at 9.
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
                // Deferring to the event loop means the date is read from the picker only after
                // the current calendar event has been handled.
                QTimer::singleShot(0, this, [this, point] { dateChosen(point); });
            };
            connect(calendar, &QCalendarWidget::clicked, this, chosen);
            connect(calendar, &QCalendarWidget::activated, this, chosen);
            grid->addWidget(picker, period, column++);
            for (int number = 2 * point - 1; number <= 2 * point; ++number) {
                auto *field = new TimeField(QStringLiteral("Edit%1").arg(number), this);
                m_edits.at(size_t(number - 1)) = field;
                // Odd Edit numbers are hours, even ones minutes, e.g. Edit5 is the hour and Edit6
                // the minute of point 3.
                const bool hour = number % 2 == 1;
                connect(field, &TimeField::pickRequested, this, [this, field, number, hour] {
                    OpenPickList(field, hour ? HourEntries(true) : MinuteEntries(true),
                                 [this, number](const QString &value) {
                                     // The choice is passed to the editor by Edit number, and
                                     // refresh shows what the editor made of it.
                                     m_periods.pickTime(number, value);
                                     refresh();
                                 });
                });
                grid->addWidget(field, period, column++);
                if (hour)
                    grid->addWidget(new SeparatorMark(QStringLiteral(":"), this), period, column++);
            }
            if (point % 2 == 1)
                grid->addWidget(new SeparatorMark(QStringLiteral("-----"), this), period, column++);
        }
        auto *box = new QCheckBox(QStringLiteral("DESACTIVEE"), this);
        box->setObjectName(QStringLiteral("chk%1").arg(period));
        m_checks.at(size_t(period - 1)) = box;
        connect(box, &QCheckBox::clicked, this, [this, period](bool checked) {
            // refresh then enables or disables that period's dates and times to match the editor's
            // flag.
            m_periods.setDisabled(period, checked);
            refresh();
        });
        // Column 9 is left empty with a minimum width of 12, as a gap before the box in column 10.
        grid->addWidget(box, period, column + 1);
        grid->setColumnMinimumWidth(column, 12);
    }
    layout->addLayout(grid);

    auto *hint
        = new QLabel(QStringLiteral("APRES VOTRE CHOIX D'OPTION INDIQUER LES HEURES:"), this);
    hint->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(hint);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *valider = new QPushButton(QStringLiteral("VALIDER"), this);
    valider->setObjectName(QStringLiteral("Button1"));
    // Without auto-default, focusing VALIDER does not make it the default button, so Enter in a
    // field does not validate.
    valider->setAutoDefault(false);
    connect(valider, &QPushButton::clicked, this, &TnewTime::Button1Click);
    buttons->addWidget(valider);
    layout->addLayout(buttons);
    // The layout fixes the window to its contents' size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TnewTime::refresh()
{
    // Signals raised while controls are being filled, such as a focused field finishing its edit
    // when disabled, must not be written back into the editor.
    m_refreshing = true;
    const SpecialPeriods &periods = m_periods.periods();
    for (int point = 1; point <= SpecialPeriods::Points; ++point) {
        // Integer division maps points to their period: points 1 and 2 to period 0, points 3 and 4
        // to period 1.
        const bool enabled = !periods.disabled.at(size_t((point - 1) / 2));
        datePicker(point)->setDate(periods.date.at(size_t(point - 1)));
        datePicker(point)->setEnabled(enabled);
        for (int number = 2 * point - 1; number <= 2 * point; ++number) {
            edit(number)->setText(periods.edit.at(size_t(number - 1)));
            edit(number)->setEnabled(enabled);
        }
    }
    for (int period = 1; period <= SpecialPeriods::Periods; ++period)
        disabledBox(period)->setChecked(periods.disabled.at(size_t(period - 1)));
    m_refreshing = false;
}

void TnewTime::dateChosen(int point)
{
    if (m_refreshing)
        return;
    const QDate date = datePicker(point)->date();
    // Leaving a field without changing its date also finishes editing, and the unchanged date is
    // ignored here.
    if (date == m_periods.periods().date.at(size_t(point - 1)))
        return;
    m_periods.changeDate(point, date);
    refresh();
}

void TnewTime::FormShow()
{
    QString error;
    // A load error is shown, but the fields are still refreshed to whatever the editor holds.
    if (!m_periods.load(QDate::currentDate(), &error))
        showError(error);
    refresh();
}

bool TnewTime::Writeini(const QString &snapshot)
{
    QString error;
    const SnapshotRestore outcome = m_periods.restore(snapshot, &error);
    // Only Refused counts as failure, and every other outcome returns true.
    if (outcome == SnapshotRestore::Refused)
        showError(error);
    refresh();
    return outcome != SnapshotRestore::Refused;
}

void TnewTime::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and do not reload, so edits in progress are kept.
    if (!event->spontaneous())
        FormShow();
}

void TnewTime::Button1Click()
{
    QString error;
    // A failed validation keeps the window open with the editor's message.
    if (!m_periods.validate(m_payloads, &error)) {
        showError(error);
        return;
    }
    accept();
}

void TnewTime::showError(const QString &text)
{
    // open() shows the box window-modal without blocking, and WA_DeleteOnClose frees it once
    // dismissed.
    QMessageBox *box
        = NewPlainMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("ScheduleErrorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TnewTime::done(int result)
{
    // The base call closes the window and records the result first, so both signals arrive after
    // the window is closed.
    QDialog::done(result);
    if (m_periods.close())
        emit sendCancelled();
    if (result == QDialog::Accepted)
        emit validated();
}

} // namespace tessaro
