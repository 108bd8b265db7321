#pragma once

#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenu;

namespace tessaro {

// A time field that only changes through its pick list: typed characters are discarded, a
// left press opens the list.
class TimeField : public QLineEdit
{
    Q_OBJECT

public:
    explicit TimeField(const QString &name, QWidget *parent = nullptr);

signals:
    void pickRequested();
    // A key other than a focus move was released in the field.
    void keyReleased();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

// The ":" and "-----" between the fields; drawn, not a label, as it has nothing to translate.
class SeparatorMark : public QWidget
{
public:
    explicit SeparatorMark(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// The pick lists: hours 0 ... 23 and minutes 0 ... 55 in steps of five.
QStringList HourEntries(bool twoDigits);
QStringList MinuteEntries(bool twoDigits);

// Opens a pick list under `field`; `picked` gets the entry's text. The list goes away by itself.
QMenu *OpenPickList(TimeField *field, const QStringList &entries,
                    const std::function<void(const QString &)> &picked);

// The text and colours shared by the schedule windows: white, black text.
void StyleScheduleWindow(QWidget *window);

} // namespace tessaro
