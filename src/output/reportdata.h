#pragma once

#include "output/reportband.h"
#include "output/reportsource.h"

#include <QDateTime>
#include <QString>

class ResultSet;

// The printed columns of the report query's rows. A column the result lacks reads empty.
class ReportRows
{
public:
    enum Column {
        Hosszu,
        Datum,
        Targy,
        Felelos,
        DatHatid,
        StatuszNev,
        Hatarozat,
        Iktatoaz,
        VegrehajtasDatum, // an execution note's date and text (the execution report)
        Vegrehajtas,
        ColumnCount
    };

    // The result must outlive this object.
    explicit ReportRows(const ResultSet &result);

    int count() const;
    // Dates in the short date format the register shows.
    QString text(int row, Column column) const;

private:
    const ResultSet &m_result;
    int m_index[ColumnCount];
};

// A column of a report's detail band: its heading in the page header, its place and width (mm).
struct ReportColumn
{
    const char16_t *heading;
    qreal left;
    qreal width;
};

// Writes the headings of the columns on one line at `top`.
template <std::size_t N>
void AddColumnHeadings(BandBuilder &b, const ReportColumn (&columns)[N], qreal top, const QFont &font)
{
    for (const ReportColumn &c : columns)
        b.text(c.left, top, c.width, font, QString::fromUtf16(c.heading));
}

// A committee's heading: its name, else its number, else "(bizottság nélkül)".
QString CommitteeHeadingText(const QString &committee, const QString &name);

// A heading over the full width, word-wrapped and underlined, never left alone at a page's foot.
ReportBand ReportHeadingBand(const QString &text, qreal pointSize, qreal width);

// The page footer both reports share, with the report's name at the bottom right.
inline constexpr qreal ReportFooterHeight = 14.6;
ReportBand ReportPageFooter(int page, const QString &reportName, const QDateTime &printedAt,
                            const QString &address, qreal width);
