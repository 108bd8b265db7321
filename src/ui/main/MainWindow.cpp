#include "ui/main/MainWindow.h"

#include "app/Session.h"
#include "app/StartupSettings.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/main/ScreenFit.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaro {

MainWindow::MainWindow(Session &session, QWidget *parent) : QMainWindow(parent), m_session(session)
{
    setObjectName(QStringLiteral("tpform"));
    setWindowTitle(QStringLiteral("Dravik 1.1"));
    buildMenus();
    buildAreas();
    restorePlacement();
}

void MainWindow::restorePlacement()
{
    const QByteArray stored = ReadWindowGeometry(m_session.folder(), objectName());
    if (!stored.isEmpty() && restoreGeometry(stored)) {
        KeepOnScreen(this);
        return;
    }
    // First start: roomy, but never larger than the screen leaves (a small laptop screen at
    // 150 % has about 850 x 500 points).
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize roomy = sizeHint().expandedTo(QSize(900, 640));
    const QSize start = roomy.boundedTo(available.size() * 9 / 10).expandedTo(minimumSizeHint());
    resize(start);
    move(available.center() - QPoint(start.width() / 2, start.height() / 2));
}

QAction *MainWindow::addEntry(QMenu *parent, const char *name, const QString &caption, bool visible)
{
    auto *action = parent->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setVisible(visible);
    // Entries come alive when the window they open exists; until then they do nothing.
    action->setEnabled(false);
    m_actions.insert(action->objectName(), action);
    return action;
}

QMenu *MainWindow::addSubMenu(QWidget *parent, const char *name, const QString &caption,
                              bool visible)
{
    QMenu *menu = nullptr;
    if (auto *bar = qobject_cast<QMenuBar *>(parent))
        menu = bar->addMenu(caption);
    else
        menu = static_cast<QMenu *>(parent)->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setVisible(visible);
    m_menus.insert(menu->objectName(), menu);
    return menu;
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    // The programme being edited: its file, and the edits that can be taken back.
    QMenu *file = addSubMenu(bar, "mnuFile", QStringLiteral("&Fichier"), true);
    addEntry(file, "mnuNew", QStringLiteral("&Nouveau"), true)->setShortcut(QKeySequence::New);
    addEntry(file, "Open1", QString::fromUtf8("&Ouvrir…"), true)->setShortcut(QKeySequence::Open);
    addEntry(file, "Save1", QStringLiteral("&Enregistrer"), true)->setShortcut(QKeySequence::Save);
    addEntry(file, "SaveAs1", QString::fromUtf8("Enregistrer &sous…"), true)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    QMenu *recent = addSubMenu(file, "mnuRecent", QString::fromUtf8("Fichiers &récents"), true);
    recent->menuAction()->setEnabled(false);
    file->addSeparator();
    QAction *quit = addEntry(file, "N9", QStringLiteral("&Quitter"), true);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setEnabled(true);
    QMenu *edit = addSubMenu(bar, "mnuEdit", QStringLiteral("&Edition"), true);
    addEntry(edit, "Undo1", QStringLiteral("&Annuler"), true)->setShortcut(QKeySequence::Undo);
    addEntry(edit, "Redo1", QString::fromUtf8("&Rétablir"), true)
        ->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});

    QMenu *tools = addSubMenu(bar, "N1", QStringLiteral("Outils"), true);
    QMenu *registers = addSubMenu(tools, "regisers", QStringLiteral("Register"), true);
    addEntry(registers, "RegAdd1", QStringLiteral("Add"), true);
    addEntry(registers, "RegDel", QStringLiteral("Delete"), true);
    addEntry(tools, "BrightMenu", QStringLiteral("BRIGHTNESS CONTROL"), true);
    addEntry(tools, "HourMenu", QStringLiteral("WORKING HOURS CONTROL"), true);
    addEntry(tools, "TimeMenu", QStringLiteral("SET TIME"), true);
    addEntry(tools, "ReglerHeure1", QStringLiteral("Port Com"), true);
    addEntry(tools, "History1", QStringLiteral("History"), true);
    addEntry(tools, "menu_FAQ", QStringLiteral("FAQ"), true)->setEnabled(true);
    addEntry(tools, "UPGRADE1", QStringLiteral("UPGRADE"), true);
    addEntry(tools, "ORLANE1", QStringLiteral("contant"), true);

    // An entry of the bar itself: it opens the language window.
    QAction *language = bar->addAction(QStringLiteral("Language"));
    language->setObjectName(QStringLiteral("Language1"));
    m_actions.insert(language->objectName(), language);

    // Entries the window keeps for their commands, out of the user's reach.
    QMenu *tool = addSubMenu(bar, "View1", QStringLiteral("Tool"), false);
    addEntry(tool, "N2", QStringLiteral("Regler Heure"), false);
    addEntry(tool, "Set1", QStringLiteral("Set Animation"), false);
    addEntry(tool, "mniN4", QString::fromUtf8("设置主从"), false);
    addEntry(tool, "N6", QStringLiteral("Style"), false);
    addEntry(tool, "N7", QStringLiteral("Apparence"), false);
    addEntry(tool, "Register1", QStringLiteral("Register"), false);
    addEntry(tool, "mniregister2", QStringLiteral("register"), false);
    addSubMenu(bar, "MView", QStringLiteral("View"), false);
    QMenu *help = addSubMenu(bar, "N3", QStringLiteral("Help"), false);
    addEntry(help, "N5", QStringLiteral("Help"), false);
    addEntry(help, "ORLANE12", QStringLiteral("Brevant"), false);

    connect(menuAction(QStringLiteral("N9")), &QAction::triggered, this, &QWidget::close);
    connect(menuAction(QStringLiteral("menu_FAQ")), &QAction::triggered, this,
            &MainWindow::faqRequested);
}

void MainWindow::changeEvent(QEvent *event)
{
    // The title carries the mark of unsaved changes, whatever sets it (the language, the
    // settings' caption).
    if (event->type() == QEvent::WindowTitleChange
        && !windowTitle().contains(QStringLiteral("[*]")))
        setWindowTitle(windowTitle() + QStringLiteral("[*]"));
    QMainWindow::changeEvent(event);
}

void MainWindow::buildAreas()
{
    // Narrow margins inside the three areas leave their width to the controls on a small screen.
    constexpr int AreaMargin = 5;
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel_Main"));
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);

    // The areas grow with the window. Their least width is what their controls need in the
    // language shown, so no fixed width here: one would let a long caption be cut.
    auto makeArea = [central](const char *name) {
        auto *area = new QFrame(central);
        area->setObjectName(QLatin1String(name));
        area->setFrameShape(QFrame::StyledPanel);
        return area;
    };
    m_areaA = makeArea("Area_A");
    m_areaB = makeArea("Area_B");
    m_areaC = makeArea("Area_C");

    // The four large buttons; the editor gives them their commands.
    auto *buttons = new QVBoxLayout(m_areaA);
    buttons->setContentsMargins(AreaMargin, AreaMargin, AreaMargin, AreaMargin);
    const struct
    {
        const char *name;
        const char *caption;
    } large[] = {{"btn11", "START"},
                 {"btn12", "Open"},
                 {"btn13", "Guide"},
                 {"btn14", "QUESTIONS / REPONSES"}};
    for (const auto &entry : large) {
        auto *button = new QPushButton(QLatin1String(entry.caption), m_areaA);
        button->setObjectName(QLatin1String(entry.name));
        button->setMinimumHeight(button->sizeHint().height() * 5 / 4);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setEnabled(false);
        buttons->addWidget(button);
    }
    auto *faq = m_areaA->findChild<QPushButton *>(QStringLiteral("btn14"));
    faq->setEnabled(true);
    connect(faq, &QPushButton::clicked, this, &MainWindow::faqRequested);
    buttons->addStretch(1);

    // Where the preview draws the cross.
    auto *preview = new QLabel(m_areaA);
    preview->setObjectName(QStringLiteral("PreviewCross"));
    preview->setFixedSize(192, 192);
    preview->setStyleSheet(QStringLiteral("background: black;"));
    buttons->addWidget(preview, 0, Qt::AlignHCenter);

    // The transfer log of the upgrade: one line per firmware block, kept out of sight.
    m_transferLog = new QPlainTextEdit(central);
    m_transferLog->setObjectName(QStringLiteral("redt2"));
    m_transferLog->setReadOnly(true);
    m_transferLog->setMaximumBlockCount(TransferLogLines);
    m_transferLog->hide();

    auto *editor = new QVBoxLayout(m_areaB);
    editor->setContentsMargins(AreaMargin, AreaMargin, AreaMargin, AreaMargin);
    m_title = new QLabel(DefaultCaption, m_areaB);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_title->setTextFormat(Qt::PlainText); // the settings file's title, shown as written
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setEnabled(false);
    KeepOwnText(m_title); // the application title of the settings file
    editor->addWidget(m_title);
    editor->addStretch(1);

    // The displayed item lists of the normal and the special programme.
    auto *lists = new QVBoxLayout(m_areaC);
    lists->setContentsMargins(AreaMargin, AreaMargin, AreaMargin, AreaMargin);
    for (const char *name : {"listview2", "ListView3"}) {
        auto *list = new QListWidget(m_areaC);
        list->setObjectName(QLatin1String(name));
        list->setEnabled(false);
        KeepOwnText(list); // programme items, not texts of the window
        lists->addWidget(list);
    }

    layout->addWidget(m_areaA, 0);
    layout->addWidget(m_areaB, 2);
    layout->addWidget(m_areaC, 1);
    setCentralWidget(central);
}

void MainWindow::setApplicationTitle(const QString &title)
{
    setWindowTitle(title);
    m_title->setText(title);
}

QString MainWindow::applicationTitle() const
{
    return m_title->text();
}

QAction *MainWindow::menuAction(const QString &name) const
{
    return m_actions.value(name);
}

QMenu *MainWindow::menu(const QString &name) const
{
    return m_menus.value(name);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // Now that the desktop's frame is known, the whole window is kept on the screen.
        // Now that the desktop's frame is known, the whole window is kept on the screen.
        KeepOnScreen(this);
        emit firstShown();
        // The language it applied may have widened the window: once that is laid out, the
        // window is kept on the screen once more.
        QTimer::singleShot(0, this, [this] { KeepOnScreen(this); });
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Unsaved programmes are asked about first; Cancel keeps the window open.
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    QString error;
    if (!StoreWindowGeometry(m_session.folder(), objectName(), saveGeometry(), &error))
        qWarning("%s", qPrintable(error));
    m_session.shutdown();
    QMainWindow::closeEvent(event);
}

} // namespace tessaro
