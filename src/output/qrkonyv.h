#pragma once

#include "output/qrlista.h"
#include "output/reportdata.h"
#include "output/reportlayout.h"
#include "output/reportoutput.h"

#include <QList>
#include <QString>
#include <vector>

class Connection;

// "Határozatok könyve": the resolutions of one year, committee by committee, each with its full
// text as the list report prints it, then a table of contents (the committees) and a subject
// index, each on pages of its own, both with the pages where their entries start.
//
// The contents and the index stand after the body so that they cannot move it: the body is laid
// out once to learn its pages (setPagesFromLayout), then the contents and index bands are added
// and the whole book is rendered. The body bands are built once and kept.
class QrKonyv : public BandedReport
{
public:
    // `rows` (the year book query's, ordered by committee and number) must outlive the report.
    QrKonyv(const ResultSet &rows, ReportOwner owner, int year);

    QString title() const override;
    ReportBand pageHeader(int page) const override;
    ReportBand pageFooter(int page) const override;
    int bodyBandCount() const override;
    ReportBand bodyBand(int index) const override;

    // Lays the body out and adds the contents and the index with its page numbers (1-based, as
    // the footers print them). Call once, before rendering.
    void addContentsAndIndex();

    // The pages found by addContentsAndIndex (1-based): where each committee's part starts, and
    // each resolution.
    int committeePage(int committee) const { return m_committees.at(committee).page; }
    int resolutionPage(int row) const;

private:
    struct Committee
    {
        QString name;
        int firstRow = 0;
        int page = 0;
    };
    enum class Kind { Title, CommitteeHeading, Resolution, Heading, ContentsEntry, IndexEntry };
    struct Entry
    {
        Kind kind;
        int item = 0; // committee, row, or contents / index entry by kind
    };
    struct IndexEntry
    {
        QString subject;
        QList<int> pages;
    };

    ReportBand buildBand(int index) const;
    ReportBand titleBand() const;
    ReportBand entryBand(const QString &text, const QList<int> &pages) const;

    ReportRows m_rows;
    QrLista m_list; // builds each resolution's band as the list report does
    ReportOwner m_owner;
    int m_year;
    QList<Committee> m_committees;
    QList<Entry> m_entries;
    int m_bodyBands = 0;
    QList<int> m_rowBand;  // the body band of each row
    QList<int> m_bandPage; // 1-based, for the body bands once laid out
    QList<IndexEntry> m_index;
    mutable std::vector<ReportBand> m_built;
    mutable std::vector<bool> m_isBuilt;
};

// The years a book can be made of: the register's year column holds four digits.
inline constexpr int YearBookFirstYear = 1000;
inline constexpr int YearBookLastYear = 9999;

// Reads the year's resolutions and writes their book as an archival PDF (PDF/A-1b) to `path`;
// false when `progress` stopped it (no file is left then). Throws DbError or ReportError.
bool WriteYearBookPdf(Connection &connection, int year, const QString &path,
                      const RenderProgress &progress = {});
