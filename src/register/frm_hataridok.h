#pragma once

#include "deadlines.h"
#include "gui/listwindow.h"

#include <functional>

class QTabBar;

// "Határidők": the open resolutions that are overdue, those falling due within the set number of
// days, and the reminders due, each a list of its own under a tab. Enter edits the record, F3
// finishes it, Ctrl+J shows and adds its execution notes, Ctrl+P prints and Ctrl+E exports the list shown.
class Tfrm_Hataridok : public ListWindow
{
    Q_OBJECT

public:
    // What the window hands to the output machinery: the list's query to print or export, with
    // the window as the owner of the dialogs that follow.
    struct Outputs
    {
        std::function<void(Query &query, const QString &caption, QWidget *owner)> print;
        std::function<void(Query &query, QWidget *owner)> exportRows;
    };

    Tfrm_Hataridok(Connection &connection, int days, const QString &documentStore, Outputs outputs,
                   QWidget *parent = nullptr);

    QTabBar *listTabs() const { return m_tabs; }
    DeadlineList shownList() const;
    // Shows the list, counting all three again for the tab captions.
    void showList(DeadlineList list);
    // Shows the list with the tab captions from counts already read.
    void showList(DeadlineList list, const DeadlineCounts &counts);
    QAction *finishAction() const { return m_finishAction; }
    QAction *notesAction() const { return m_notesAction; }
    QAction *printAction() const { return m_printAction; }
    QAction *exportAction() const { return m_exportAction; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateCaptions();
    void setCaptions(const DeadlineCounts &counts);
    void afterChange(int id);
    void onEditTriggered();
    void onFinishTriggered();
    void onNotesTriggered();

    int m_days;
    QString m_documentStore;
    Outputs m_outputs;
    QTabBar *m_tabs = nullptr;
    QAction *m_finishAction = nullptr;
    QAction *m_notesAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_exportAction = nullptr;
};

// Opens "Határidők" modally on the connection's register, starting with the first list that has
// rows. `days` is the width of the due-soon list.
void OpenDeadlinesWindow(Connection &con, int days, const QString &documentStore,
                         const Tfrm_Hataridok::Outputs &outputs, int fontSize, QWidget *parent = nullptr);
