#include "output/qrvegrehajtas.h"

#include "db/resultset.h"

using namespace Qt::StringLiterals;

namespace qrvegrehajtas {

const QString Arial = u"Arial"_s;
const QString Tahoma = u"Tahoma"_s;
const QString DateFormat = u"yyyy.MM.dd"_s;

constexpr qreal TitleShare = 0.68; // of the width; the owner takes the rest
constexpr qreal HeaderHeight = 19.5;
constexpr qreal HeadingTop = 14.6;
constexpr qreal RowTop = 1.0;
constexpr qreal NoteGap = 1.0;

enum { NumberColumn, DateColumn, SubjectColumn, DeadlineColumn, ResponsibleColumn, StatusColumn };
constexpr ReportColumn Columns[] = {
    {u"Szám", 0.0, 34.0},       {u"Dátum", 35.0, 19.0},    {u"Tárgy", 55.0, 50.0},
    {u"Határidő", 106.0, 19.0}, {u"Felelős", 126.0, 44.0}, {u"Státusz", 171.0, 19.0},
};
// A note's date stands under the resolution's date, its text from the subject to the right edge.
constexpr qreal NoteTextLeft = Columns[SubjectColumn].left;

} // namespace qrvegrehajtas

QrVegrehajtas::QrVegrehajtas(const ResultSet &rows, ReportOwner owner, QDate from, QDate to)
    : m_result(rows), m_rows(rows), m_owner(std::move(owner)), m_from(from), m_to(to)
{
    const int idColumn = rows.fieldIndex(u"iktato"_s);
    const int committeeColumn = rows.fieldIndex(u"csoport"_s);
    for (int row = 0; row < rows.rowCount(); ++row) {
        const bool sameRecord = row > 0 && rows.text(row, idColumn) == rows.text(row - 1, idColumn);
        if (sameRecord) {
            ++m_entries.last().rowCount;
            continue;
        }
        if (row == 0 || rows.text(row, committeeColumn) != rows.text(row - 1, committeeColumn))
            m_entries.append({Kind::CommitteeHeading, row, 0});
        m_entries.append({Kind::Resolution, row, 1});
        ++m_resolutions;
    }
    if (m_entries.isEmpty())
        m_entries.append({Kind::Empty, 0, 0});
}

QString QrVegrehajtas::title() const
{
    return u"Jelentés a lejárt határidejű határozatok végrehajtásáról"_s;
}

ReportBand QrVegrehajtas::pageHeader(int) const
{
    using namespace qrvegrehajtas;
    const qreal width = printableWidth();
    const qreal titleWidth = width * TitleShare;
    BandBuilder b;
    b.text(0, 1.0, titleWidth, ReportFont(Arial, 12, true), title());
    b.text(0, 7.6, titleWidth, ReportFont(Arial, 9, true),
           u"Határidők: %1 – %2"_s.arg(m_from.toString(DateFormat), m_to.toString(DateFormat)));
    b.text(titleWidth, 1.3, width - titleWidth, ReportFont(Tahoma, 10, true), m_owner.tulajdonos,
           Qt::AlignRight);
    b.text(titleWidth, 7.6, width - titleWidth, ReportFont(Tahoma, 9), m_owner.irszvaros, Qt::AlignRight);
    b.line(QPointF(0, HeadingTop - 1.0), QPointF(width, HeadingTop - 1.0));
    AddColumnHeadings(b, Columns, HeadingTop, ReportFont(Tahoma, 8));
    b.line(QPointF(0, HeaderHeight), QPointF(width, HeaderHeight));
    return b.take(HeaderHeight);
}

ReportBand QrVegrehajtas::pageFooter(int page) const
{
    return ReportPageFooter(page, u"qrVegrehajtas"_s, printedAt(), footerAddress(), printableWidth());
}

int QrVegrehajtas::bodyBandCount() const
{
    return int(m_entries.size());
}

ReportBand QrVegrehajtas::bodyBand(int index) const
{
    const Entry &entry = m_entries.at(index);
    switch (entry.kind) {
    case Kind::Empty: {
        BandBuilder b;
        const qreal bottom = b.text(0, 4, printableWidth(), ReportFont(qrvegrehajtas::Tahoma, 10),
                                    u"Az időszakban egy határozat határideje sem járt le."_s);
        return b.take(bottom + 2);
    }
    case Kind::CommitteeHeading: {
        const int nameColumn = m_result.fieldIndex(u"csoport_nev"_s);
        const int committeeColumn = m_result.fieldIndex(u"csoport"_s);
        return ReportHeadingBand(CommitteeHeadingText(m_result.text(entry.firstRow, committeeColumn),
                                                      m_result.text(entry.firstRow, nameColumn)),
                                 12, printableWidth());
    }
    case Kind::Resolution: return resolutionBand(entry);
    }
    return {};
}

ReportBand QrVegrehajtas::resolutionBand(const Entry &entry) const
{
    using namespace qrvegrehajtas;
    const QFont numberFont = ReportFont(Tahoma, 9, true);
    const QFont font = ReportFont(Tahoma, 8);
    const int row = entry.firstRow;
    BandBuilder b;
    const auto cell = [&](int column, const QFont &cellFont, ReportRows::Column field) {
        const ReportColumn &c = Columns[column];
        return b.wrappedText(c.left, RowTop, c.width, cellFont, m_rows.text(row, field));
    };
    qreal bottom = RowTop + BandBuilder::lineHeight(numberFont);
    bottom = std::max(bottom, cell(NumberColumn, numberFont, ReportRows::Iktatoaz));
    bottom = std::max(bottom, cell(DateColumn, font, ReportRows::Datum));
    bottom = std::max(bottom, cell(SubjectColumn, font, ReportRows::Targy));
    bottom = std::max(bottom, cell(DeadlineColumn, font, ReportRows::DatHatid));
    bottom = std::max(bottom, cell(ResponsibleColumn, font, ReportRows::Felelos));
    bottom = std::max(bottom, cell(StatusColumn, font, ReportRows::StatuszNev));
    const qreal height = notesPart(b, entry, bottom + NoteGap) + NoteGap;
    b.line(QPointF(0, height), QPointF(printableWidth(), height), QColor(0xa0, 0xa0, 0xa0));
    ReportBand band = b.take(height);
    band.keepTogether = true;
    band.continuationTop = 1.1;
    return band;
}

// The notes under the resolution, oldest first, each with its date; the bottom of the last.
qreal QrVegrehajtas::notesPart(BandBuilder &b, const Entry &entry, qreal top) const
{
    using namespace qrvegrehajtas;
    const QFont font = ReportFont(Tahoma, 8);
    const qreal textWidth = printableWidth() - NoteTextLeft;
    b.text(Columns[NumberColumn].left, top, Columns[NumberColumn].width, ReportFont(Tahoma, 8, true),
           u"Végrehajtás:"_s);
    qreal y = top;
    for (int row = entry.firstRow; row < entry.firstRow + entry.rowCount; ++row) {
        const QString text = m_rows.text(row, ReportRows::Vegrehajtas);
        const QString date = m_rows.text(row, ReportRows::VegrehajtasDatum);
        if (text.isEmpty() && date.isEmpty())
            continue;
        b.text(Columns[DateColumn].left, y, Columns[DateColumn].width, font, date);
        y = std::max(y + BandBuilder::lineHeight(font),
                     b.wrappedText(NoteTextLeft, y, textWidth, font, text));
    }
    if (y == top)
        y = b.text(NoteTextLeft, top, textWidth, font, u"nincs feljegyzés"_s);
    return y;
}
