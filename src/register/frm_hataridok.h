#pragma once

#include "deadlinelists.h"
#include "deadlines.h"
#include "gui/listwindow.h"

#include <functional>
#include <optional>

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
    // Takes the three lists read elsewhere and shows `list` from them, or, without one, the list
    // shown, staying on its record (on its row number when the record left the list). A list
    // searched in is searched again instead. Rows of the lists not shown are kept for their tabs.
    void takeLists(DeadlineLists lists, std::optional<DeadlineList> list = std::nullopt);
    // Says in the heading that the lists shown are being read again, or that reading them again
    // failed: rows shown from an earlier reading are never taken for fresh without a word.
    enum class Freshness { Fresh, Refreshing, RefreshFailed };
    void setFreshness(Freshness freshness);
    Freshness freshness() const { return m_freshness; }
    int days() const { return m_days; }
    void setDays(int days) { m_days = days; }
    void setOutputs(const QString &documentStore, Outputs outputs);
    QAction *finishAction() const { return m_finishAction; }
    QAction *notesAction() const { return m_notesAction; }
    QAction *printAction() const { return m_printAction; }
    QAction *exportAction() const { return m_exportAction; }

signals:
    // The window changed the record (edited, finished it, or noted on it).
    void recordChanged(int id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onTabChanged(int index);
    void showTakenRows(DeadlineList list, bool keepPlace);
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
    DeadlineLists m_lists; // the rows read ahead for the tabs not shown yet
    Freshness m_freshness = Freshness::Fresh;
};
