/*
 * Builds and runs the weekly opening-hours dialog, backed by an OpeningHours object held by
 * reference. Seven day rows each hold eight numbered Edit fields and a Non-Stop box, with a
 * switch-off row of a check box and four hour or minute fields below them. Fields are set from
 * pick lists of hours or minutes; each choice goes to OpeningHours and is followed by refresh,
 * which rewrites every field, box and enabled state from the model. Valider lets the model check
 * and fill m_payloads before accepting. done closes the model and emits sendCancelled and
 * validated.
 */
#include "ui/schedules/TimeForm.h"

#include "schedules/OpeningHours.h"
#include "schedules/ScheduleSettings.h"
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

// Indexed by day minus one, Monday first.
const char *const DayNames[]
    = {"LUNDI", "MARDI", "MERCREDI", "JEUDI", "VENDREDI", "SAMEDI", "DIMANCHE"};

} // namespace

TtimeForm::TtimeForm(OpeningHours &hours, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_hours(hours)
{
    setObjectName(QStringLiteral("timeForm"));
    setWindowTitle(QStringLiteral("Heures d'ouverture"));
    StyleScheduleWindow(this);
    build();
    refresh();
}

void TtimeForm::build()
{
    auto *layout = new QVBoxLayout(this);

    auto *group = new QGroupBox(QStringLiteral("HORAIRES"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(3);
    for (int day = 1; day <= 7; ++day) {
        auto *name = new QLabel(QLatin1String(DayNames[day - 1]), group);
        name->setObjectName(QStringLiteral("Label%1").arg(day));
        name->setMinimumWidth(80);
        grid->addWidget(name, day, 0);
        int column = 1;
        for (int kind = 0; kind < 8; ++kind) {
            // Field numbers come from WeeklyHours, so m_edits is indexed by number minus one, not
            // by grid position.
            const int number = WeeklyHours::EditNumber(day, DayField(kind));
            auto *field = new TimeField(QStringLiteral("Edit%1").arg(number), group);
            m_edits.at(size_t(number - 1)) = field;
            connect(field, &TimeField::pickRequested, this,
                    [this, number] { openWeeklyList(number); });
            // Moves the focus on once the field holds two characters; see moveFocusOn.
            connect(field, &TimeField::keyReleased, this, [this, number] { moveFocusOn(number); });
            grid->addWidget(field, day, column++);
            // Separators by kind: a colon after each hour (even kinds), a dashed mark after kinds
            // 1 and 5, a vertical line after kind 3, nothing after 7. A row reads h:m-----h:m |
            // h:m-----h:m.
            if (kind % 2 == 0) {
                grid->addWidget(new SeparatorMark(QStringLiteral(":"), group), day, column++);
            } else if (kind == 1 || kind == 5) {
                grid->addWidget(new SeparatorMark(QStringLiteral("-----"), group), day, column++);
            } else if (kind == 3) {
                auto *line = new QFrame(group);
                line->setFrameShape(QFrame::VLine);
                grid->addWidget(line, day, column++);
            }
        }
        auto *box = new QCheckBox(QStringLiteral("Non-Stop"), group);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(day));
        m_nonStop.at(size_t(day - 1)) = box;
        connect(box, &QCheckBox::clicked, this, [this, day](bool checked) {
            m_hours.setNonStop(day, checked);
            refresh();
        });
        // After 15 widgets column is 16; the box goes in 17, leaving column 16 as a 12-pixel gap.
        grid->addWidget(box, day, column + 1);
        grid->setColumnMinimumWidth(column, 12);
    }
    // Tab goes through a day's fields in their reading order, then to its check box.
    for (int day = 1; day <= 7; ++day) {
        QWidget *previous = nullptr;
        for (int kind = 0; kind < 8; ++kind) {
            QWidget *field = edit(WeeklyHours::EditNumber(day, DayField(kind)));
            if (previous)
                setTabOrder(previous, field);
            previous = field;
        }
        // Ends each day's chain at its Non-Stop box.
        setTabOrder(previous, nonStopBox(day));
    }
    layout->addWidget(group);

    auto *switchRow = new QHBoxLayout;
    m_chk1 = new QCheckBox(QStringLiteral("JE SOUHAITE QUE MA CROIX S'ETEIGNE A"), this);
    m_chk1->setObjectName(QStringLiteral("chk1"));
    // Ticking the box enables the four switch fields on the following refresh.
    connect(m_chk1, &QCheckBox::clicked, this, [this](bool checked) {
        m_hours.setSwitchOff(checked);
        refresh();
    });
    switchRow->addWidget(m_chk1);
    auto addSwitchField
        = [this, switchRow](const char *name, bool hour, std::function<void(int)> pick) {
              auto *field = new TimeField(QLatin1String(name), this);
              connect(field, &TimeField::pickRequested, this, [this, field, hour, pick] {
                  OpenPickList(field, hour ? HourEntries(false) : MinuteEntries(false),
                               [this, pick](const QString &value) {
                                   pick(FieldNumber(value));
                                   refresh();
                               });
              });
              switchRow->addWidget(field);
              return field;
          };
    // edt1 and edt2 take the switch-off hour and minute, rzdt1 and rzdt2 the switch-on hour and
    // minute.
    m_edt1 = addSwitchField("edt1", true, [this](int v) { m_hours.pickSwitchOffHour(v); });
    switchRow->addWidget(new SeparatorMark(QStringLiteral(":"), this));
    m_edt2 = addSwitchField("edt2", false, [this](int v) { m_hours.pickSwitchOffMinute(v); });
    auto *restart = new QLabel(QStringLiteral("ET SE RALLUME A"), this);
    restart->setObjectName(QStringLiteral("Label8"));
    switchRow->addSpacing(12);
    switchRow->addWidget(restart);
    m_rzdt1 = addSwitchField("rzdt1", true, [this](int v) { m_hours.pickSwitchOnHour(v); });
    switchRow->addWidget(new SeparatorMark(QStringLiteral(":"), this));
    m_rzdt2 = addSwitchField("rzdt2", false, [this](int v) { m_hours.pickSwitchOnMinute(v); });
    switchRow->addStretch();
    layout->addLayout(switchRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *valider = new QPushButton(QStringLiteral("Valider"), this);
    valider->setObjectName(QStringLiteral("Button9"));
    // Neither default nor auto-default, so Enter does not press Valider.
    valider->setAutoDefault(false);
    connect(valider, &QPushButton::clicked, this, &TtimeForm::Button9Click);
    buttons->addWidget(valider);
    auto *help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("btn1"));
    help->setToolTip(QStringLiteral("JOUR DE FERMETURE ?"));
    help->setAutoDefault(false);
    help->setFixedWidth(32);
    connect(help, &QPushButton::clicked, this, &TtimeForm::btn1Click);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TtimeForm::refresh()
{
    const WeeklyHours &hours = m_hours.hours();
    // Fields show the model's stored texts exactly, with no formatting.
    for (int number = 1; number <= WeeklyHours::Fields; ++number)
        edit(number)->setText(hours.edit.at(size_t(number - 1)));
    for (int day = 1; day <= 7; ++day) {
        const bool nonStop = hours.nonStop.at(size_t(day - 1));
        nonStopBox(day)->setChecked(nonStop);
        for (int kind = 0; kind < 8; ++kind)
            edit(WeeklyHours::EditNumber(day, DayField(kind)))->setEnabled(!nonStop);
    }
    m_chk1->setChecked(hours.NormalCheck);
    // Pairs each switch field with its text in the model, so one loop fills and enables all four.
    const std::pair<TimeField *, const QString *> switchFields[] = {{m_edt1, &hours.edt1},
                                                                    {m_edt2, &hours.edt2},
                                                                    {m_rzdt1, &hours.rzdt1},
                                                                    {m_rzdt2, &hours.rzdt2}};
    for (const auto &[field, text] : switchFields) {
        field->setText(*text);
        field->setEnabled(hours.NormalCheck);
    }
}

void TtimeForm::FormShow()
{
    QString error;
    // A load error is shown, yet refresh still shows what the model holds.
    if (!m_hours.load(&error))
        showError(error);
    refresh();
}

bool TtimeForm::Writeini(const QString &snapshot)
{
    QString error;
    // Returns the model's result; on failure the message is shown and the fields are refreshed
    // anyway.
    const bool restored = m_hours.restore(snapshot, &error);
    if (!restored)
        showError(error);
    refresh();
    return restored;
}

void TtimeForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show the application asks for reloads; a show from the window system keeps the edits.
    if (!event->spontaneous())
        FormShow();
}

void TtimeForm::openWeeklyList(int number)
{
    // The field's kind decides whether the list offers hours or minutes.
    const auto [day, kind] = WeeklyHours::FieldOfEdit(number);
    OpenPickList(edit(number),
                 WeeklyHours::IsHourField(kind) ? HourEntries(false) : MinuteEntries(false),
                 [this, number](const QString &value) {
                     // The picked text becomes a number and then two digits again before the model
                     // stores it.
                     m_hours.pickWeekly(number, TwoDigits(FieldNumber(value)));
                     refresh();
                 });
}

void TtimeForm::moveFocusOn(int number)
{
    // Only at exactly two characters; shorter or longer text keeps the focus where it is.
    if (edit(number)->text().size() != 2)
        return;
    const auto [day, kind] = WeeklyHours::FieldOfEdit(number);
    // EndMinute2 is the day's last field, so the focus goes to its Non-Stop box; any other kind
    // passes the focus to the next kind of the same day.
    if (kind == DayField::EndMinute2)
        nonStopBox(day)->setFocus(Qt::TabFocusReason);
    else
        edit(WeeklyHours::EditNumber(day, DayField(int(kind) + 1)))->setFocus(Qt::TabFocusReason);
}

void TtimeForm::Button9Click()
{
    QString error;
    // On failure the window stays open and shows the message.
    if (!m_hours.validate(m_payloads, &error)) {
        showError(error);
        return;
    }
    accept();
}

void TtimeForm::btn1Click()
{
    QMessageBox *box = NewPlainMessageBox(
        QMessageBox::Question, QString(),
        m_message ? m_message(QStringLiteral("AskTimeClose")) : QString(), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("AskTimeCloseBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TtimeForm::showError(const QString &text)
{
    QMessageBox *box
        = NewPlainMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("ScheduleErrorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TtimeForm::done(int result)
{
    // Every way out of the dialog passes here: Valider, Escape and the close button.
    QDialog::done(result);
    // sendCancelled depends only on what close() returns, validated only on the result.
    if (m_hours.close())
        emit sendCancelled();
    if (result == QDialog::Accepted)
        emit validated();
}

} // namespace tessaro
