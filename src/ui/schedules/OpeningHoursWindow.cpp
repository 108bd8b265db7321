/*
 * Builds a grid of seven day rows, each with four time fields and a non-stop box, and a row for
 * the daily switch-off and switch-on times. The window is a view of OpeningHours: each field entry
 * or box click goes to the model, and refresh copies the model back into every control. Each
 * TimeField shows an hour and its minute together, so one field stands for two Edit numbers. The
 * overrides give the ScheduleWindow base the fields, their names, the validation and the closing
 * of the model.
 */
#include "ui/schedules/OpeningHoursWindow.h"

#include "schedules/OpeningHours.h"
#include "schedules/ScheduleSettings.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/PlainText.h"
#include "ui/schedules/TimeField.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Indexed by day - 1, with day 1 first.
const char *const DayNames[]
    = {"LUNDI", "MARDI", "MERCREDI", "JEUDI", "VENDREDI", "SAMEDI", "DIMANCHE"};

} // namespace

OpeningHoursWindow::OpeningHoursWindow(OpeningHours &hours, QWidget *parent)
    : ScheduleWindow(parent), m_hours(hours)
{
    setObjectName(QStringLiteral("timeForm"));
    setWindowTitle(QStringLiteral("Heures d'ouverture"));
    build();
    refresh();
}

void OpeningHoursWindow::build()
{
    auto *layout = new QVBoxLayout(this);

    auto *group = new QGroupBox(QStringLiteral("HORAIRES"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(6);
    // Columns: day name, morning opens and closes, a line, afternoon opens and closes, non-stop.
    const int slotColumn[] = {1, 2, 4, 5};
    const char *const periodHeaders[] = {"lblMorning", "lblAfternoon"};
    const char *const periodTexts[] = {"MATIN", "APRÈS-MIDI"};
    for (int period = 0; period < 2; ++period) {
        auto *header = new QLabel(QString::fromUtf8(periodTexts[period]), group);
        header->setObjectName(QLatin1String(periodHeaders[period]));
        header->setAlignment(Qt::AlignCenter);
        m_periodHeaders.at(size_t(period)) = header;
        // Each period header spans its two slot columns: morning 1 and 2, afternoon 4 and 5.
        grid->addWidget(header, 0, slotColumn[2 * period], 1, 2);
    }
    const char *const slotHeaders[] = {"lblOpens1", "lblCloses1", "lblOpens2", "lblCloses2"};
    const char *const slotTexts[] = {"Ouvre", "Ferme", "Ouvre", "Ferme"};
    for (int slot = 0; slot < 4; ++slot) {
        auto *header = new QLabel(QLatin1String(slotTexts[slot]), group);
        header->setObjectName(QLatin1String(slotHeaders[slot]));
        header->setAlignment(Qt::AlignCenter);
        m_slotHeaders.at(size_t(slot)) = header;
        grid->addWidget(header, 1, slotColumn[slot]);
    }
    auto *line = new QFrame(group);
    line->setFrameShape(QFrame::VLine);
    // The line spans rows 0 to 8: the two header rows and the seven day rows.
    grid->addWidget(line, 0, 3, 9, 1);

    for (int day = 1; day <= 7; ++day) {
        // Rows 0 and 1 hold the headers, so day 1 is on row 2 and day 7 on row 8.
        const int row = day + 1;
        auto *name = new QLabel(QLatin1String(DayNames[day - 1]), group);
        name->setObjectName(QStringLiteral("Label%1").arg(day));
        m_dayNames.at(size_t(day - 1)) = name;
        grid->addWidget(name, row, 0);
        for (int slot = 0; slot < 4; ++slot) {
            const DaySlot daySlot = DaySlot(slot);
            // DayField 2 * slot is the slot's hour, and its Edit number names the field that shows
            // both hour and minute.
            const int number = WeeklyHours::EditNumber(day, DayField(2 * slot));
            auto *field = new TimeField(QStringLiteral("Edit%1").arg(number), group);
            // The index 4 * (day - 1) + slot is the same one dayField reads, e.g. day 2, slot 3
            // gives index 7.
            m_fields.at(size_t(4 * (day - 1) + slot)) = field;
            connectField(field, [this, day, daySlot](ClockTime time) {
                return m_hours.enterWeekly(day, daySlot, time);
            });
            grid->addWidget(field, row, slotColumn[slot]);
        }
        auto *box = new QCheckBox(QStringLiteral("Non-Stop"), group);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(day));
        m_nonStop.at(size_t(day - 1)) = box;
        connect(box, &QCheckBox::clicked, this, [this, day](bool checked) {
            // refresh then enables or disables that day's four fields to match.
            m_hours.setNonStop(day, checked);
            refresh();
        });
        grid->addWidget(box, row, 6);
    }
    // Tab goes through a day's fields in their reading order, then to its check box.
    QWidget *previous = nullptr;
    for (int day = 1; day <= 7; ++day) {
        for (int slot = 0; slot < 4; ++slot) {
            QWidget *field = dayField(day, DaySlot(slot));
            if (previous)
                setTabOrder(previous, field);
            previous = field;
        }
        setTabOrder(previous, nonStopBox(day));
        previous = nonStopBox(day);
    }
    layout->addWidget(group);

    auto *switchRow = new QHBoxLayout;
    m_chk1 = new QCheckBox(QStringLiteral("JE SOUHAITE QUE MA CROIX S'ETEIGNE A"), this);
    m_chk1->setObjectName(QStringLiteral("chk1"));
    connect(m_chk1, &QCheckBox::clicked, this, [this](bool checked) {
        // The switch-off and switch-on fields follow this box through refresh, enabled only while
        // it is checked.
        m_hours.setSwitchOff(checked);
        refresh();
    });
    switchRow->addWidget(m_chk1);
    m_switchOff = new TimeField(QStringLiteral("edt1"), this);
    connectField(m_switchOff, [this](ClockTime time) { return m_hours.enterSwitchOff(time); });
    switchRow->addWidget(m_switchOff);
    m_switchOnLabel = new QLabel(QStringLiteral("ET SE RALLUME A"), this);
    m_switchOnLabel->setObjectName(QStringLiteral("Label8"));
    switchRow->addSpacing(12);
    switchRow->addWidget(m_switchOnLabel);
    m_switchOn = new TimeField(QStringLiteral("rzdt1"), this);
    connectField(m_switchOn, [this](ClockTime time) { return m_hours.enterSwitchOn(time); });
    switchRow->addWidget(m_switchOn);
    switchRow->addStretch();
    layout->addLayout(switchRow);

    // The help button is appended to the button row that the base builds.
    QHBoxLayout *buttons
        = addEntryLineAndButtons(layout, QStringLiteral("Valider"), QStringLiteral("Button9"));
    auto *help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("btn1"));
    help->setToolTip(QStringLiteral("JOUR DE FERMETURE ?"));
    // Without auto-default, focusing the help button does not make it the default button, so Enter
    // in a field does not open the help.
    help->setAutoDefault(false);
    help->setFixedWidth(32);
    connect(help, &QPushButton::clicked, this, &OpeningHoursWindow::showHelp);
    buttons->addWidget(help);
}

TimeField *OpeningHoursWindow::edit(int number) const
{
    const auto [day, kind] = WeeklyHours::FieldOfEdit(number);
    // Hour and minute DayFields share a field, so integer division maps both to one slot, e.g.
    // DayField 2 and 3 both give slot 1.
    return dayField(day, DaySlot(int(kind) / 2));
}

void OpeningHoursWindow::nameFields()
{
    // Without a message for TimePickList, the built-in French text is used.
    const QString pickList = MessageOr(m_message, QStringLiteral("TimePickList"),
                                       QStringLiteral("Liste des heures (Alt+Bas)"));
    for (int day = 1; day <= 7; ++day) {
        for (int slot = 0; slot < 4; ++slot) {
            TimeField *field = dayField(day, DaySlot(slot));
            // Built from the labels' current texts, e.g. "LUNDI, MATIN, Ouvre" for day 1, slot 0,
            // so the name follows any new caption the labels are given; slot / 2 picks the period
            // header.
            field->setAccessibleName(QStringLiteral("%1, %2, %3")
                                         .arg(m_dayNames.at(size_t(day - 1))->text(),
                                              m_periodHeaders.at(size_t(slot / 2))->text(),
                                              m_slotHeaders.at(size_t(slot))->text()));
            field->setPickListName(pickList);
        }
    }
    // The switch-off field has no label of its own and takes the check box text as its name.
    m_switchOff->setAccessibleName(m_chk1->text());
    m_switchOff->setPickListName(pickList);
    m_switchOn->setAccessibleName(m_switchOnLabel->text());
    m_switchOn->setPickListName(pickList);
}

void OpeningHoursWindow::refresh()
{
    const WeeklyHours &hours = m_hours.hours();
    for (int day = 1; day <= 7; ++day) {
        // A non-stop day has all four of its fields disabled.
        const bool nonStop = hours.nonStop.at(size_t(day - 1));
        nonStopBox(day)->setChecked(nonStop);
        for (int slot = 0; slot < 4; ++slot) {
            TimeField *field = dayField(day, DaySlot(slot));
            // Slot s shows DayField 2s as the hour and DayField 2s + 1 as the minute.
            field->showTime(hours.field(day, DayField(2 * slot)),
                            hours.field(day, DayField(2 * slot + 1)));
            field->setEnabled(!nonStop);
        }
    }
    m_chk1->setChecked(hours.NormalCheck);
    m_switchOff->showTime(hours.edt1, hours.edt2);
    m_switchOn->showTime(hours.rzdt1, hours.rzdt2);
    // The switch times are editable only while NormalCheck is set.
    m_switchOff->setEnabled(hours.NormalCheck);
    m_switchOn->setEnabled(hours.NormalCheck);
}

void OpeningHoursWindow::showStored()
{
    QString error;
    // A load error is shown, but the fields are still refreshed from the model.
    if (!m_hours.load(&error))
        showError(error);
    refresh();
}

bool OpeningHoursWindow::Writeini(const QString &snapshot)
{
    QString error;
    const bool restored = m_hours.restore(snapshot, &error);
    if (!restored)
        showError(error);
    refresh();
    return restored;
}

QList<TimeField *> OpeningHoursWindow::timeFields() const
{
    // The order is the 28 day fields, day by day and slot by slot, then switch-off and switch-on.
    QList<TimeField *> fields(m_fields.begin(), m_fields.end());
    fields << m_switchOff << m_switchOn;
    return fields;
}

bool OpeningHoursWindow::validateModel(SchedulePayloads &payloads, QString *error)
{
    return m_hours.validate(payloads, error);
}

bool OpeningHoursWindow::closeModel()
{
    return m_hours.close();
}

void OpeningHoursWindow::showHelp()
{
    QMessageBox *box = NewPlainMessageBox(
        QMessageBox::Question, QString(),
        m_message ? m_message(QStringLiteral("AskTimeClose")) : QString(), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("AskTimeCloseBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace tessaro
