#pragma once

#include "core/ProgramFolder.h"
#include "editor/AnimationChooser.h"
#include "preview/MovieClip.h"

#include <QDialog>
#include <QSet>

#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QTimer;

namespace tessaro {

class RadioGroup;
class MoviePlayer;

// What the animation chooser works on when it opens.
struct AnimationChoice
{
    AnimationCatalogue catalogue;
    ProgrammeModel *model = nullptr;
    ProgrammeKind kind = ProgrammeKind::Normal;
    ModelFamily family = ModelFamily::BC;
    // The programme's last item is pending (made by a kind button, not yet committed).
    bool pendingItem = false;
    int limit = 15;
    // The main window's texts, already naming `limit`.
    ChooserTexts texts;
    // The movies are found below it.
    ProgramFolder folder;
};

// The animation chooser: on the left the movie of the selected animation, its static and
// colour choices, its speed and pause, OK; on the right a header and every animation of the
// catalogue with a tick. OK replaces the animation items of the programme by the ticked ones.
// The window only shows the AnimationChooser's state and passes the user's actions to it.
class AnimationChooserWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AnimationChooserWindow(QWidget *parent = nullptr);

    // showChoice: takes the captions, fills the list, ticks the programme's animations and
    // selects the first entry. Show or exec the window afterwards.
    void showChoice(const AnimationChoice &choice);
    // What OK did; empty until OK was pressed after the last showChoice.
    const std::optional<ChooserOutcome> &outcome() const { return m_outcome; }

    const AnimationChooser &chooser() const { return m_chooser; }
    QListWidget *checkList() const { return m_list; }
    MoviePlayer *player() const { return m_player; }
    RadioGroup *staticChoice() const { return m_static; }
    RadioGroup *colourChoice() const { return m_colour; }
    QSlider *speedBar() const { return m_speed; }
    QSlider *stopBar() const { return m_stop; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QTimer *movieTimer() const { return m_timer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTexts(const ChooserTexts &texts);
    void refreshTicks();
    void showEntry(const ChooserEntryView &view);
    // Plays the movie of the shown entry from its first frame, once decoded.
    void startMovie();
    void tellMovieRefused(const QString &path);
    void CheckListClickCheck(QListWidgetItem *item);
    void advanceMovie();
    void confirm();

    AnimationChooser m_chooser;
    AnimationChoice m_choice;
    std::optional<ChooserOutcome> m_outcome;
    MovieClip m_clip;
    int m_passes = 0;
    int m_passLimit = 0;
    ChooserEntryView m_shown;
    QSet<QString> m_refusedMovies; // told once each
    bool m_applying = false;

    MoviePlayer *m_player = nullptr;
    RadioGroup *m_static = nullptr;
    RadioGroup *m_colour = nullptr;
    QLabel *m_speedLabel = nullptr;
    QSlider *m_speed = nullptr;
    QLabel *m_stopLabel = nullptr;
    QSlider *m_stop = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_header = nullptr;
    QListWidget *m_list = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace tessaro
