#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class Connection;

// Dated notes on what was done to carry out a resolution (`iktato_vegrehajtas`, made by the
// database upgrade). Database errors are raised as DbError.

struct ExecutionNote
{
    qint64 id = 0;
    int recordId = 0;
    QDate date;
    QString text;
    QVariant userId; // felhkod of the clerk who wrote it; NULL when unknown
};

// The record's notes, oldest first (by date, then in the order written).
QList<ExecutionNote> ReadExecutionNotes(Connection &con, int recordId);

// Adds a note to the record; its id. An empty text adds nothing and gives 0. Without a user id
// the note is the session's user's (NULL for a session that did not say).
qint64 AddExecutionNote(Connection &con, int recordId, QDate date, const QString &text, const QVariant &userId);

// Whether the database has the notes table: a database the upgrade has not reached lacks it.
bool ExecutionNotesAvailable(Connection &con);
