/*
 * Joins a main window's three areas to a ProgrammeEditor and a PreviewEngine. The constructor
 * replaces the window's placeholder widgets: area A gets the preview cross and the movie players,
 * area B the kind buttons and every settings page, area C the two programme lists with their
 * buttons. Each control is wired to an editor call. The editor's change listener calls apply(),
 * which copies the editor's page and list state back into the widgets. It does this with
 * m_applying set, so the widgets' own signals don't echo into the editor. apply() ends with
 * startPreview(), which only acts when the editor's preview serial has changed.
 */
#include "ui/editor/EditorArea.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "editor/AnimationCatalogue.h"
#include "localisation/LanguageFile.h"
#include "localisation/Languages.h"
#include "localisation/MessageTable.h"
#include "preview/PreviewEngine.h"
#include "preview/PreviewScheduler.h"
#include "ui/editor/ItemListModel.h"
#include "ui/localisation/AccessibleNames.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/PlainText.h"
#include "ui/localisation/RadioGroup.h"
#include "ui/looks/Looks.h"
#include "ui/main/MainWindow.h"
#include "ui/preview/CrossView.h"
#include "ui/preview/MoviePlayer.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// Index 0 means yes: the option handlers pass index == 0 to the editor, and applyPage sets index 0
// for true.
const QStringList YesNo = {QStringLiteral("Oui"), QStringLiteral("Non")};

QPushButton *NamedButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Two columns put the yes and no choices side by side.
RadioGroup *YesNoGroup(const char *name, const QString &title, QWidget *parent)
{
    auto *group = new RadioGroup(title, YesNo, parent);
    group->setObjectName(QLatin1String(name));
    group->setColumns(2);
    return group;
}

// Speed and pause positions run from 1 to 5. A page step moves one position, and there is a tick
// at each position.
QSlider *PositionSlider(const char *name, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(1, 5);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    return slider;
}

// The enabled look of an option: black caption when enabled, grey when not (the palette does it).
void SetShownEnabled(QWidget *widget, bool shown, bool enabled)
{
    widget->setVisible(shown);
    widget->setEnabled(enabled);
}

// Returns -1 when the view has no current index. applyLists compares this with the editor's row
// and treats a negative row as no selection.
int RowOf(const QListView *view)
{
    const QModelIndex index = view->currentIndex();
    return index.isValid() ? index.row() : -1;
}

} // namespace

EditorArea::EditorArea(MainWindow &window, Session &session)
    : QObject(&window), m_window(window), m_session(session), m_painter(session.pictures())
{
    // The editor gets the session's programmes and pictures, this object as its view of the
    // questions and changes, and m_painter by reference.
    m_editor = std::make_unique<ProgrammeEditor>(session.programmes(), session.pictures(), *this,
                                                 m_painter);
    // A keystroke shows its rendering at once; the files follow when the typing pauses.
    m_painter.setDeferred(true);
    // A single-shot timer that each pause request restarts, so typingPaused runs only 300 ms after
    // the last request. For example, keystrokes at 0, 200 and 400 ms give one call at 700 ms.
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(300);
    connect(m_flushTimer, &QTimer::timeout, this, [this] { m_editor->typingPaused(); });
    m_editor->setPauseRequest([this] { m_flushTimer->start(); });
    // The scheduler is created before the engine that is given it; the destructor deletes the
    // engine first.
    m_scheduler = std::make_unique<QtPreviewScheduler>();
    m_engine = new PreviewEngine(*m_scheduler, {}, this);
    // The engine calls back into the editor when it wants the next item. The destructor clears
    // this callback before the engine is deleted.
    m_engine->setNextItemHandler([this] { m_editor->nextPreviewItem(); });
    // The window never waits for a movie to be decoded.
    m_engine->movie().cache().setDecodeInBackground(true);
    // Refusals from the main preview and from the two outline players all go to tellMovieRefused,
    // which reports each file once.
    connect(m_engine, &PreviewEngine::movieRefused, this, &EditorArea::tellMovieRefused);

    // Order matters. buildPreview needs m_engine. buildKindButtons removes area B's trailing
    // stretch before buildSettings adds the pages below the kind buttons. buildLists must run
    // before the change listener, which uses the two list models.
    buildPreview();
    buildKindButtons(window.areaB());
    buildSettings(window.areaB());
    buildLists();

    m_editor->setChangeListener([this](const ProgrammeChange &change) {
        // Only a real change goes to the list model of its programme; apply() runs for every
        // notification.
        if (change.what != ProgrammeChange::What::None)
            (change.programme == ProgrammeKind::Normal ? m_normalModel : m_specialModel)
                ->programmeChanged(change);
        apply();
    });
    // The widgets show the editor's starting state before any change arrives.
    apply();
    // Once the page shows what it shows: with every control still visible the window would
    // take the height of all pages at once.
    keepPagesWidth();
}

EditorArea::~EditorArea()
{
    // Pending pictures are written first. Then the callbacks into this object are cleared, and the
    // engine is stopped and deleted explicitly, so it goes before the scheduler it refers to.
    m_editor->flushPictures();
    m_editor->setChangeListener({});
    m_engine->setNextItemHandler({});
    m_engine->stopAll();
    // The engine goes before the scheduler it holds on to.
    delete m_engine;
    m_engine = nullptr;
}

QString EditorArea::message(const QString &key, const QString &fallback) const
{
    // A missing table, or an absent or empty entry, gives the fallback. Every message therefore
    // has text before a language is applied, but an empty fallback such as QString() gives an
    // empty text.
    const QString text = m_messages ? m_messages->text(key) : QString();
    return text.isEmpty() ? fallback : text;
}

// --- Area_A ------------------------------------------------------------------------------

void EditorArea::buildPreview()
{
    // Area A's layout is used as a vertical column; the cross row, the caption and the foot spacer
    // are appended to it in that order.
    QWidget *area = m_window.areaA();
    auto *column = qobject_cast<QVBoxLayout *>(area->layout());
    // The window's stand-in for the preview goes; the cross and the players come instead.
    if (QWidget *old = area->findChild<QWidget *>(QStringLiteral("PreviewCross"))) {
        column->removeWidget(old);
        delete old;
    }

    auto *row = new QWidget(area);
    row->setObjectName(QStringLiteral("PreviewRow"));
    auto *rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);

    m_previewStack = new QStackedWidget(row);
    m_previewStack->setObjectName(QStringLiteral("Pnll2"));
    // The stack is fixed at the cross's picture size, and the movie is set to decode frames at the
    // same size, so both surfaces fill the same square.
    m_previewStack->setFixedSize(CrossView::PictureSize, CrossView::PictureSize);
    m_cross = new CrossView(*m_engine, m_previewStack);
    m_cross->setObjectName(QStringLiteral("Image11"));
    m_player = new MoviePlayer(m_previewStack);
    m_player->setObjectName(QStringLiteral("ShockwaveFlash1"));
    // The player draws the engine's own movie clip; movieChanged only asks it to repaint.
    m_player->showClip(&m_engine->movie());
    m_engine->movie().setFrameSize(QSize(CrossView::PictureSize, CrossView::PictureSize));
    connect(m_engine, &PreviewEngine::movieChanged, m_player, [this] { m_player->update(); });
    m_previewStack->addWidget(m_cross);
    m_previewStack->addWidget(m_player);

    // The two small cross-outline players under the preview. They keep their room while
    // hidden, so the area neither widens nor moves when a page shows them.
    auto *outline = new QHBoxLayout;
    m_crossUp = new MoviePlayer(row);
    m_crossUp->setObjectName(QStringLiteral("Cross_UP"));
    m_crossDown = new MoviePlayer(row);
    m_crossDown->setObjectName(QStringLiteral("Cross_down"));
    // Both outline players are 64 x 64 pixels, play the same file set in applyPage, and report
    // refused files like the main preview.
    for (MoviePlayer *player : {m_crossUp, m_crossDown}) {
        player->setFixedSize(64, 64);
        QSizePolicy policy = player->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        player->setSizePolicy(policy);
        connect(player, &MoviePlayer::movieRefused, this, &EditorArea::tellMovieRefused);
        outline->addWidget(player);
    }
    rowLayout->addWidget(m_previewStack);
    rowLayout->addLayout(outline);
    column->addWidget(row, 0, Qt::AlignHCenter);

    // While the whole programme plays: which item the cross shows, under it.
    m_previewCaption = new QLabel(area);
    m_previewCaption->setObjectName(QStringLiteral("lblPreviewItem"));
    m_previewCaption->setTextFormat(Qt::PlainText);
    m_previewCaption->setAlignment(Qt::AlignCenter);
    m_previewCaption->setWordWrap(true);
    QFont captionFont = m_previewCaption->font();
    captionFont.setBold(true);
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.2);
    m_previewCaption->setFont(captionFont);
    KeepOwnText(m_previewCaption); // the message PreviewPlaying
    m_previewCaption->hide();
    column->addWidget(m_previewCaption);
    // Below the caption a spacer that only takes room while the programme plays: the stretch
    // above the cross and this one then centre it.
    m_previewFoot = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(m_previewFoot);
}

// --- Area_B ------------------------------------------------------------------------------

void EditorArea::buildKindButtons(QWidget *area)
{
    // Area B's column gets the kind buttons after the window's title, with the settings pages
    // added below them by buildSettings.
    auto *layout = qobject_cast<QVBoxLayout *>(area->layout());
    // The stretch the window left below its title goes; our pages come instead.
    if (QLayoutItem *stretch = layout->itemAt(layout->count() - 1);
        stretch && stretch->spacerItem())
        delete layout->takeAt(layout->count() - 1);

    auto *kinds = new QWidget(area);
    kinds->setObjectName(QStringLiteral("KindButtons"));
    auto *grid = new QGridLayout(kinds);
    grid->setContentsMargins(0, 0, 0, 0);
    // applyPage and applyPreviewCaption read button i as the page whose value is i, so this table
    // keeps the pages in that order.
    const struct
    {
        const char *name;
        const char *caption;
        EditorPage page;
    } entries[] = {
        {"btn1", "ANIMATION", EditorPage::Animation},
        {"btn2", "HEURE", EditorPage::Time},
        {"btn3", "DATE", EditorPage::Date},
        {"btn4", "TEMPÉRATURE", EditorPage::Temperature},
        {"btn5", "TEXTE", EditorPage::Text},
        {"btn6", "TEXTE 2 LIGNES", EditorPage::Text2},
    };
    int index = 0;
    for (const auto &entry : entries) {
        auto *button = NamedButton(entry.name, QString::fromUtf8(entry.caption), kinds);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The grid is 3 x 2: index / 2 is the row and index % 2 the column. For example, entry 4
        // (TEXTE) goes to row 2, column 0.
        grid->addWidget(button, index / 2, index % 2);
        m_kindButtons.append(button);
        const EditorPage page = entry.page;
        if (page == EditorPage::Animation) {
            // When the filter takes the mouse press and a chooser opener is set, the button never
            // goes down and no click follows. clicked then reaches runAnimationButton only from
            // the keyboard, or when the button is disabled or no opener is set.
            button->installEventFilter(this);
            connect(button, &QPushButton::clicked, this,
                    [this] { m_editor->runAnimationButton(); });
        } else {
            // page is captured by value. After the item is added, focus moves to the text box or
            // to the first line, so the user can type at once.
            connect(button, &QPushButton::clicked, this, [this, page] {
                m_editor->addItem(page);
                if (page == EditorPage::Text)
                    m_memo->setFocus();
                else if (page == EditorPage::Text2)
                    m_line1->setFocus();
            });
        }
        ++index;
    }
    layout->addWidget(kinds);
}

void EditorArea::buildSettings(QWidget *area)
{
    // Every page's controls are built once in a two-column grid, widths 3:2. applyPage later shows
    // only those of the current page. Each handler checks m_applying, so values written by
    // applyPage don't go back to the editor.
    auto *layout = qobject_cast<QVBoxLayout *>(area->layout());
    auto *settings = new QWidget(area);
    settings->setObjectName(QStringLiteral("EditPages"));
    auto *grid = new QGridLayout(settings);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);

    // The animation list.
    m_animationBox = new QGroupBox(QStringLiteral("Animations"), settings);
    m_animationBox->setObjectName(QStringLiteral("GroupAnimation"));
    auto *animationLayout = new QVBoxLayout(m_animationBox);
    m_animationList = new QListWidget(m_animationBox);
    m_animationList->setObjectName(QStringLiteral("lst1"));
    KeepOwnText(m_animationList); // the catalogue's names
    animationLayout->addWidget(m_animationList);
    connect(m_animationList, &QListWidget::currentRowChanged, this, [this](int row) {
        // A negative row, as clear() emits when applyPage refills the list, is not sent to the
        // editor.
        if (!m_applying && row >= 0)
            m_editor->chooseAnimation(row);
    });
    left->addWidget(m_animationBox, 1);

    // The Texte box with its size and style.
    m_texteBox = new QWidget(settings);
    m_texteBox->setObjectName(QStringLiteral("TexteBox"));
    auto *texte = new QGridLayout(m_texteBox);
    texte->setContentsMargins(0, 0, 0, 0);
    m_prompt = new QLabel(QStringLiteral("Tapez votre texte ici"), m_texteBox);
    m_prompt->setObjectName(QStringLiteral("edt4"));
    KeepOwnText(m_prompt); // the message Typetext
    m_memo = new QPlainTextEdit(m_texteBox);
    m_memo->setObjectName(QStringLiteral("Memo2"));
    m_memo->setTabChangesFocus(true);
    m_memo->setMinimumHeight(64);
    // The box follows the item's text size; its width follows the area, not that font.
    m_memo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    m_prompt->setBuddy(m_memo);
    // The entry index is what setTextSize receives. applyPage sets it back from page.textSizeEntry
    // only when that is 0 or more.
    m_textSize = new QComboBox(m_texteBox);
    m_textSize->setObjectName(QStringLiteral("cbb1"));
    m_textSize->addItems({QStringLiteral("Petit"), QStringLiteral("Moyen"), QStringLiteral("Grand"),
                          QStringLiteral("Contour")});
    m_bold = NamedButton("Button4", QStringLiteral("B"), m_texteBox);
    m_italic = NamedButton("Button10", QStringLiteral("/"), m_texteBox);
    m_underline = NamedButton("Button11", QStringLiteral("U"), m_texteBox);
    for (QPushButton *style : {m_bold, m_italic, m_underline}) {
        style->setCheckable(true);
        style->setFixedWidth(style->fontMetrics().height() * 2 + 8);
    }
    QFont boldFont = m_bold->font();
    boldFont.setBold(true);
    m_bold->setFont(boldFont);
    QFont italicFont = m_italic->font();
    italicFont.setItalic(true);
    m_italic->setFont(italicFont);
    QFont underlineFont = m_underline->font();
    underlineFont.setUnderline(true);
    m_underline->setFont(underlineFont);
    texte->addWidget(m_prompt, 0, 0, 1, 4);
    texte->addWidget(m_memo, 1, 0, 1, 4);
    texte->addWidget(m_textSize, 2, 0);
    texte->addWidget(m_bold, 2, 1);
    texte->addWidget(m_italic, 2, 2);
    texte->addWidget(m_underline, 2, 3);
    texte->setColumnStretch(0, 1);
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_applying)
            m_editor->setText(m_memo->toPlainText());
    });
    // activated comes only from a user choice, not from setCurrentIndex in applyPage.
    connect(m_textSize, &QComboBox::activated, this, [this](int entry) {
        if (!m_applying)
            m_editor->setTextSize(entry);
    });
    // Toggled, not clicked: a screen reader's toggle action checks the button without a click.
    connect(m_bold, &QPushButton::toggled, this, [this] {
        if (!m_applying)
            m_editor->toggleBold();
    });
    connect(m_italic, &QPushButton::toggled, this, [this] {
        if (!m_applying)
            m_editor->toggleItalic();
    });
    connect(m_underline, &QPushButton::toggled, this, [this] {
        if (!m_applying)
            m_editor->toggleUnderline();
    });
    left->addWidget(m_texteBox);

    // The two 5 x 7 lines.
    m_text2Box = new QWidget(settings);
    m_text2Box->setObjectName(QStringLiteral("Text2Box"));
    auto *lines = new QVBoxLayout(m_text2Box);
    lines->setContentsMargins(0, 0, 0, 0);
    auto *linesPrompt = new QLabel(QStringLiteral("Deux lignes de 8 caractères"), m_text2Box);
    linesPrompt->setObjectName(QStringLiteral("lblText2"));
    lines->addWidget(linesPrompt);
    // The window's one font family, large: the cross draws the lines in its own 5 x 7 font.
    QFont fixed = m_text2Box->font();
    fixed.setPointSize(14);
    // Beside each line how many of its characters are used: the line takes no more at 8, and
    // the count says so before the user wonders where the next letter went.
    for (const char *name : {"edt5", "edt6"}) {
        auto *line = new QLineEdit(m_text2Box);
        line->setObjectName(QLatin1String(name));
        line->setMaxLength(Text2LineLength);
        line->setAlignment(Qt::AlignCenter);
        line->setFont(fixed);
        // Room for a full line of wide letters beside its count: nothing typed scrolls away.
        const int frame = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, line);
        // The width is Text2LineLength wide letters, plus both frame edges, plus 6 pixels.
        line->setMinimumWidth(
            QFontMetrics(fixed).horizontalAdvance(QString(Text2LineLength, QLatin1Char('M')))
            + 2 * frame + 6);
        // The loop runs twice. On the first pass m_line1 is still null, so the first line is named
        // with 1 and the second with 2. The assignments at the end of the loop fill m_line1 and
        // then m_line2 the same way.
        NameAfterMessage(line, Msg::Text2Line, QString::number(m_line1 ? 2 : 1));
        // The filter sends the line's keys to the editor (see eventFilter). A key the editor
        // handles never reaches the QLineEdit's own editing.
        line->installEventFilter(this);
        auto *count = new QLabel(m_text2Box);
        count->setObjectName(m_line1 ? QStringLiteral("lblLine2Count")
                                     : QStringLiteral("lblLine1Count"));
        count->setTextFormat(Qt::PlainText);
        // As narrow as its widest count, "8/8": the line keeps the room for its characters.
        count->setMinimumWidth(
            count->fontMetrics().horizontalAdvance(QStringLiteral("%1/%1").arg(Text2LineLength)));
        KeepOwnText(count); // a count, not a caption
        auto *row = new QHBoxLayout;
        row->addWidget(line, 1);
        row->addWidget(count);
        lines->addLayout(row);
        (m_line1 ? m_line2 : m_line1) = line;
        (m_line1Count ? m_line2Count : m_line1Count) = count;
    }
    left->addWidget(m_text2Box);

    // The size buttons and the sample.
    m_sizeBox = new QGroupBox(QStringLiteral("Taille"), settings);
    m_sizeBox->setObjectName(QStringLiteral("GroupSize"));
    auto *sizes = new QGridLayout(m_sizeBox);
    const char *sizeNames[3] = {"Button7", "Button8", "Button9"};
    for (int i = 0; i < 3; ++i) {
        // Fonts scale by 0.8, 1.1 and 1.4, so at 10 pt the three buttons show 8, 11 and 14 pt.
        auto *button = NamedButton(sizeNames[i], QStringLiteral("A"), m_sizeBox);
        QFont font = button->font();
        font.setPointSizeF(font.pointSizeF() * (0.8 + 0.3 * i));
        button->setFont(font);
        button->setCheckable(true);
        // As narrow as the style buttons: one letter each.
        button->setFixedWidth(button->fontMetrics().height() * 2 + 8);
        NameIconButton(button,
                       QStringList {QStringLiteral("Petit"), QStringLiteral("Moyen"),
                                    QStringLiteral("Grand")}[i]);
        sizes->addWidget(button, 0, i);
        m_sizeButtons.append(button);
        // Button i sets SizeClass(i), and applyPage checks button i when int(page.sizeClass)
        // equals i.
        const SizeClass size = SizeClass(i);
        connect(button, &QPushButton::clicked, this,
                [this, size] { m_editor->setSizeClass(size); });
    }
    // applyPage sets the sample's text from the page, and its size from the size class: 9, 12 or
    // 16 pt.
    m_sample = new QLabel(m_sizeBox);
    m_sample->setObjectName(QStringLiteral("lblSample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(36);
    KeepOwnText(m_sample);
    sizes->addWidget(m_sample, 1, 0, 1, 3);
    m_sizeBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    left->addWidget(m_sizeBox);

    // The effect list.
    m_effectBox = new QGroupBox(QStringLiteral("Effet"), settings);
    m_effectBox->setObjectName(QStringLiteral("GroupEffect"));
    auto *effectLayout = new QVBoxLayout(m_effectBox);
    m_effects = new QListWidget(m_effectBox);
    m_effects->setObjectName(QStringLiteral("lst2"));
    KeepOwnText(m_effects); // the names of the settings file
    effectLayout->addWidget(m_effects);
    connect(m_effects, &QListWidget::currentRowChanged, this, [this](int row) {
        // As with the animation list, the -1 from a cleared list is not sent on.
        if (!m_applying && row >= 0)
            m_editor->setEffect(row);
    });
    left->addWidget(m_effectBox, 1);
    // Takes the room the lists leave when a page has none.
    left->addStretch(0);

    // The options on the right.
    m_static = YesNoGroup("rg1", QStringLiteral("Fixe"), settings);
    connect(m_static, &RadioGroup::itemIndexChanged, this, [this](int index) {
        if (!m_applying && index >= 0)
            m_editor->setStatic(index == 0);
    });
    m_colourVariant = YesNoGroup("cxrdgrp2", QStringLiteral("En couleur"), settings);
    connect(m_colourVariant, &RadioGroup::itemIndexChanged, this, [this](int index) {
        if (!m_applying && index >= 0)
            m_editor->setColourVariant(index == 0);
    });
    m_crossOption = YesNoGroup("rg2", QStringLiteral("Contour de la croix"), settings);
    connect(m_crossOption, &RadioGroup::itemIndexChanged, this, [this](int index) {
        if (!m_applying && index >= 0)
            m_editor->setCrossOption(index == 0);
    });
    m_inverse = YesNoGroup("cxrdgrp1", QStringLiteral("Inversé"), settings);
    connect(m_inverse, &RadioGroup::itemIndexChanged, this, [this](int index) {
        if (!m_applying && index >= 0)
            m_editor->setInverse(index == 0);
    });
    for (QWidget *group :
         {static_cast<QWidget *>(m_static), static_cast<QWidget *>(m_colourVariant),
          static_cast<QWidget *>(m_crossOption), static_cast<QWidget *>(m_inverse)})
        right->addWidget(group);

    m_colourBox = new QGroupBox(QStringLiteral("Couleurs"), settings);
    m_colourBox->setObjectName(QStringLiteral("GroupColour"));
    auto *colours = new QGridLayout(m_colourBox);
    // Each colour combo lists green at 0 and white at 1, with a swatch of that colour. The
    // handlers send index == 1 as white, and applyPage sets 1 when white.
    const struct
    {
        const char *label;
        const char *labelText;
        const char *chooser;
        QComboBox **target;
    } choosers[] = {{"lblTextColour", "Texte", "img3", &m_textColour},
                    {"lblOutlineColour", "Contour", "img7", &m_outlineColour}};
    int row = 0;
    for (const auto &entry : choosers) {
        auto *label = new QLabel(QLatin1String(entry.labelText), m_colourBox);
        label->setObjectName(QLatin1String(entry.label));
        auto *chooser = new QComboBox(m_colourBox);
        chooser->setObjectName(QLatin1String(entry.chooser));
        chooser->addItems({QStringLiteral("Vert"), QStringLiteral("Blanc")});
        chooser->setItemData(0, QColor(Qt::green), Qt::DecorationRole);
        chooser->setItemData(1, QColor(Qt::white), Qt::DecorationRole);
        label->setBuddy(chooser);
        colours->addWidget(label, row, 0);
        colours->addWidget(chooser, row, 1);
        *entry.target = chooser;
        ++row;
    }
    colours->setColumnStretch(1, 1);
    // No m_applying check here: activated does not fire for the setCurrentIndex calls in
    // applyPage.
    connect(m_textColour, &QComboBox::activated, this,
            [this](int index) { m_editor->setTextWhite(index == 1); });
    connect(m_outlineColour, &QComboBox::activated, this,
            [this](int index) { m_editor->setOutlineWhite(index == 1); });
    right->addWidget(m_colourBox);

    m_speedBox = new QGroupBox(QStringLiteral("Vitesse"), settings);
    m_speedBox->setObjectName(QStringLiteral("GroupSpeed"));
    (new QVBoxLayout(m_speedBox))->addWidget(m_speed = PositionSlider("inTb", m_speedBox));
    m_pauseBox = new QGroupBox(QStringLiteral("Pause"), settings);
    m_pauseBox->setObjectName(QStringLiteral("GroupPause"));
    (new QVBoxLayout(m_pauseBox))->addWidget(m_pause = PositionSlider("stoptb", m_pauseBox));
    NameAfterCaption(m_speed, m_speedBox);
    NameAfterCaption(m_pause, m_pauseBox);
    // Written when the user lets go or steps with the keys, not on every pixel of a drag.
    connect(m_speed, &QSlider::actionTriggered, this, [this] {
        // Queued because actionTriggered is emitted before the slider applies the action. Reading
        // value() at once would give the old position; the queued call reads it after the move.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_applying)
                    m_editor->setSpeed(m_speed->value());
            },
            Qt::QueuedConnection);
    });
    connect(m_pause, &QSlider::actionTriggered, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_applying)
                    m_editor->setPause(m_pause->value());
            },
            Qt::QueuedConnection);
    });
    // Speed and pause side by side under the lists, where every page has room for them.
    auto *timing = new QHBoxLayout;
    timing->addWidget(m_speedBox);
    timing->addWidget(m_pauseBox);
    // Inserted before the last item of the left column, the stretch added above, so speed and
    // pause sit under the lists and above that stretch.
    left->insertLayout(left->count() - 1, timing);
    right->addStretch(1);

    m_ok = NamedButton("OK", QStringLiteral("OK"), settings);
    // OK is not a default button, so Enter in a field does not commit the item.
    m_ok->setDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { m_editor->commit(); });
    grid->addWidget(m_ok, 1, 1, Qt::AlignRight);
    // A text picture the typing could not write, in the status colour, until a write succeeds.
    m_pictureError = new QLabel(settings);
    m_pictureError->setObjectName(QStringLiteral("lblPictureError"));
    KeepOwnText(m_pictureError); // the message PictureNotWritten, in red
    m_pictureError->setWordWrap(true);
    QPalette red = m_pictureError->palette();
    red.setColor(QPalette::WindowText, StatusTextColour(StatusColour::Red));
    m_pictureError->setPalette(red);
    m_pictureError->hide();
    // The error sits in row 1 under the left column, beside OK.
    grid->addWidget(m_pictureError, 1, 0);
    layout->addWidget(settings, 1);
}

void EditorArea::keepPagesWidth()
{
    // Called after apply in the constructor and after each language change, since captions change
    // the widths measured here.
    auto *pages = m_window.areaB()->findChild<QWidget *>(QStringLiteral("EditPages"));
    auto *grid = qobject_cast<QGridLayout *>(pages->layout());
    // Each column as wide as its widest control on any page (hidden controls have their size
    // too), so no page asks for more than this.
    const auto widest = [](std::initializer_list<QWidget *> widgets) {
        int width = 0;
        for (QWidget *widget : widgets)
            width = std::max(width, widget->minimumSizeHint().width());
        return width;
    };
    // A negative spacing means the layout uses the style's spacing; a negative value from the
    // style counts as 0.
    const auto spacingOf = [pages](int spacing) {
        return std::max(spacing >= 0
                            ? spacing
                            : pages->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing),
                        0);
    };
    // Example: speed box 150, pause box 150 and spacing 6 give timing 306. If the widest left
    // group is 300, left becomes 306. With grid spacing 6 and a widest right control of 200, the
    // pages are at least 512 wide.
    const int timing = m_speedBox->minimumSizeHint().width() + m_pauseBox->minimumSizeHint().width()
        + spacingOf(-1);
    const int left = std::max(
        widest({m_animationBox, m_texteBox, m_text2Box, m_sizeBox, m_effectBox}), timing);
    const int right
        = widest({m_static, m_colourVariant, m_crossOption, m_inverse, m_colourBox, m_ok});
    pages->setMinimumWidth(left + spacingOf(grid->horizontalSpacing()) + right);
    // The area at that width on every page: the window keeps its size and the lists their place.
    QWidget *area = m_window.areaB();
    area->setMinimumWidth(area->minimumSizeHint().width());

    // The preview buttons say STOP while the programme plays: as wide as the longer caption.
    const QString start = message(QStringLiteral("StartPreview"), QStringLiteral("APERÇU"));
    const QString stop = message(QStringLiteral("StopPreview"), QStringLiteral("STOP"));
    // Each preview button is measured with both captions, keeps the wider as its minimum width,
    // then gets its shown text back. Switching between start and stop therefore never moves the
    // layout.
    for (const char *name : {"button16", "cxButton6"}) {
        QPushButton *button = m_listButtons.value(QLatin1String(name));
        const QString shown = button->text();
        int width = 0;
        for (const QString &caption : {start, stop}) {
            button->setText(caption);
            width = std::max(width, button->sizeHint().width());
        }
        button->setText(shown);
        button->setMinimumWidth(width);
    }
}

// --- Area_C ------------------------------------------------------------------------------

void EditorArea::buildLists()
{
    // Both programmes are built from the same table. The button object names are the keys of
    // m_listButtons, which applyLists, keepPagesWidth and setProgrammePreviewShown look up, so the
    // names must differ between the two rows.
    QWidget *area = m_window.areaC();
    auto *layout = qobject_cast<QVBoxLayout *>(area->layout());
    // The window's stand-ins for the lists go; ours take their names.
    for (const char *name : {"listview2", "ListView3"})
        if (QWidget *old = area->findChild<QWidget *>(QLatin1String(name))) {
            layout->removeWidget(old);
            delete old;
        }

    const struct
    {
        ProgrammeKind kind;
        const char *title;
        const char *titleText;
        const char *list;
        const char *del;
        const char *up;
        const char *down;
        const char *all;
        const char *preview;
        const char *send;
    } programmes[] = {
        {ProgrammeKind::Normal, "lblNormal", "PROGRAMME NORMAL", "listview2", "Button3", "BitBtn1",
         "BitBtn2", "BitBtn3", "button16", "button6"},
        {ProgrammeKind::Special, "lblSpecial", "PROGRAMME DE GARDE", "ListView3", "cxButton4",
         "cxButton3", "cxButton2", "cxButton1", "cxButton6", "cxButton5"},
    };
    for (const auto &entry : programmes) {
        const ProgrammeKind kind = entry.kind;
        auto *title = new QLabel(QLatin1String(entry.titleText), area);
        title->setObjectName(QLatin1String(entry.title));
        auto *view = new QListView(area);
        view->setObjectName(QLatin1String(entry.list));
        NameAfterCaption(view, title);
        // The model is parented to its view and shows the editor's items of this programme kind.
        auto *model = new ItemListModel(*m_editor, kind, view);
        view->setModel(model);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setMinimumHeight(64);
        title->setBuddy(view);
        // The viewport gets the mouse presses on the items; the filter uses them for Ctrl+click in
        // the normal list.
        view->viewport()->installEventFilter(this);
        // Keyboard moves and other changes of the current row select the item in the editor,
        // except while apply() sets the row itself.
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, kind](const QModelIndex &current) {
                    if (!m_applying && current.isValid())
                        m_editor->selectItem(kind, current.row());
                });
        // A click on the row already current loads it again (its preview starts over).
        connect(view, &QListView::clicked, this, [this, kind](const QModelIndex &index) {
            if (!m_applying && index.isValid() && index.row() != m_editor->currentItem())
                m_editor->selectItem(kind, index.row());
        });

        auto *buttons = new QWidget(area);
        buttons->setObjectName(kind == ProgrammeKind::Normal ? QStringLiteral("NormalButtons")
                                                             : QStringLiteral("SpecialButtons"));
        auto *grid = new QGridLayout(buttons);
        grid->setContentsMargins(0, 0, 0, 0);
        auto *del = NamedButton(entry.del, QString(), buttons);
        del->setIcon(LooksIcon(LookIcon::DeleteAll));
        NameIconButton(del, QStringLiteral("Supprimer l'élément"));
        auto *up = NamedButton(entry.up, QString(), buttons);
        up->setIcon(area->style()->standardIcon(QStyle::SP_ArrowUp));
        NameIconButton(up, QStringLiteral("Monter"));
        auto *down = NamedButton(entry.down, QString(), buttons);
        down->setIcon(area->style()->standardIcon(QStyle::SP_ArrowDown));
        NameIconButton(down, QStringLiteral("Descendre"));
        auto *all = NamedButton(entry.all, QStringLiteral("TOUT SUPPRIMER"), buttons);
        auto *preview = NamedButton(entry.preview, QStringLiteral("APERÇU"), buttons);
        auto *send = NamedButton(entry.send, QStringLiteral("ENVOYER"), buttons);
        grid->addWidget(del, 0, 0);
        grid->addWidget(up, 0, 1);
        grid->addWidget(down, 0, 2);
        grid->addWidget(all, 1, 0, 1, 4);
        grid->addWidget(preview, 2, 0, 1, 4);
        grid->addWidget(send, 3, 0, 1, 4);
        grid->setColumnStretch(3, 1);
        for (QPushButton *button : {del, up, down, all, preview, send})
            m_listButtons.insert(button->objectName(), button);
        connect(del, &QPushButton::clicked, this, [this] { m_editor->deleteItem(); });
        connect(up, &QPushButton::clicked, this, [this] { m_editor->moveUp(); });
        connect(down, &QPushButton::clicked, this, [this] { m_editor->moveDown(); });
        connect(all, &QPushButton::clicked, this, [this] { m_editor->deleteAll(); });
        // One handler serves both states: while any programme preview runs it stops it, otherwise
        // it starts this list's programme.
        connect(preview, &QPushButton::clicked, this, [this, kind] {
            if (m_editor->isPreviewRunning())
                m_editor->stopProgrammePreview();
            else
                m_editor->startProgrammePreview(kind);
        });

        layout->addWidget(title);
        layout->addWidget(view, 1);
        layout->addWidget(buttons);
        if (kind == ProgrammeKind::Normal) {
            m_normalList = view;
            m_normalModel = model;
            m_normalButtons = buttons;
        } else {
            m_specialList = view;
            m_specialModel = model;
            m_specialButtons = buttons;
        }
    }
}

// --- Questions ---------------------------------------------------------------------------

bool EditorArea::confirmDeleteAll()
{
    // The title is empty when the table has no SystemMSG entry.
    return AskPlain(&m_window, message(QStringLiteral("SystemMSG"), QString()),
                    message(QStringLiteral("DeleteALL"), QStringLiteral("Delete all?")));
}

void EditorArea::tellMovieRefused(const QString &path)
{
    // Once per file: the preview asks for the same movie at every change of the item.
    if (m_refusedMovies.contains(path))
        return;
    m_refusedMovies.insert(path);
    const QString text
        = message(Msg::MovieRefused, QStringLiteral("%1")).arg(QFileInfo(path).fileName());
    QMessageBox *box = NewPlainMessageBox(QMessageBox::Warning, m_window.windowTitle(), text,
                                          QMessageBox::Ok, &m_window);
    box->setObjectName(QStringLiteral("MovieRefusedBox"));
    // open() shows the box window-modal without a nested event loop, and WA_DeleteOnClose frees it
    // once closed, so refusals that arrive while one box is up don't block the preview.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void EditorArea::tellSelectItem()
{
    InformPlain(&m_window, m_window.windowTitle(),
                message(QStringLiteral("selectAfun"), QStringLiteral("?")));
}

UnsavedAnswer EditorArea::askSaveChanges(ProgrammeKind kind)
{
    // The programme name fills the %1 of the question.
    const QString name = kind == ProgrammeKind::Normal
        ? message(QStringLiteral("ProgramName"), QStringLiteral("Programme normal"))
        : message(QStringLiteral("ProgramCName"), QStringLiteral("Programme de garde"));
    QMessageBox box(QMessageBox::Question, m_window.windowTitle(),
                    message(QStringLiteral("AskSaveChanges"),
                            QStringLiteral("%1 : des modifications ne sont pas enregistrées."))
                        .arg(name),
                    QMessageBox::NoButton, &m_window);
    box.setObjectName(QStringLiteral("AskSaveChanges"));
    QPushButton *save
        = box.addButton(message(QStringLiteral("ButtonSave"), QStringLiteral("&Enregistrer")),
                        QMessageBox::AcceptRole);
    save->setObjectName(QStringLiteral("ButtonSave"));
    QPushButton *discard = box.addButton(
        message(QStringLiteral("ButtonDontSave"), QStringLiteral("&Ne pas enregistrer")),
        QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("ButtonDontSave"));
    QPushButton *cancel
        = box.addButton(message(QStringLiteral("ButtonCancel"), QStringLiteral("Annuler")),
                        QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    // Save and discard map to their answers. Escape selects the cancel button, and any other way
    // of closing also gives Cancel.
    box.exec();
    if (box.clickedButton() == save)
        return UnsavedAnswer::Save;
    if (box.clickedButton() == discard)
        return UnsavedAnswer::Discard;
    return UnsavedAnswer::Cancel;
}

bool EditorArea::askAddPending()
{
    QMessageBox box(QMessageBox::Question, message(QStringLiteral("SystemMSG"), QString()),
                    message(QStringLiteral("AskAddPending"), QStringLiteral("?")),
                    QMessageBox::Yes | QMessageBox::No, &m_window);
    box.setObjectName(QStringLiteral("AskAddPending"));
    // Yes is the default; any other result, closing included, counts as no.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void EditorArea::languageApplied(const MessageTable &messages, const LanguageFile &language)
{
    // The table is kept by pointer and read later by message(), so it must stay alive while this
    // object uses it.
    m_messages = &messages;
    // Entries 3, 4 and 5 of the item type chooser give the date, time and temperature captions.
    // Each keeps its current value when the language has no translation.
    m_settings.dateCaption = language.translation(QStringLiteral("filetypeForm.ComboBox1Items.3"),
                                                  m_settings.dateCaption);
    m_settings.timeCaption = language.translation(QStringLiteral("filetypeForm.ComboBox1Items.4"),
                                                  m_settings.timeCaption);
    m_settings.temperatureCaption = language.translation(
        QStringLiteral("filetypeForm.ComboBox1Items.5"), m_settings.temperatureCaption);
    // The item lists name the kinds as the item type chooser does.
    ItemKindNames kinds;
    // Entries 0, 1 and 2 name text, two-line text and animation in the item lists.
    const auto kindName = [&language](int entry, const QString &fallback) {
        return language.translation(QStringLiteral("filetypeForm.ComboBox1Items.%1").arg(entry),
                                    fallback);
    };
    kinds.text = kindName(0, kinds.text);
    kinds.text2 = kindName(1, kinds.text2);
    kinds.animation = kindName(2, kinds.animation);
    kinds.date = m_settings.dateCaption;
    kinds.time = m_settings.timeCaption;
    kinds.temperature = m_settings.temperatureCaption;
    m_normalModel->setKindNames(kinds);
    m_specialModel->setKindNames(kinds);
    // Read whatever the order of the settings and the language: at most 18 effects are listed.
    m_languageEffectNames = LanguageEffectNames(language, 18);
    m_settings.effectNames = effectNamesShown();
    // A missing or empty entry keeps the current edit name.
    const auto name = [this](const char *key, const QString &fallback) {
        const QString text = message(QLatin1String(key), QString());
        return text.isEmpty() ? fallback : text;
    };
    EditNames &names = m_settings.editNames;
    names.add = name("EditAdd", names.add);
    names.remove = name("EditDelete", names.remove);
    names.move = name("EditMove", names.move);
    names.change = name("EditChange", names.change);
    names.typing = name("EditTyping", names.typing);
    names.clear = name("EditClear", names.clear);
    names.replace = name("EditReplace", names.replace);
    // The editor gets the merged settings, then the widgets and the page widths are refreshed for
    // the new captions.
    m_editor->setSettings(m_settings);
    apply();
    keepPagesWidth();
}

QStringList EditorArea::effectNamesShown() const
{
    // The effect list speaks the interface language where its file names the effect.
    QStringList names = m_settingsEffectNames;
    for (int i = 0; i < names.size() && i < m_languageEffectNames.size(); ++i)
        if (!m_languageEffectNames[i].isEmpty())
            names[i] = m_languageEffectNames[i];
    return names;
}

// Settings arrive by value. The captions and edit names derived from the language are kept over
// the file's. The file's effect names are stored unmerged, so a later language change can merge
// again.
void EditorArea::setSettings(EditorSettings settings)
{
    // The item names follow the language, not the settings file.
    settings.dateCaption = m_settings.dateCaption;
    settings.timeCaption = m_settings.timeCaption;
    settings.temperatureCaption = m_settings.temperatureCaption;
    settings.editNames = m_settings.editNames;
    m_settingsEffectNames = settings.effectNames;
    settings.effectNames = effectNamesShown();
    m_settings = std::move(settings);
    m_editor->setSettings(m_settings);
    apply();
}

void EditorArea::readSettings()
{
    const IniFile settings = m_session.folder().readSettings();
    // The animation choices go to the editor before the settings, so the apply() inside
    // setSettings already sees the catalogue.
    m_editor->setAnimations(CatalogueAnimationChoices(m_session.catalogue()));
    setSettings(ReadEditorSettings(settings));
}

// --- Applying what the editor says -------------------------------------------------------

void EditorArea::apply()
{
    // The previous flag is restored rather than cleared, so an apply() nested inside another
    // doesn't end the outer one's protection early. startPreview runs after the flag is restored.
    const bool wasApplying = m_applying;
    m_applying = true;
    applyPage();
    applyLists();
    // Many controls of the page came and went at once: the window's layout asks the area for
    // its size again, not the one it kept from before.
    m_window.areaB()->updateGeometry();
    const QString pictureError = m_editor->lastError();
    // The error label shows only while the editor reports a picture error, with its text in the
    // message's %1.
    m_pictureError->setText(
        pictureError.isEmpty()
            ? QString()
            : message(QStringLiteral("PictureNotWritten"), QStringLiteral("%1")).arg(pictureError));
    m_pictureError->setVisible(!pictureError.isEmpty());
    m_applying = wasApplying;
    startPreview();
}

void EditorArea::applyPage()
{
    const PageState &page = m_editor->pageState();
    const std::optional<EditorPage> current = page.page;
    for (int i = 0; i < m_kindButtons.size(); ++i) {
        QPushButton *button = m_kindButtons.at(i);
        // The Text2 button has its own enabled flag; the other kind buttons share one.
        button->setEnabled(i == int(EditorPage::Text2) ? page.text2ButtonEnabled
                                                       : page.kindButtonsEnabled);
        // The kind button of the current page has a green caption.
        const bool isCurrent = current && int(*current) == i;
        // The style sheet is cleared on every other button, so only one caption is green at a
        // time.
        button->setStyleSheet(isCurrent ? QStringLiteral("color: #008000; font-weight: bold;")
                                        : QString());
    }
    m_ok->setEnabled(page.okEnabled);
    // The programme's title is shown as live once editing has begun (START or Open).
    m_window.titleLabel()->setEnabled(page.kindButtonsEnabled || current.has_value());

    const bool has = current.has_value();
    // With no page, p is only a placeholder: every use below is also guarded by has.
    const EditorPage p = current.value_or(EditorPage::Animation);
    const bool options = page.optionsEnabled;
    // What the page no longer shows goes before anything new comes: the window's layout never
    // sees two pages' controls at once (which would grow the window for a moment, for good).
    const std::pair<QWidget *, bool> shown[] = {
        {m_animationBox, has && p == EditorPage::Animation},
        {m_effectBox, has && !page.effects.isEmpty()},
        {m_speedBox, has && page.speedShown},
        {m_pauseBox, has && page.pauseShown},
        {m_static, has && page.staticShown},
        {m_crossOption, has && page.crossOptionShown},
        {m_inverse, has && page.inverseShown},
        {m_colourVariant, has && page.colourVariantShown},
        {m_colourBox, has && page.coloursShown},
        {m_sizeBox, has && page.sizeShown},
        {m_texteBox, has && p == EditorPage::Text},
        {m_text2Box, has && p == EditorPage::Text2},
    };
    for (const auto &[widget, visible] : shown)
        if (!visible)
            widget->setVisible(false);
    m_animationBox->setVisible(has && p == EditorPage::Animation);
    // The list is kept when its count and first name match the page's; otherwise it is cleared and
    // refilled.
    if (m_animationList->count() != page.animations.size()
        || (m_animationList->count() > 0
            && m_animationList->item(0)->text() != page.animations.value(0))) {
        m_animationList->clear();
        m_animationList->addItems(page.animations);
    }
    // Set while m_applying is on, so this does not call chooseAnimation.
    m_animationList->setCurrentRow(page.animationPosition);

    m_effectBox->setVisible(has && !page.effects.isEmpty());
    QStringList shownEffects;
    for (int i = 0; i < m_effects->count(); ++i)
        shownEffects.append(m_effects->item(i)->text());
    // The effect list is compared entry by entry and refilled only when it differs.
    if (shownEffects != page.effects) {
        m_effects->clear();
        m_effects->addItems(page.effects);
    }
    m_effects->setCurrentRow(page.effectPosition);
    // The effect list stays usable while the other options are grey: choosing an effect is
    // what enables them.
    m_effectBox->setEnabled(page.effectsEnabled);

    // A box is shown when the page has it. It is enabled only when the options are enabled and the
    // page allows that box.
    SetShownEnabled(m_speedBox, has && page.speedShown, options && page.speedEnabled);
    SetShownEnabled(m_pauseBox, has && page.pauseShown, options && page.pauseEnabled);
    m_speed->setValue(page.speedPosition);
    m_pause->setValue(page.pausePosition);

    SetShownEnabled(m_static, has && page.staticShown, options && page.staticEnabled);
    m_static->setItemIndex(page.isStatic ? 0 : 1);
    SetShownEnabled(m_crossOption, has && page.crossOptionShown,
                    options && page.crossOptionEnabled);
    m_crossOption->setItemIndex(page.crossOption ? 0 : 1);
    // Inversion has no enabled flag of its own; the options flag alone decides.
    SetShownEnabled(m_inverse, has && page.inverseShown, options);
    m_inverse->setItemIndex(page.inverse ? 0 : 1);
    SetShownEnabled(m_colourVariant, has && page.colourVariantShown,
                    options && page.colourVariantEnabled);
    m_colourVariant->setItemIndex(page.colourVariant ? 0 : 1);
    m_colourBox->setVisible(has && page.coloursShown);
    m_textColour->setCurrentIndex(page.textWhite ? 1 : 0);
    m_outlineColour->setCurrentIndex(page.outlineWhite ? 1 : 0);

    m_sizeBox->setVisible(has && page.sizeShown);
    for (int i = 0; i < m_sizeButtons.size(); ++i)
        m_sizeButtons.at(i)->setChecked(int(page.sizeClass) == i);
    QFont sampleFont = m_sample->font();
    // Small, medium and large give 9, 12 and 16 pt.
    sampleFont.setPointSize(
        page.sizeClass == SizeClass::Small ? 9 : (page.sizeClass == SizeClass::Medium ? 12 : 16));
    // Font and text are set only when they differ, so unchanged samples aren't laid out again.
    if (m_sample->font() != sampleFont)
        m_sample->setFont(sampleFont);
    if (m_sample->text() != page.sample)
        m_sample->setText(page.sample);

    const bool texte = has && p == EditorPage::Text;
    m_texteBox->setVisible(texte);
    if (texte) {
        // The prompt takes the message Typetext and keeps its current caption when there is none.
        m_prompt->setText(message(QStringLiteral("Typetext"), m_prompt->text()));
        // The text is replaced only when it differs, so the user's own typing, already in the box,
        // keeps its caret. A real replacement puts the caret at the end.
        if (m_memo->toPlainText() != page.text) {
            m_memo->setPlainText(page.text);
            m_memo->moveCursor(QTextCursor::End);
        }
        // The window's font family at the item's size and style; the preview shows the
        // rendering in the display font.
        QFont font = m_texteBox->font();
        // At least 8 pt, so a 6 pt item shows at 8 pt.
        font.setPointSize(std::max(page.textPointSize, 8));
        font.setBold(page.bold);
        font.setItalic(page.italic);
        font.setUnderline(page.underline);
        if (m_memo->font() != font) // a new font lays the whole box out again
            m_memo->setFont(font);
        // A negative entry leaves the combo as it is.
        if (page.textSizeEntry >= 0)
            m_textSize->setCurrentIndex(page.textSizeEntry);
        m_bold->setChecked(page.bold);
        m_italic->setChecked(page.italic);
        m_underline->setChecked(page.underline);
    }
    const bool text2 = has && p == EditorPage::Text2;
    m_text2Box->setVisible(text2);
    if (text2) {
        // Both lines and their counts come from the page. The caret goes to the editor's line and
        // position. Focus moves there only when one of the lines already has it, so apply never
        // takes focus from elsewhere.
        m_line1->setText(page.lines.first);
        m_line2->setText(page.lines.second);
        showLineCount(m_line1, m_line1Count);
        showLineCount(m_line2, m_line2Count);
        QLineEdit *line = page.lines.line == 0 ? m_line1 : m_line2;
        line->setCursorPosition(page.lines.caret);
        if (m_line1->hasFocus() || m_line2->hasFocus())
            line->setFocus();
    }

    m_crossUp->setVisible(page.outlinePlayersShown);
    m_crossDown->setVisible(page.outlinePlayersShown);
    // The outline movie is read when it changes, not at every keystroke.
    if (page.outlinePlayersShown && page.outlineMovie != m_outlineMovie) {
        m_outlineMovie = page.outlineMovie;
        const QString path = MovieClip::movieFile(m_session.folder(), page.outlineMovie);
        m_crossUp->SetMovie(path);
        m_crossDown->SetMovie(path);
    }
}

void EditorArea::applyLists()
{
    // Applies the editor's list state: rows, enabled states, the preview captions and the switch
    // between editing and playing.
    const ListsState &lists = m_editor->lists();
    m_normalModel->refresh();
    m_specialModel->refresh();
    const bool running = m_editor->isPreviewRunning();
    // The current index is set only when the row differs, and a negative row clears the selection.
    const auto select = [](QListView *view, int row) {
        if (RowOf(view) == row)
            return;
        if (row < 0)
            view->selectionModel()->clear();
        else
            view->setCurrentIndex(view->model()->index(row, 0));
    };
    select(m_normalList, lists.selectedNormal);
    select(m_specialList, lists.selectedSpecial);

    const bool normalHas = m_editor->committedCount(ProgrammeKind::Normal) > 0;
    const bool specialHas = m_editor->committedCount(ProgrammeKind::Special) > 0;
    // A list is enabled when the editor enables it and either the area is on or the programme has
    // committed items. Its buttons also need items. Example: normalEnabled true, areaEnabled
    // false, 3 items: list and buttons on. With 0 items: list off.
    const bool normalOn = lists.normalEnabled && (lists.areaEnabled || normalHas);
    const bool specialOn = lists.specialEnabled && (lists.areaEnabled || specialHas);
    m_normalList->setEnabled(normalOn);
    m_specialList->setEnabled(specialOn);
    for (const char *name : {"Button3", "BitBtn1", "BitBtn2", "BitBtn3"})
        m_listButtons.value(QLatin1String(name))->setEnabled(normalOn && normalHas);
    for (const char *name : {"cxButton4", "cxButton3", "cxButton2", "cxButton1"})
        m_listButtons.value(QLatin1String(name))->setEnabled(specialOn && specialHas);
    m_listButtons.value(QStringLiteral("button16"))->setEnabled(normalOn && normalHas);
    m_listButtons.value(QStringLiteral("cxButton6"))->setEnabled(specialOn && specialHas);
    // A programme is sent from where it is previewed.
    m_listButtons.value(QStringLiteral("button6"))->setEnabled(normalOn && normalHas);
    m_listButtons.value(QStringLiteral("cxButton5"))->setEnabled(specialOn && specialHas);

    const ProgrammeKind kind = m_editor->editedKind().value_or(ProgrammeKind::Normal);
    const QString start = message(QStringLiteral("StartPreview"), QStringLiteral("APERÇU"));
    const QString stop = message(QStringLiteral("StopPreview"), QStringLiteral("STOP"));
    // Only the running programme's preview button says stop; the other keeps the start caption.
    m_listButtons.value(QStringLiteral("button16"))
        ->setText(running && kind == ProgrammeKind::Normal ? stop : start);
    m_listButtons.value(QStringLiteral("cxButton6"))
        ->setText(running && kind == ProgrammeKind::Special ? stop : start);
    // The layout switch runs only when the running state changes.
    if (running != m_shownRunning)
        setProgrammePreviewShown(running, kind);
    applyPreviewCaption();
}

void EditorArea::applyPreviewCaption()
{
    // The caption is built only while the programme plays.
    if (!m_shownRunning)
        return;
    const ProgrammeKind kind = m_editor->editedKind().value_or(ProgrammeKind::Normal);
    const ListsState &lists = m_editor->lists();
    const int row = kind == ProgrammeKind::Normal ? lists.selectedNormal : lists.selectedSpecial;
    const int count = m_editor->committedCount(kind);
    const PageState &page = m_editor->pageState();
    QString what;
    if (page.page) {
        // The kind as its button says it, then what the item shows where it has words.
        what = m_kindButtons.value(int(*page.page))->text().remove(QLatin1Char('&'));
        QString shown;
        switch (*page.page) {
        case EditorPage::Text:
            // simplified() turns line breaks and runs of spaces into single spaces, so a
            // multi-line text fits on one caption line.
            shown = page.text.simplified();
            break;
        case EditorPage::Text2:
            shown = page.lines.first.trimmed();
            if (!page.lines.second.trimmed().isEmpty())
                shown += QStringLiteral(" / ") + page.lines.second.trimmed();
            break;
        case EditorPage::Animation:
            shown = page.animations.value(page.animationPosition);
            break;
        default:
            break;
        }
        if (!shown.isEmpty())
            what += QStringLiteral(": ") + shown;
    }
    // Rows count from 1: row 2 of 5 with the default text gives "3 / 5 : TEXTE: hello".
    const QString caption
        = message(QStringLiteral("PreviewPlaying"), QStringLiteral("%1 / %2 : %3"))
              .arg(row + 1)
              .arg(count)
              .arg(what);
    if (m_previewCaption->text() != caption)
        m_previewCaption->setText(caption);
}

void EditorArea::setProgrammePreviewShown(bool running, ProgrammeKind kind)
{
    m_shownRunning = running;
    m_window.areaB()->setVisible(!running);
    // The cross takes the editor's room, centred with its caption under it; the window keeps
    // its size.
    if (auto *central = qobject_cast<QBoxLayout *>(m_window.centralWidget()->layout()))
        central->setStretchFactor(m_window.areaA(), running ? 2 : 0);
    m_previewCaption->setVisible(running);
    if (!running)
        m_previewCaption->clear();
    auto *column = qobject_cast<QBoxLayout *>(m_window.areaA()->layout());
    // While running, the foot spacer expands with stretch 1. Together with the stretch above the
    // cross, this centres the cross and its caption vertically.
    m_previewFoot->changeSize(0, 0, QSizePolicy::Minimum,
                              running ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    column->setStretch(column->indexOf(m_previewFoot), running ? 1 : 0);
    column->invalidate();
    // Buttons, menus and titles that may not exist are looked up by name and skipped when absent.
    for (const char *name : {"btn11", "btn12", "btn13", "btn14"})
        if (QWidget *button = m_window.areaA()->findChild<QWidget *>(QLatin1String(name)))
            button->setVisible(!running);
    if (QMenu *tools = m_window.menu(QStringLiteral("N1")))
        tools->menuAction()->setVisible(!running);
    if (QAction *language = m_window.menuAction(QStringLiteral("Language1")))
        language->setVisible(!running);
    // The lists and their buttons go; the running programme's preview button stays to stop it.
    const QString keep
        = kind == ProgrammeKind::Normal ? QStringLiteral("button16") : QStringLiteral("cxButton6");
    for (QWidget *widget :
         {static_cast<QWidget *>(m_normalList), static_cast<QWidget *>(m_specialList)})
        widget->setVisible(!running);
    // Every list button hides while running except the preview button of the running programme,
    // which stays so the user can stop it.
    for (QPushButton *button : std::as_const(m_listButtons))
        button->setVisible(!running || button->objectName() == keep);
    for (const char *name : {"lblNormal", "lblSpecial"})
        if (QWidget *title = m_window.areaC()->findChild<QWidget *>(QLatin1String(name)))
            title->setVisible(!running);
    m_engine->setPreviewRunning(running);
    // The display is reset only when playing starts.
    if (running)
        m_engine->resetDisplay();
}

void EditorArea::showLineCount(QLineEdit *line, QLabel *count)
{
    // Example with a maximum of 8: 5 characters show "5/8" in the normal colour. 8 characters show
    // "8/8" in red, with the Text2LineFull message as tooltip and accessible description.
    // Otherwise the description is the count.
    const int used = int(line->text().size());
    const bool full = used >= line->maxLength();
    count->setText(QStringLiteral("%1/%2").arg(used).arg(line->maxLength()));
    QPalette colours = m_text2Box->palette();
    if (full)
        colours.setColor(QPalette::WindowText, StatusTextColour(StatusColour::Red));
    count->setPalette(colours);
    const QString fullText = full
        ? message(Msg::Text2LineFull, QStringLiteral("%1")).arg(line->maxLength())
        : QString();
    count->setToolTip(fullText);
    line->setAccessibleDescription(fullText.isEmpty() ? count->text() : fullText);
}

void EditorArea::startPreview()
{
    const PreviewRequest &request = m_editor->preview();
    // apply() runs often; a request whose serial was already shown is not started again.
    if (request.serial == m_startedPreview)
        return;
    m_startedPreview = request.serial;
    m_engine->setPreviewRunning(m_editor->isPreviewRunning());
    const PreviewEngine::Surface surface
        = m_engine->show(request, QDate::currentDate(), QTime::currentTime());
    // The engine says which surface shows the request, and the stack switches to it.
    if (surface == PreviewEngine::Surface::Player) {
        m_previewStack->setCurrentWidget(m_player);
        m_player->update();
    } else {
        m_previewStack->setCurrentWidget(m_cross);
    }
}

bool EditorArea::eventFilter(QObject *watched, QEvent *event)
{
    // The mouse on the animation button opens the chooser.
    if (event->type() == QEvent::MouseButtonPress && watched == m_kindButtons.value(0)
        && m_openChooser) {
        auto *button = static_cast<QPushButton *>(watched);
        if (button->isEnabled()) {
            m_openChooser();
            return true;
        }
    }
    // Ctrl held in the normal list: a press on another item copies the display window of the
    // item selected before it.
    if (event->type() == QEvent::MouseButtonPress && watched == m_normalList->viewport()) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->modifiers() & Qt::ControlModifier) {
            // The source is the row current before the press, and the target is the item under the
            // mouse.
            const int source = RowOf(m_normalList);
            const QModelIndex target = m_normalList->indexAt(press->position().toPoint());
            if (source >= 0 && target.isValid() && target.row() != source) {
                m_editor->copyDisplayWindow(source, target.row());
                // Returning true keeps the view from moving its selection to the target.
                return true;
            }
        }
    }
    // The Text2 lines: every key goes through the editor's line rules.
    if (event->type() == QEvent::KeyPress && (watched == m_line1 || watched == m_line2)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The key works where the user's caret is (a click may have moved it).
        const int line = watched == m_line1 ? 0 : 1;
        // The line's caret is sent before the key, so the editor works from where the user last
        // put it.
        const int caret = static_cast<QLineEdit *>(watched)->cursorPosition();
        Text2Key kind = Text2Key::Character;
        QChar character;
        switch (key->key()) {
        case Qt::Key_Backspace:
            kind = Text2Key::Backspace;
            break;
        case Qt::Key_Delete:
            kind = Text2Key::Delete;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            kind = Text2Key::Enter;
            break;
        case Qt::Key_Left:
            kind = Text2Key::Left;
            break;
        case Qt::Key_Right:
            kind = Text2Key::Right;
            break;
        case Qt::Key_Up:
            kind = Text2Key::Up;
            break;
        case Qt::Key_Down:
            kind = Text2Key::Down;
            break;
        // Tab and Backtab go on to the line, so focus moves as usual.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            // Keys without exactly one printable character, such as Home or Ctrl+A, are left to
            // the QLineEdit.
            if (key->text().size() != 1 || !key->text().at(0).isPrint())
                return false;
            character = key->text().at(0);
        }
        m_editor->text2Caret(line, caret);
        m_editor->text2Key(kind, character);
        // Handled keys never reach the line itself; the editor's change then comes back through
        // apply(), which rewrites both lines.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessaro
