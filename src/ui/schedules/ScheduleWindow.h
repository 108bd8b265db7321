#pragma once

#include "core/SchedulePayloads.h"
#include "ui/schedules/TimeField.h"

#include <QDialog>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;

namespace tessaro {

// What the opening-hours and the special-periods windows share: typed time fields whose refusal
// shows on the field and on a red line under the grid, "Valider" and Cancel, the payloads the
// last validation made, and the send that is cancelled when the window closes without them.
class ScheduleWindow : public QDialog
{
    Q_OBJECT

public:
    // What the last validation made for the crosses.
    const SchedulePayloads &payloads() const { return m_payloads; }
    void setMessageLookup(MessageLookup lookup) { m_message = std::move(lookup); }

    // What showing the window does: reads the settings into the fields.
    virtual void showStored() = 0;

signals:
    // "Valider" saved what the window shows and put the payloads into the send record; the
    // window is closed. A send of the schedule alone goes on from here.
    void validated();
    // Closed after being shown without "Valider": the send in progress is to be cancelled.
    void sendCancelled();

public slots:
    void done(int result) override;

protected:
    explicit ScheduleWindow(QWidget *parent);

    void showEvent(QShowEvent *event) override;

    // A time typed or picked in `field` goes to `enter`; what it refuses shows, and stays, on
    // the field and on the red line until a time is taken.
    void connectField(TimeField *field, const std::function<TimeRefusal(ClockTime)> &enter);
    // The red line and the row of "Valider" (`validateName`, the default button) and Cancel
    // (closing as the close button does: nothing is stored, a send stops). Returns the row.
    QHBoxLayout *addEntryLineAndButtons(QBoxLayout *layout, const QString &validateCaption,
                                        const QString &validateName);
    void showError(const QString &text);

    MessageLookup m_message;

private:
    // Shows what the model holds.
    virtual void refresh() = 0;
    // The names screen readers say for the fields, from the captions in the interface language.
    virtual void nameFields() = 0;
    virtual QList<TimeField *> timeFields() const = 0;
    // Checks and stores what the window shows, making the payloads.
    virtual bool validateModel(SchedulePayloads &payloads, QString *error) = 0;
    // Closes the model; true when a send was waiting on the window.
    virtual bool closeModel() = 0;

    void validate();
    void showRefusal(TimeField *field, TimeRefusal refusal);

    SchedulePayloads m_payloads;
    QLabel *m_entryError = nullptr;
};

} // namespace tessaro
