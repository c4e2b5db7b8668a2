#include "dlg_vegrehajtas.h"

#include "deadlines.h"
#include "executionnotes.h"
#include "gui/messagebox.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Dlg_Vegrehajtas::Dlg_Vegrehajtas(Connection &con, int recordId, const QString &heading, QWidget *parent)
    : QDialog(parent), m_con(con), m_recordId(recordId)
{
    setObjectName(u"dlg_Vegrehajtas"_s);
    setWindowTitle(u"Végrehajtás"_s);
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(heading, this));
    m_notes = new QListWidget(this);
    m_notes->setObjectName(u"notes"_s);
    m_notes->setFocusPolicy(Qt::NoFocus);
    for (const ExecutionNote &note : ReadExecutionNotes(con, recordId))
        m_notes->addItem(note.date.toString(u"yyyy.MM.dd."_s) + u"  "_s + note.text);
    column->addWidget(m_notes);

    auto *form = new QFormLayout;
    m_date = new QDateEdit(Deadlines(con).serverToday(), this);
    m_date->setObjectName(u"noteDate"_s);
    m_date->setDisplayFormat(u"yyyy.MM.dd."_s);
    m_date->setCalendarPopup(true);
    form->addRow(u"Dátum:"_s, m_date);
    m_text = new QLineEdit(this);
    m_text->setObjectName(u"noteText"_s);
    form->addRow(u"Új jegyzet:"_s, m_text);
    column->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The program's own word, as on every other window (Qt's translation says "Mégse").
    buttons->button(QDialogButtonBox::Cancel)->setText(u"Mégsem"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    m_text->setFocus();
    resize(560, 360);
}

void Dlg_Vegrehajtas::accept()
{
    try {
        AddExecutionNote(m_con, m_recordId, m_date->date(), m_text->text().trimmed(), QVariant());
    } catch (...) {
        ShowCurrentException(this);
        return;
    }
    QDialog::accept();
}

bool EditExecutionNotes(Connection &con, int recordId, const QString &heading, QWidget *parent)
{
    Dlg_Vegrehajtas dialog(con, recordId, heading, parent);
    return dialog.exec() == QDialog::Accepted && !dialog.textEdit()->text().trimmed().isEmpty();
}
