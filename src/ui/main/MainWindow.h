#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace tessaro {

class Session;

// The main window: the menu bar, and the three areas that the editor fills (buttons and
// preview on the left, the item editor in the middle, the item lists on the right).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(Session &session, QWidget *parent = nullptr);

    // Menu entries by their names (N1, RegAdd1, TimeMenu, ...).
    QAction *menuAction(const QString &name) const;
    QMenu *menu(const QString &name) const;
    QFrame *areaA() const { return m_areaA; }
    QFrame *areaB() const { return m_areaB; }
    QFrame *areaC() const { return m_areaC; }
    // The hidden transfer log `redt2`; it keeps the last TransferLogLines lines.
    QPlainTextEdit *transferLog() const { return m_transferLog; }
    static constexpr int TransferLogLines = 2000;
    // [system] Caption: the editor's title label, and the window caption until a language
    // that translates the caption (tpform.Caption) is applied.
    void setApplicationTitle(const QString &title);
    QString applicationTitle() const;
    // The label showing that title (`lblTitle`): grey until editing begins.
    QLabel *titleLabel() const { return m_title; }
    // Asked before the window closes (the unsaved-changes question); false keeps it open.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

signals:
    // Emitted once, when the window is shown for the first time.
    void firstShown();
    void faqRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void buildAreas();
    // The size and place of the last run, or a start size that suits the screen.
    void restorePlacement();
    QAction *addEntry(QMenu *parent, const char *name, const QString &caption, bool visible);
    QMenu *addSubMenu(QWidget *parent, const char *name, const QString &caption, bool visible);

    Session &m_session;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QFrame *m_areaA = nullptr;
    QFrame *m_areaB = nullptr;
    QFrame *m_areaC = nullptr;
    QPlainTextEdit *m_transferLog = nullptr;
    QLabel *m_title = nullptr;
    bool m_shown = false;
    std::function<bool()> m_closeGuard;
};

} // namespace tessaro
