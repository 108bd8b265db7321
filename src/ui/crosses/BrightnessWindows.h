#pragma once

#include "crosses/Brightness.h"

#include <QDialog>

class QButtonGroup;
class QPushButton;
class QRadioButton;

namespace tessaro {

class Session;

// "Luminosite": automatic, or manual at one of three levels, for one programme kind (the one
// being edited or sent). It stores the choice for the level window too.
class BrightnessWindow : public QDialog
{
    Q_OBJECT

public:
    explicit BrightnessWindow(Session &session, QWidget *parent = nullptr);

    // The programme whose brightness the window shows and stores; normal until told.
    void setProgrammeKind(ProgrammeKind kind) { m_kind = kind; }
    ProgrammeKind programmeKind() const { return m_kind; }

    // 0 automatic, 1..3 manual at that level.
    int chosenLevel() const;
    void setLevel(int level);
    // Writes the choice for the current programme kind; false with a reason when it cannot.
    bool store(QString *error = nullptr);
    // Shows the stored pair of the current programme kind.
    void reflectStored();

    QRadioButton *automatic() const { return m_automatic; }
    QRadioButton *manual() const { return m_manual; }
    QRadioButton *level(int level) const { return m_levels[level - 1]; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateLevels();

    Session &m_session;
    ProgrammeKind m_kind = ProgrammeKind::Normal;
    QRadioButton *m_automatic = nullptr;
    QRadioButton *m_manual = nullptr;
    QRadioButton *m_levels[3] = {};
};

// The level window of a send: four level pictures and OK. A level click prepares the payload;
// OK stores it. Closed without OK, the send it belongs to is cancelled (the dialog is
// rejected).
class BrightnessLevelWindow : public QDialog
{
    Q_OBJECT

public:
    BrightnessLevelWindow(Session &session, BrightnessWindow *settingsForm,
                          QWidget *parent = nullptr);

    // The programme the level is chosen for (and stored under); normal until told.
    void setProgrammeKind(ProgrammeKind kind);
    // The brightness command's payload for the level chosen last.
    ByteString payload() const { return m_payload; }

    QPushButton *levelButton(int level) const { return m_buttons[level]; }
    QPushButton *okButton() const { return m_ok; }
    int markedLevel() const { return m_marked; }
    bool confirmed() const { return m_confirmed; }
    // The pair read when the window last closed, for the history of a special-programme send.
    BrightnessPair lastPair() const { return m_lastPair; }

    void levelClick(int level);
    void okClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void mark(int level);

    Session &m_session;
    BrightnessWindow *m_form;
    QPushButton *m_buttons[4] = {};
    QPushButton *m_ok = nullptr;
    int m_marked = 0;
    bool m_confirmed = false;
    BrightnessPair m_lastPair;
    ProgrammeKind m_kind = ProgrammeKind::Normal;
    ByteString m_payload;
};

} // namespace tessaro
