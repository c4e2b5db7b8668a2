#include "frm_hataridok.h"

#include "common/sqltext.h"
#include "common/values.h"
#include "db/query.h"
#include "db/resultset.h"
#include "dlg_vegrehajtas.h"
#include "executionnotes.h"
#include "gui/messagebox.h"
#include "resolutioneditor.h"
#include "statusdelete.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace frm_hataridok {

const QString IdField = u"iktato"_s;
const QString DaysField = u"napok"_s;

// How many days are left, or how late the record is.
QString daysText(const ResultSet &rows, int row, int field)
{
    if (field < 0 || rows.isNull(row, field))
        return {};
    const int days = rows.value(row, field).toInt();
    if (days < 0)
        return u"%1 napja lejárt"_s.arg(-days);
    return days == 0 ? u"ma"_s : u"%1 nap"_s.arg(days);
}

// Overdue rows are written in red, in every column.
QueryTableModel::CellFunction markOverdue(QueryTableModel::CellFunction text = {})
{
    return [text](const ResultSet &rows, int row, int field, int role) -> QVariant {
        if (role == Qt::ForegroundRole) {
            const int days = rows.fieldIndex(DaysField);
            if (days >= 0 && !rows.isNull(row, days) && rows.value(row, days).toInt() < 0)
                return QBrush(QColor(0xC0, 0, 0));
            return {};
        }
        return text ? text(rows, row, field, role) : QVariant();
    };
}

ListWindow::Config deadlinesConfig()
{
    ListWindow::Config c;
    c.objectName = u"frm_Hataridok"_s;
    c.caption = u"Határidők"_s;
    c.heading = u"Határidők  "_s;
    c.defaultSize = QSize(1180, 480);
    c.sql = DeadlineListStatement(DeadlineList::Overdue);
    c.baseCondition = DeadlineListCondition(DeadlineList::Overdue, 0);
    const auto dateText = [](const ResultSet &rows, int row, int field, int role) -> QVariant {
        if (role != Qt::DisplayRole || field < 0 || rows.isNull(row, field))
            return {};
        return rows.value(row, field).toDate().toString(u"yyyy.MM.dd."_s);
    };
    c.columns = {
        {u"iktatoaz"_s, u"Határozatszám"_s, 130, markOverdue()},
        {u"csoport_nev"_s, u"Bizottság"_s, 140, markOverdue()},
        {u"targy"_s, u"Tárgy"_s, 0, markOverdue()},
        {u"dat_hatid"_s, u"Határidő"_s, 90, markOverdue(dateText)},
        {u"felelos"_s, u"Felelős"_s, 150, markOverdue()},
        {DaysField, u"Hátralévő nap"_s, 110,
         markOverdue([](const ResultSet &rows, int row, int field, int role) -> QVariant {
             return role == Qt::DisplayRole ? QVariant(daysText(rows, row, field)) : QVariant();
         })},
        {u"figy_szoveg"_s, u"Figyelmeztetés"_s, 150, markOverdue()},
    };
    // The subject takes what the other columns leave, so the deadline and the days stay in sight.
    for (const QueryTableModel::Column &column : std::as_const(c.columns))
        c.stretchMargin += column.width;
    c.highlightColumn = -1;
    c.searchTerms = [](const QString &text) { return LikeAnyColumn(u"targy;felelos;iktatoaz"_s, text); };
    c.searchField = u"targy"_s;
    c.titleClickSearches = false;
    c.idField = IdField;
    c.popupActions = {ListWindow::Edit, ListWindow::Search, ListWindow::Close};
    c.doubleClickAction = ListWindow::Edit;
    return c;
}

} // namespace frm_hataridok

Tfrm_Hataridok::Tfrm_Hataridok(Connection &connection, int days, const QString &documentStore, Outputs outputs,
                               QWidget *parent)
    : ListWindow(connection, frm_hataridok::deadlinesConfig(), parent), m_days(days),
      m_documentStore(documentStore), m_outputs(std::move(outputs))
{
    setActionShown(New, false);
    setActionShown(Delete, false);
    setActionShown(Accept, false);
    // Enter edits, as F2 does.
    action(Edit)->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    onAction(Edit, [this] { onEditTriggered(); });

    const auto addAction = [this](const QString &name, const QString &caption, QKeySequence key) {
        auto a = new QAction(caption, this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setToolTip(caption);
        ListWindow::addAction(a);
        toolBar()->insertAction(action(Close), a);
        popupMenu()->addAction(a);
        return a;
    };
    m_finishAction = addAction(u"aLezar"_s, u"Kész"_s, QKeySequence(Qt::Key_F3));
    connect(m_finishAction, &QAction::triggered, this, [this] { onFinishTriggered(); });
    m_notesAction = addAction(u"aVegrehajtas"_s, u"Végrehajtás..."_s, QKeySequence(Qt::CTRL | Qt::Key_J));
    connect(m_notesAction, &QAction::triggered, this, [this] { onNotesTriggered(); });
    m_printAction = addAction(u"aNyomtat"_s, u"Nyomtat"_s, QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(m_printAction, &QAction::triggered, this, [this] {
        if (m_outputs.print)
            m_outputs.print(*query(), m_tabs->tabText(m_tabs->currentIndex()), this);
    });
    m_exportAction = addAction(u"aExcel"_s, u"Excelbe..."_s, QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(m_exportAction, &QAction::triggered, this, [this] {
        if (m_outputs.exportRows)
            m_outputs.exportRows(*query(), this);
    });
    setOutputs(m_documentStore, m_outputs);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(u"listTabs"_s);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 3; ++i)
        m_tabs->addTab(QString());
    // Below the tool bar and the heading, above the grid.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertWidget(column->indexOf(grid()), m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, &Tfrm_Hataridok::onTabChanged);
}

void Tfrm_Hataridok::setOutputs(const QString &documentStore, Outputs outputs)
{
    m_documentStore = documentStore;
    m_outputs = std::move(outputs);
    m_printAction->setVisible(bool(m_outputs.print));
    m_printAction->setEnabled(bool(m_outputs.print));
    m_exportAction->setVisible(bool(m_outputs.exportRows));
    m_exportAction->setEnabled(bool(m_outputs.exportRows));
}

void Tfrm_Hataridok::onTabChanged(int index)
{
    try {
        const auto list = DeadlineList(index);
        // Rows read ahead are shown as they are; without them the list is read now.
        if (m_lists.holds(list))
            showTakenRows(list, false);
        else
            showList(list);
    } catch (...) {
        ShowCurrentException(this);
    }
}

DeadlineList Tfrm_Hataridok::shownList() const
{
    return DeadlineList(m_tabs->currentIndex());
}

void Tfrm_Hataridok::showList(DeadlineList list)
{
    showList(list, Deadlines(connection()).counts(m_days));
}

void Tfrm_Hataridok::showList(DeadlineList list, const DeadlineCounts &counts)
{
    if (m_tabs->currentIndex() != int(list)) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(int(list));
    }
    setStatement(DeadlineListStatement(list), DeadlineListCondition(list, m_days));
    open();
    setCaptions(counts);
}

void Tfrm_Hataridok::takeLists(DeadlineLists lists, std::optional<DeadlineList> list)
{
    m_lists = std::move(lists);
    m_days = m_lists.days;
    setCaptions(m_lists.counts);
    if (list) {
        // Opened anew: the whole list, as a newly made window shows it.
        const QSignalBlocker quiet(searchEdit());
        searchEdit()->clear();
    }
    const DeadlineList target = list.value_or(shownList());
    const bool sameList = !list && query()->isOpen();
    if (!sameList) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(int(target));
    }
    if (sameList && !searchEdit()->text().isEmpty()) {
        // The rows taken are the whole list: the search is run again on them instead.
        const int id = currentId();
        runSearch(searchEdit()->text());
        if (id > 0)
            locateId(id);
        return;
    }
    showTakenRows(target, sameList);
}

void Tfrm_Hataridok::showTakenRows(DeadlineList list, bool keepPlace)
{
    ResultSet rows = m_lists.take(list);
    int row = 0;
    if (keepPlace) {
        row = query()->recNo();
        const int id = currentId();
        const int found =
            id > 0 ? Query::findRow(rows, rows.fieldIndex(frm_hataridok::IdField), id, Query::NoOptions) : -1;
        if (found >= 0)
            row = found;
    }
    // The statement stays for a search, a print and an export of the list.
    const QStringList sql = DeadlineListStatement(list);
    const QString condition = DeadlineListCondition(list, m_days);
    if (config().sql != sql || config().baseCondition != condition)
        setStatement(sql, condition);
    showRows(std::move(rows), row);
}

void Tfrm_Hataridok::setFreshness(Freshness freshness)
{
    m_freshness = freshness;
    switch (freshness) {
    case Freshness::Fresh: headingLabel()->setText(config().heading); break;
    case Freshness::Refreshing: headingLabel()->setText(u"Határidők (frissítés...)  "_s); break;
    case Freshness::RefreshFailed: headingLabel()->setText(u"Határidők (nem sikerült frissíteni)  "_s); break;
    }
}

void Tfrm_Hataridok::updateCaptions()
{
    setCaptions(Deadlines(connection()).counts(m_days));
}

void Tfrm_Hataridok::setCaptions(const DeadlineCounts &counts)
{
    m_tabs->setTabText(int(DeadlineList::Overdue), u"Lejárt (%1)"_s.arg(counts.overdue));
    m_tabs->setTabText(int(DeadlineList::DueSoon), u"%1 napon belül (%2)"_s.arg(m_days).arg(counts.dueSoon));
    m_tabs->setTabText(int(DeadlineList::RemindersDue), u"Figyelmeztetések (%1)"_s.arg(counts.remindersDue));
}

void Tfrm_Hataridok::afterChange(int id)
{
    // The record may have left the list: stay on its place then.
    const int row = query()->recNo();
    reread();
    if (!locateId(id) && !isEmpty())
        query()->setRecNo(qMin(row, query()->rowCount() - 1));
    updateCaptions();
    emit recordChanged(id);
}

void Tfrm_Hataridok::onEditTriggered()
{
    if (!checkRowSelected())
        return;
    const int id = currentId();
    if (EditResolution(connection(), id, 0, QDate(), m_documentStore, font().pointSize(), this) > 0)
        afterChange(id);
}

void Tfrm_Hataridok::onFinishTriggered()
{
    if (!checkRowSelected())
        return;
    const int id = currentId();
    const bool finishing = currentValue(u"statusz"_s).toInt() == 1;
    if (!ChangeResolutionStatus(connection(), id, currentValue(u"statusz"_s), this))
        return;
    // Finished first: a last note given or not, the record is done as it always was.
    if (finishing && ExecutionNotesAvailable(connection())) {
        bool ok = false;
        const QString note = QInputDialog::getText(this, u"Utolsó jegyzet"_s,
                                                   u"Végrehajtási jegyzet a lezáráshoz (elhagyható):"_s,
                                                   QLineEdit::Normal, QString(), &ok);
        if (ok && !note.trimmed().isEmpty())
            AddExecutionNote(connection(), id, Deadlines(connection()).serverToday(), note.trimmed(), QVariant());
    }
    afterChange(id);
}

void Tfrm_Hataridok::onNotesTriggered()
{
    if (!checkRowSelected())
        return;
    if (!ExecutionNotesAvailable(connection())) {
        ShowErrorBox(u"A végrehajtási jegyzetekhez bővíteni kell az adatbázist (orvanth --upgrade)."_s, this);
        return;
    }
    const int id = currentId();
    EditExecutionNotes(connection(), id,
                       currentValue(u"iktatoaz"_s).toString() + u"  "_s + currentValue(u"targy"_s).toString(), this);
    emit recordChanged(id);
}

void Tfrm_Hataridok::showEvent(QShowEvent *event)
{
    ListWindow::showEvent(event);
    grid()->setFocus();
}
