#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The open resolutions (status 1) whose deadline has passed or is near, and the reminders that
// are due, measured against the server's date: the workstations' clocks may differ, the server's
// is the one every workstation shares. A record has a deadline only when `van_hatid` says so and
// the date is set; a record that is not open is done, whatever its dates say.

struct DeadlineRow
{
    int id = 0;            // iktato.iktato
    QString number;        // the resolution's number as the register shows it
    QString committee;
    QString subject;
    QDate deadline;        // null for a reminder of a record without a deadline
    QString responsible;
    int daysLeft = 0;      // from the server's date to the deadline; negative when overdue
    QDate reminder;
    QString reminderText;
};

struct DeadlineCounts
{
    int overdue = 0;
    int dueSoon = 0;
    int remindersDue = 0;
};

// The three lists of the deadlines window.
enum class DeadlineList { Overdue, DueSoon, RemindersDue };

// The statement a list window reads a list through: its lines, the second one the WHERE line,
// which the window sets to DeadlineListCondition(). The columns: iktato, iktatoaz, csoport_nev,
// targy, dat_hatid, felelos, napok (days left, negative when late; NULL without a deadline),
// dat_figy, figy_szoveg, statusz, and for the list report hosszu, datum, statusz_nev, hatarozat.
QStringList DeadlineListStatement(DeadlineList list);
// The condition of the list, with `days` the width of the due-soon window.
QString DeadlineListCondition(DeadlineList list, int days);

class Deadlines
{
public:
    explicit Deadlines(Connection &con);

    // The server's date. Throws DbError.
    QDate serverToday();

    // Open records whose deadline is before the server's date + `days`: with 0 the overdue
    // ones, with N also those falling due within N days. Ordered by deadline, then number.
    // Throws DbError.
    QList<DeadlineRow> dueBefore(int days);
    // Open records whose deadline is today or within the next `days` days (before today + days).
    QList<DeadlineRow> dueWithin(int days);
    // Open records whose reminder date is today or has passed, ordered by that date.
    QList<DeadlineRow> remindersDue();
    // The three counts of the status bar, in one round trip.
    DeadlineCounts counts(int days);

private:
    QList<DeadlineRow> rows(const QString &condition, const QString &order);

    Connection &m_con;
};
