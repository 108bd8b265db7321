/*
 * A modal chooser that lists animations with tick boxes and, for the entry in focus, plays its
 * movie and shows its static, colour, speed and pause settings. m_chooser makes every decision.
 * Each control's signal asks it for a change and gets back an entry view, which showEntry pushes
 * to the controls and the player. m_applying marks the window's own writes to the controls, so
 * that their change signals are not taken as user actions. showChoice must run before each
 * showing, since it loads the texts, the catalogue and the model's programme. A precise timer
 * steps the player frame by frame until StepChooserMovie says to stop.
 */
#include "ui/editor/AnimationChooserWindow.h"

#include "ui/localisation/AccessibleNames.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/PlainText.h"
#include "ui/localisation/RadioGroup.h"
#include "ui/preview/MoviePlayer.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The movies are 48 x 48 cells; four pixels a cell, as the main window's preview shows them.
constexpr int PlayerSide = 192;
// The highlight colour of the selected list entry, and the text colour of entries the chooser
// reports as greyed.
const QColor SelectedBlue(0x1f, 0x4f, 0xbf);
const QColor GreyText(0x8c, 0x8c, 0x8c);

// A slider with five notches, 1 to 5. A page step of 1 makes a click in the groove move it by one
// notch.
QSlider *TrackBar(const char *name, QWidget *parent)
{
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(1, 5);
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(1);
    return bar;
}

} // namespace

AnimationChooserWindow::AnimationChooserWindow(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAnimationFlash"));
    setWindowTitle(QStringLiteral("Choix des animations"));
    setModal(true);

    m_player = new MoviePlayer(this);
    m_player->setObjectName(QStringLiteral("GifPlayer1"));
    m_player->setFixedSize(PlayerSide, PlayerSide);
    m_player->showClip(&m_clip);
    // The window never waits for a movie: it plays once decoded.
    m_clip.cache().setDecodeInBackground(true);
    m_clip.setFrameSize(QSize(PlayerSide, PlayerSide));
    // Background decoding can finish after showEntry, so the loaded signal starts the movie again
    // once its frames are known. A refused file is reported to the user instead.
    connect(&m_clip, &MovieClip::loaded, this, &AnimationChooserWindow::startMovie);
    connect(&m_clip, &MovieClip::refused, this, &AnimationChooserWindow::tellMovieRefused);

    // Every caption comes from the main window's texts when the chooser opens.
    m_static = new RadioGroup(QStringLiteral("Statique"),
                              {QStringLiteral("Oui"), QStringLiteral("Non")}, this);
    m_static->setObjectName(QStringLiteral("rgStatic"));
    m_static->setColumns(2);
    m_colour = new RadioGroup(QStringLiteral("En couleur"),
                              {QStringLiteral("Oui"), QStringLiteral("Non")}, this);
    m_colour->setObjectName(QStringLiteral("rgColour"));
    m_colour->setColumns(2);
    m_speedLabel = new QLabel(QStringLiteral("Vitesse"), this);
    m_speedLabel->setObjectName(QStringLiteral("lblSpeed"));
    m_speed = TrackBar("tbSpeed", this);
    m_speedLabel->setBuddy(m_speed);
    m_stopLabel = new QLabel(QStringLiteral("Pause"), this);
    m_stopLabel->setObjectName(QStringLiteral("lblStop"));
    m_stop = TrackBar("tbStop", this);
    m_stopLabel->setBuddy(m_stop);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    // Closes leaving the programme as it was; its caption comes from the language file.
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setAutoDefault(false);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("lblHeader"));
    m_header->setWordWrap(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("chklst1"));
    NameAfterCaption(m_list, this);
    m_list->setMinimumSize(240, 280);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Routes the list's key presses through eventFilter.
    m_list->installEventFilter(this);
    QPalette listColours = m_list->palette();
    // Set for both the active and the inactive state, so the selected entry stays blue when the
    // list loses focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        listColours.setColor(group, QPalette::Highlight, SelectedBlue);
        listColours.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    m_list->setPalette(listColours);
    for (QObject *control : std::initializer_list<QObject *> {m_static, m_colour, m_speedLabel,
                                                              m_stopLabel, m_ok, m_header, m_list})
        KeepOwnText(control);

    auto *left = new QVBoxLayout;
    left->addWidget(m_player, 0, Qt::AlignHCenter);
    left->addWidget(m_static);
    left->addWidget(m_colour);
    left->addWidget(m_speedLabel);
    left->addWidget(m_speed);
    left->addWidget(m_stopLabel);
    left->addWidget(m_stop);
    left->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    left->addLayout(buttons);
    auto *right = new QVBoxLayout;
    right->addWidget(m_header);
    right->addWidget(m_list, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);

    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_applying)
            CheckListClickCheck(item);
    });
    // Chooser positions start at 1, so row 0 is position 1. Row -1, which comes when the list is
    // cleared or has no current item, is ignored.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_applying && row >= 0)
            showEntry(m_chooser.select(row + 1));
    });
    // On both groups, index 0 is "yes". Index -1 (nothing chosen) is ignored.
    connect(m_static, &RadioGroup::itemIndexChanged, this, [this](int index) {
        if (!m_applying && index >= 0)
            showEntry(m_chooser.setStatic(index == 0));
    });
    connect(m_colour, &RadioGroup::itemIndexChanged, this, [this](int index) {
        if (!m_applying && index >= 0)
            showEntry(m_chooser.setColour(index == 0));
    });
    connect(m_speed, &QSlider::valueChanged, this, [this](int position) {
        if (!m_applying)
            showEntry(m_chooser.setSpeedPosition(position));
    });
    connect(m_stop, &QSlider::valueChanged, this, [this](int position) {
        if (!m_applying)
            showEntry(m_chooser.setStopPosition(position));
    });
    connect(m_timer, &QTimer::timeout, this, [this] { advanceMovie(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // finished follows both accept and reject, so the movie stops however the window closes.
    connect(this, &QDialog::finished, m_timer, &QTimer::stop);
    // Its captions come from the language file.
    MakeLabelsPlain(this);
}

void AnimationChooserWindow::showChoice(const AnimationChoice &choice)
{
    m_choice = choice;
    // Cleared so that an outcome from an earlier confirm is not taken as this opening's answer.
    m_outcome.reset();
    applyTexts(choice.texts);
    const Programme none;
    // Without a model, the chooser starts from an empty programme.
    m_chooser.open(choice.catalogue, choice.model ? choice.model->programme(choice.kind) : none,
                   choice.limit);

    m_applying = true;
    m_list->clear();
    for (const QString &name : m_chooser.names()) {
        auto *item = new QListWidgetItem(name, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // refreshTicks sets its own guard, so the flag is dropped between the two steps.
    m_applying = false;
    refreshTicks();
    m_applying = true;
    // selected() is 1-based. A value of 0 gives row -1, which leaves no current row. The guard
    // stops the select call; showEntry below applies the view explicitly instead.
    m_list->setCurrentRow(m_chooser.selected() - 1);
    m_applying = false;
    if (m_list->currentItem())
        m_list->scrollToItem(m_list->currentItem());
    showEntry(m_chooser.view());
}

void AnimationChooserWindow::applyTexts(const ChooserTexts &texts)
{
    m_speedLabel->setText(texts.speedCaption);
    // The sliders have no text of their own, so they take their label's caption as their
    // accessible name.
    m_speed->setAccessibleName(texts.speedCaption);
    m_stopLabel->setText(texts.stopCaption);
    m_stop->setAccessibleName(texts.stopCaption);
    m_static->setTitle(texts.staticCaption);
    m_static->setItems({texts.staticYes, texts.staticNo});
    m_colour->setTitle(texts.colourCaption);
    m_colour->setItems({texts.colourYes, texts.colourNo});
    m_ok->setText(texts.ok);
    m_header->setText(texts.header);
    m_list->setAccessibleDescription(texts.header);
}

void AnimationChooserWindow::refreshTicks()
{
    m_applying = true;
    const QColor normal = m_list->palette().color(QPalette::Text);
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        const int position = row + 1;
        // Every row is rewritten from the chooser, so ticks it refused or changed elsewhere are
        // undone on screen.
        item->setCheckState(m_chooser.isTicked(position) ? Qt::Checked : Qt::Unchecked);
        item->setForeground(m_chooser.isGreyed(position) ? GreyText : normal);
    }
    m_applying = false;
}

void AnimationChooserWindow::showEntry(const ChooserEntryView &view)
{
    m_applying = true;
    m_static->setItemIndex(view.isStatic ? 0 : 1);
    m_speed->setValue(view.speedPosition);
    // Position 0 means no entry is in focus, which disables speed, pause and static. Speed also
    // needs the view's speedEnabled. Colour depends only on colourEnabled.
    m_speed->setEnabled(view.position > 0 && view.speedEnabled);
    m_stop->setValue(view.stopPosition);
    m_stop->setEnabled(view.position > 0);
    m_static->setEnabled(view.position > 0);
    m_colour->setItemIndex(view.colourYes ? 0 : 1);
    m_colour->setEnabled(view.colourEnabled);
    m_applying = false;

    // The timer is stopped and the clip cleared before anything loads, so frames of the old movie
    // are never stepped after the change. With an empty movie name the clip stays empty, and
    // startMovie only repaints.
    m_timer->stop();
    m_clip.clear();
    m_shown = view;
    if (!view.movie.isEmpty())
        m_clip.setMovie(MovieClip::movieFile(m_choice.folder, view.movie));
    startMovie();
}

void AnimationChooserWindow::startMovie()
{
    m_player->Paint();
    m_passes = 0;
    // The pass counter restarts for each movie. The limit comes from the pause setting, the frame
    // count and the speed. While the movie is still decoding, the count may be 0 and no timer
    // starts, until loaded calls this method again.
    m_passLimit = ChooserPassLimit(m_shown.stoptime, m_clip.frameCount(), m_shown.inspeed);
    if (m_clip.frameCount() > 0)
        m_timer->start(ChooserFrameIntervalMs(m_shown.inspeed));
}

void AnimationChooserWindow::tellMovieRefused(const QString &path)
{
    m_player->Paint();
    // Each refused path is reported once for the life of the window; the set is never emptied.
    if (m_refusedMovies.contains(path))
        return;
    m_refusedMovies.insert(path);
    // open() does not block the chooser, and WA_DeleteOnClose frees the box when it is dismissed.
    QMessageBox *box = NewPlainMessageBox(
        QMessageBox::Warning, windowTitle(),
        m_choice.texts.movieRefused.arg(QFileInfo(path).fileName()), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("MovieRefusedBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void AnimationChooserWindow::CheckListClickCheck(QListWidgetItem *item)
{
    const int position = m_list->row(item) + 1;
    // The chooser returns whether it took the tick. Rows are redrawn first, so a refused tick is
    // unticked again before the limit message appears.
    const bool accepted = m_chooser.setTicked(position, item->checkState() == Qt::Checked);
    refreshTicks();
    if (accepted)
        return;
    QMessageBox *box = NewPlainMessageBox(QMessageBox::Information, windowTitle(),
                                          m_choice.texts.limitMessage, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("AnimationLimitBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void AnimationChooserWindow::advanceMovie()
{
    // Forward steps one frame. The rewinding cases count a finished pass. Only the stopping cases
    // end the timer.
    switch (StepChooserMovie(m_clip.currentFrame(), m_clip.frameCount(), m_passes, m_passLimit)) {
    case ChooserTick::Forward:
        m_player->Forward();
        break;
    case ChooserTick::Rewind:
        m_player->Rewind();
        ++m_passes;
        break;
    case ChooserTick::RewindAndStop:
        m_player->Rewind();
        ++m_passes;
        m_timer->stop();
        break;
    case ChooserTick::Stop:
        m_timer->stop();
        break;
    }
}

void AnimationChooserWindow::confirm()
{
    m_timer->stop();
    // Without a model no outcome is produced, but the window is still accepted.
    if (m_choice.model)
        m_outcome = m_chooser.accept(*m_choice.model, m_choice.kind, m_choice.family,
                                     m_choice.pendingItem);
    accept();
}

// Letters typed into the list do not jump to an entry; Space still ticks, and the arrows move.
bool AnimationChooserWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Text that is empty or not printable, as with the arrows, Enter or Tab, passes on. Space
        // passes on so that it can tick. Returning true swallows any other typed character.
        if (!typed.isEmpty() && typed.at(0).isPrint() && key->key() != Qt::Key_Space)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tessaro
