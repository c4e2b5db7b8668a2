#pragma once

#include "deadlinelists.h"
#include "frm_hataridok.h"

#include <QObject>
#include <QPointer>
#include <memory>

class Connection;
class QWidget;

// Keeps "Határidők" ready for the clerk: the three lists are read in the background (after the
// start, after every change, and each time the window opens or closes), their lengths are the
// status bar's counts, and the window, built once, opens at once on the rows at hand while they
// are read again behind it; the fresh rows then replace them, the clerk's record staying current.
class DeadlinesKeeper : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        int days = 14; // the width of the due-soon list
        QString documentStore;
        int fontSize = 0;
        Tfrm_Hataridok::Outputs outputs;
    };

    // The window's owner is `owner`; the background reading has a connection of its own with
    // the settings of `connection`.
    DeadlinesKeeper(Connection &connection, QWidget *owner, QObject *parent = nullptr);
    ~DeadlinesKeeper() override;

    // Reads the lists again in the background; countsRead() tells the outcome.
    void refresh(int days);
    // A background reading is under way.
    bool isReading() const;
    // Builds the window ahead, so that opening it costs only showing it.
    void prepare(const Options &options);
    // Shows the window (modal, not waiting) on the lists at hand, read now when there are none
    // for these days, and reads them again behind it; on `list`, by default the first list with
    // rows. Throws DbError from that reading.
    Tfrm_Hataridok *present(const Options &options, std::optional<DeadlineList> list = std::nullopt);
    // present(), then waits until the clerk closes the window.
    void open(const Options &options);
    Tfrm_Hataridok *window() const { return m_window; }

signals:
    void countsRead(const DeadlineCounts &counts, int days);
    void readFailed();

private:
    DeadlineListsReader &reader();
    Tfrm_Hataridok &build(const Options &options);
    void deliver(DeadlineLists lists);
    void fail();

    Connection &m_connection;
    QWidget *m_owner;
    std::unique_ptr<DeadlineListsReader> m_reader;
    QPointer<Tfrm_Hataridok> m_window;
    int m_fontSize = 0;
    DeadlineLists m_lists; // read while the window was closed
};
