#pragma once

#include "editor/ProgrammeEditor.h"
#include "editor/TextPainting.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpacerItem;
class QStackedWidget;
class QTimer;
class QWidget;
class QGroupBox;

namespace tessaro {

class ItemListModel;
class LanguageFile;
class MessageTable;
class PreviewEngine;
class QtPreviewScheduler;
class RadioGroup;
class Session;
class MoviePlayer;
class CrossView;
class MainWindow;

// The programme editor in the main window: the preview beside the large buttons (Area_A), the
// kind buttons and the editing settings (Area_B), the two item lists with their buttons
// (Area_C). Every control calls an editor operation; after each one the area applies what the
// editor says to show and starts the preview it asks for. It decides nothing itself.
class EditorArea : public QObject, public EditorQuestions
{
    Q_OBJECT

public:
    EditorArea(MainWindow &window, Session &session);
    ~EditorArea() override;

    ProgrammeEditor &editor() { return *m_editor; }
    PreviewEngine &previewEngine() { return *m_engine; }

    // The mouse on `btn1` opens the animation chooser; until one is joined the press runs the
    // button like the keyboard does.
    void setAnimationChooser(std::function<void()> open) { m_openChooser = std::move(open); }

    // After a language was applied: the texts that come from the message table, and the names
    // the item type chooser gives Date, Heure and Temperature items.
    void languageApplied(const MessageTable &messages, const LanguageFile &language);
    // The effect names the list shows: the language's where it has them, else the settings'.
    QStringList effectNamesShown() const;
    void setSettings(EditorSettings settings);
    // The widest text the crosses chosen can show (720 or 1080 pixels).
    void setTextWidthLimit(int limit) { m_painter.setWidthLimit(limit); }
    // The effect names, limits and animations of the settings file.
    void readSettings();

    // EditorQuestions
    bool confirmDeleteAll() override;
    void tellSelectItem() override;
    UnsavedAnswer askSaveChanges(ProgrammeKind kind) override;
    bool askAddPending() override;

    // Makes the editor's state visible: the controls, the lists, the preview.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPreview();
    void buildKindButtons(QWidget *area);
    void buildSettings(QWidget *area);
    void buildLists();
    void applyPage();
    void applyLists();
    // The count of characters used beside a two-line text line, red with a hint when full.
    void showLineCount(QLineEdit *line, QLabel *count);
    void startPreview();
    void setProgrammePreviewShown(bool running, ProgrammeKind kind);
    // The caption under the cross while the whole programme plays: which item, of how many.
    void applyPreviewCaption();
    // Area_B keeps the width its widest page needs, so the window keeps its size from page to
    // page (and the lists beside it do not move).
    void keepPagesWidth();
    QString message(const QString &key, const QString &fallback) const;
    void tellMovieRefused(const QString &path);

    MainWindow &m_window;
    Session &m_session;
    FileTextPainter m_painter;
    EditorSettings m_settings;
    // The effect names of the settings file, and those of the interface language by list
    // position (empty where the language file has none).
    QStringList m_settingsEffectNames;
    QStringList m_languageEffectNames;
    std::unique_ptr<ProgrammeEditor> m_editor;
    std::unique_ptr<QtPreviewScheduler> m_scheduler;
    PreviewEngine *m_engine = nullptr;
    std::function<void()> m_openChooser;
    const MessageTable *m_messages = nullptr;
    bool m_applying = false;
    int m_startedPreview = -1;
    bool m_shownRunning = false;
    QString m_outlineMovie;
    QSet<QString> m_refusedMovies; // told once each
    QTimer *m_flushTimer = nullptr; // writes the text bitmaps when the typing pauses

    // Area_A
    QStackedWidget *m_previewStack = nullptr; // Pnll2 with Image11, or ShockwaveFlash1
    CrossView *m_cross = nullptr;
    MoviePlayer *m_player = nullptr;
    MoviePlayer *m_crossUp = nullptr;
    MoviePlayer *m_crossDown = nullptr;
    QLabel *m_previewCaption = nullptr; // lblPreviewItem
    QSpacerItem *m_previewFoot = nullptr; // centres the cross while the whole programme plays
    // Area_B
    QList<QPushButton *> m_kindButtons;
    QListWidget *m_effects = nullptr; // lst2
    QListWidget *m_animationList = nullptr; // lst1
    QGroupBox *m_effectBox = nullptr;
    QGroupBox *m_animationBox = nullptr;
    QGroupBox *m_speedBox = nullptr;
    QGroupBox *m_pauseBox = nullptr;
    QSlider *m_speed = nullptr; // inTb
    QSlider *m_pause = nullptr; // stoptb
    RadioGroup *m_static = nullptr; // rg1
    RadioGroup *m_crossOption = nullptr; // rg2
    RadioGroup *m_inverse = nullptr; // cxrdgrp1
    RadioGroup *m_colourVariant = nullptr; // cxrdgrp2
    QGroupBox *m_colourBox = nullptr;
    QComboBox *m_textColour = nullptr; // img3
    QComboBox *m_outlineColour = nullptr; // img7
    QGroupBox *m_sizeBox = nullptr;
    QList<QPushButton *> m_sizeButtons; // Button7 .. Button9
    QLabel *m_sample = nullptr;
    QWidget *m_texteBox = nullptr;
    QPlainTextEdit *m_memo = nullptr; // Memo2
    QComboBox *m_textSize = nullptr; // cbb1
    QPushButton *m_bold = nullptr;
    QPushButton *m_italic = nullptr;
    QPushButton *m_underline = nullptr;
    QLabel *m_prompt = nullptr; // edt4
    QWidget *m_text2Box = nullptr;
    QLineEdit *m_line1 = nullptr; // edt5
    QLineEdit *m_line2 = nullptr; // edt6
    QLabel *m_line1Count = nullptr;
    QLabel *m_line2Count = nullptr;
    QPushButton *m_ok = nullptr;
    QLabel *m_pictureError = nullptr;
    // Area_C
    QListView *m_normalList = nullptr; // listview2
    QListView *m_specialList = nullptr; // ListView3
    ItemListModel *m_normalModel = nullptr;
    ItemListModel *m_specialModel = nullptr;
    QHash<QString, QPushButton *> m_listButtons;
    QWidget *m_normalButtons = nullptr;
    QWidget *m_specialButtons = nullptr;
};

} // namespace tessaro
