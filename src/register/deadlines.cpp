#include "deadlines.h"

#include "db/connection.h"
#include "db/resultset.h"

using namespace Qt::StringLiterals;

namespace deadlines {

// An open record with a deadline.
const QString OpenWithDeadline = u"statusz = 1 AND van_hatid = 'I' AND dat_hatid IS NOT NULL"_s;
const QString OpenWithReminder = u"statusz = 1 AND dat_figy IS NOT NULL AND dat_figy <= CURDATE()"_s;

QString dueBeforeCondition(int days)
{
    return u"%1 AND dat_hatid < CURDATE() + INTERVAL %2 DAY"_s.arg(OpenWithDeadline).arg(days);
}

QString dueWithinCondition(int days)
{
    return u"%1 AND dat_hatid >= CURDATE() AND dat_hatid < CURDATE() + INTERVAL %2 DAY"_s.arg(OpenWithDeadline)
        .arg(days);
}

} // namespace deadlines

QStringList DeadlineListStatement(DeadlineList list)
{
    return {u"SELECT iktato, iktatoaz, csoport_nev, targy, dat_hatid, felelos, "
            "IF(van_hatid = 'I', DATEDIFF(dat_hatid, CURDATE()), NULL) AS napok, dat_figy, figy_szoveg, statusz, "
            // what the list report prints besides
            "hosszu, datum, statusz_nev, hatarozat "
            "FROM vw_iktato"_s,
            u"WHERE (1 = 1)"_s,
            list == DeadlineList::RemindersDue ? u"ORDER BY dat_figy, sorrend"_s : u"ORDER BY dat_hatid, sorrend"_s};
}

QString DeadlineListCondition(DeadlineList list, int days)
{
    switch (list) {
    case DeadlineList::Overdue: return u"(%1)"_s.arg(deadlines::dueBeforeCondition(0));
    case DeadlineList::DueSoon: return u"(%1)"_s.arg(deadlines::dueWithinCondition(days));
    case DeadlineList::RemindersDue: return u"(%1)"_s.arg(deadlines::OpenWithReminder);
    }
    Q_UNREACHABLE();
}

Deadlines::Deadlines(Connection &con) : m_con(con) {}

QDate Deadlines::serverToday()
{
    return m_con.query(u"SELECT CURDATE()"_s).value(0, 0).toDate();
}

QList<DeadlineRow> Deadlines::rows(const QString &condition, const QString &order)
{
    const ResultSet rs = m_con.query(
        u"SELECT iktato, iktatoaz, csoport_nev, targy, dat_hatid, felelos, DATEDIFF(dat_hatid, CURDATE()), "
        "dat_figy, figy_szoveg FROM vw_iktato WHERE %1 ORDER BY %2"_s.arg(condition, order));
    QList<DeadlineRow> list;
    list.reserve(rs.rowCount());
    for (int row = 0; row < rs.rowCount(); ++row) {
        DeadlineRow r;
        r.id = rs.value(row, 0).toInt();
        r.number = rs.text(row, 1);
        r.committee = rs.text(row, 2);
        r.subject = rs.text(row, 3);
        r.deadline = rs.value(row, 4).toDate();
        r.responsible = rs.text(row, 5);
        r.daysLeft = rs.value(row, 6).toInt();
        r.reminder = rs.value(row, 7).toDate();
        r.reminderText = rs.text(row, 8);
        list.append(r);
    }
    return list;
}

QList<DeadlineRow> Deadlines::dueBefore(int days)
{
    return rows(deadlines::dueBeforeCondition(days), u"dat_hatid, sorrend"_s);
}

QList<DeadlineRow> Deadlines::dueWithin(int days)
{
    return rows(deadlines::dueWithinCondition(days), u"dat_hatid, sorrend"_s);
}

QList<DeadlineRow> Deadlines::remindersDue()
{
    return rows(deadlines::OpenWithReminder, u"dat_figy, sorrend"_s);
}

DeadlineCounts Deadlines::counts(int days)
{
    const ResultSet rs = m_con.query(
        u"SELECT COALESCE(SUM(%1 AND dat_hatid < CURDATE()), 0), "
        "COALESCE(SUM(%1 AND dat_hatid >= CURDATE() AND dat_hatid < CURDATE() + INTERVAL %2 DAY), 0), "
        "COALESCE(SUM(%3), 0) FROM iktato WHERE statusz = 1"_s.arg(deadlines::OpenWithDeadline)
            .arg(days)
            .arg(deadlines::OpenWithReminder));
    return {rs.value(0, 0).toInt(), rs.value(0, 1).toInt(), rs.value(0, 2).toInt()};
}
