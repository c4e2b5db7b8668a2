#pragma once

#include <QDialog>

class Connection;
class QDateEdit;
class QLineEdit;
class QListWidget;

// "Végrehajtás": the record's execution notes, oldest first, and a field for a new dated note.
// OK adds the note when it has a text; the earlier notes are never changed here.
class Dlg_Vegrehajtas : public QDialog
{
    Q_OBJECT

public:
    Dlg_Vegrehajtas(Connection &con, int recordId, const QString &heading, QWidget *parent = nullptr);

    QListWidget *notesList() const { return m_notes; }
    QDateEdit *dateEdit() const { return m_date; }
    QLineEdit *textEdit() const { return m_text; }

    void accept() override;

private:
    Connection &m_con;
    int m_recordId;
    QListWidget *m_notes = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_text = nullptr;
};

// Shows the dialog modally; true when a note was added.
bool EditExecutionNotes(Connection &con, int recordId, const QString &heading, QWidget *parent = nullptr);
