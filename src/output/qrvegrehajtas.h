#pragma once

#include "output/reportdata.h"
#include "output/reportlayout.h"

#include <QDate>
#include <QList>

// "Jelentés a lejárt határidejű határozatok végrehajtásáról": committee by committee, every
// resolution whose deadline fell in the period with its number, date, subject, deadline,
// responsible persons and status, and under it its execution notes, each with its date.
class QrVegrehajtas : public BandedReport
{
public:
    // `rows`: the execution report query's (one row per note, a resolution's rows together,
    // ordered by committee); it must outlive the report.
    QrVegrehajtas(const ResultSet &rows, ReportOwner owner, QDate from, QDate to);

    QString title() const override;
    ReportBand pageHeader(int page) const override;
    ReportBand pageFooter(int page) const override;
    int bodyBandCount() const override;
    ReportBand bodyBand(int index) const override;

    // The resolutions in the report.
    int resolutionCount() const { return m_resolutions; }

private:
    enum class Kind { Empty, CommitteeHeading, Resolution };
    struct Entry
    {
        Kind kind;
        int firstRow = 0; // the heading's committee's first row, the resolution's first row
        int rowCount = 0; // the resolution's rows (one per note)
    };

    ReportBand resolutionBand(const Entry &entry) const;
    qreal notesPart(BandBuilder &b, const Entry &entry, qreal top) const;

    const ResultSet &m_result;
    ReportRows m_rows;
    ReportOwner m_owner;
    QDate m_from;
    QDate m_to;
    QList<Entry> m_entries;
    int m_resolutions = 0;
};
