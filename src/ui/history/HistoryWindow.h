#pragma once

#include "history/HistoryQuestions.h"
#include "history/SendHistory.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace tessaro {

class HistoryListModel;
class ShownHistoryColumns;
class HistoryStore;
class RestoreTargets;
class MainWindow;
enum class HistoryKind;

// The command that sends a restored record again, from the main window: the menu entries
// TimeMenu, BrightMenu and HourMenu, or the send button of the normal (button6) or special
// (cxButton5) programme. False when the main window does not offer it (yet).
bool RunHistoryFollowUp(MainWindow &mainWindow, HistoryKind kind);

// The history questions asked with message windows over `parent`, in the language of `message`.
class MessageBoxHistoryQuestions : public HistoryQuestions
{
public:
    MessageBoxHistoryQuestions(QWidget *parent, std::function<QString(const QString &)> message)
        : m_parent(parent), m_message(std::move(message))
    {
    }
    bool confirmEmptyHistory(int records) override;

private:
    QWidget *m_parent;
    std::function<QString(const QString &)> m_message;
};

// The history window: the records of past sends, newest first, with the crosses of each and how
// the send ended for them, the open button (send a record again) and the delete-all button,
// which asks first. The records live in the store and are read a page at a time as the grid
// scrolls; the window only shows them. A history file that cannot be used is said in red, with
// a button that sets it aside for a new one.
class HistoryWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HistoryWindow(HistoryStore &store, QWidget *parent = nullptr);
    ~HistoryWindow() override;

    // Where the column titles come from (the messages HISTORYTIME and HISTORYNAME).
    void setMessageLookup(std::function<QString(const QString &key)> lookup);
    // The names of the record kinds in the interface language, asked for whenever the list is
    // shown and when the language changes.
    void setKindNames(std::function<HistoryNames()> names);
    // The interface language changed: the column titles and the records' names follow it.
    void languageChanged();
    // What a restore writes to and which command it runs; without targets nothing can be opened.
    void setRestoreTargets(RestoreTargets *targets) { m_targets = targets; }

    // Reads the list again; a history file that cannot be read is said in the window.
    void ShowAllList();
    // The open button: restores the current record and sends it again.
    void restoreSelected();
    // The delete-all button: asks first, naming how many records will go.
    void emptyHistory();
    // Renames the unusable history file with the date; the next send starts a new one.
    void setAsideClick();
    // Who answers the questions; by default message windows.
    void setQuestions(HistoryQuestions *questions) { m_questions = questions; }

    QTableView *grid() const { return m_grid; }
    HistoryListModel *model() const { return m_model; }
    // The grid's row of a record of the model, at a column of the model.
    QModelIndex gridIndex(int row, int modelColumn) const;
    // The last thing that went wrong, as shown to the user; empty when all went well.
    QString lastError() const { return m_lastError; }
    QPushButton *setAsideButton() const { return m_setAside; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showError(const QString &error);
    void showProblem(const QString &error);
    void setColumnTitles();
    QString message(const QString &key, const QString &fallback) const;

    HistoryStore &m_store;
    RestoreTargets *m_targets = nullptr;
    std::function<QString(const QString &)> m_message;
    std::function<HistoryNames()> m_kindNames;
    HistoryListModel *m_model = nullptr;
    ShownHistoryColumns *m_shown = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_deleteAll = nullptr;
    QPushButton *m_setAside = nullptr;
    QLabel *m_error = nullptr;
    std::unique_ptr<MessageBoxHistoryQuestions> m_ownQuestions;
    HistoryQuestions *m_questions = nullptr;
    QString m_lastError;
};

} // namespace tessaro
