#include "output/qrkonyv.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/resultset.h"
#include "output/reportoutput.h"
#include "output/reportsource.h"
#include "output/yearbooksource.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace qrkonyv {

const QString Arial = u"Arial"_s;
const QString Tahoma = u"Tahoma"_s;

constexpr qreal HeaderHeight = 9.0;
constexpr qreal PagesWidth = 40.0;
constexpr qreal EntryGap = 1.0;

QString PageList(const QList<int> &pages)
{
    QStringList texts;
    for (int page : pages)
        texts.append(QString::number(page));
    return texts.join(u", "_s);
}

} // namespace qrkonyv

QrKonyv::QrKonyv(const ResultSet &rows, ReportOwner owner, int year)
    : m_rows(rows), m_list(rows, owner, QString()), m_owner(std::move(owner)), m_year(year)
{
    const int committeeColumn = rows.fieldIndex(u"csoport"_s);
    const int nameColumn = rows.fieldIndex(u"csoport_nev"_s);
    m_entries.append({Kind::Title, 0});
    QString lastCommittee;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString committee = committeeColumn < 0 ? QString() : rows.text(row, committeeColumn);
        if (row == 0 || committee != lastCommittee) {
            const QString name =
                CommitteeHeadingText(committee, nameColumn < 0 ? QString() : rows.text(row, nameColumn));
            m_entries.append({Kind::CommitteeHeading, int(m_committees.size())});
            m_committees.append({name, row, 0});
            lastCommittee = committee;
        }
        m_rowBand.append(int(m_entries.size()));
        m_entries.append({Kind::Resolution, row});
    }
    m_bodyBands = int(m_entries.size());
}

QString QrKonyv::title() const
{
    return u"Határozatok könyve %1"_s.arg(m_year);
}

ReportBand QrKonyv::pageHeader(int) const
{
    const qreal width = printableWidth();
    BandBuilder b;
    b.text(0, 1.0, width / 2, ReportFont(qrkonyv::Arial, 12, true), title());
    b.text(width / 2, 1.0, width / 2, ReportFont(qrkonyv::Tahoma, 10, true), m_owner.tulajdonos,
           Qt::AlignRight);
    b.line(QPointF(0, qrkonyv::HeaderHeight - 1.0), QPointF(width, qrkonyv::HeaderHeight - 1.0));
    return b.take(qrkonyv::HeaderHeight);
}

ReportBand QrKonyv::pageFooter(int page) const
{
    return ReportPageFooter(page, u"qrKonyv"_s, printedAt(), footerAddress(), printableWidth());
}

int QrKonyv::bodyBandCount() const
{
    return int(m_entries.size());
}

// A band is measured word by word; the book lays its body out twice, so each is built once.
ReportBand QrKonyv::bodyBand(int index) const
{
    if (m_built.size() != size_t(m_entries.size())) {
        m_built.resize(m_entries.size());
        m_isBuilt.resize(m_entries.size(), false);
    }
    if (!m_isBuilt[index]) {
        m_built[index] = buildBand(index);
        m_isBuilt[index] = true;
    }
    return m_built[index];
}

ReportBand QrKonyv::buildBand(int index) const
{
    const Entry &entry = m_entries.at(index);
    switch (entry.kind) {
    case Kind::Title: return titleBand();
    case Kind::CommitteeHeading:
        return ReportHeadingBand(m_committees.at(entry.item).name, 14, printableWidth());
    case Kind::Resolution: return m_list.bodyBand(entry.item);
    case Kind::Heading: {
        ReportBand band = ReportHeadingBand(entry.item == 0 ? u"Tartalomjegyzék"_s : u"Tárgymutató"_s, 16,
                                            printableWidth());
        band.startsPage = true;
        return band;
    }
    case Kind::ContentsEntry: {
        const Committee &c = m_committees.at(entry.item);
        return entryBand(c.name, {c.page});
    }
    case Kind::IndexEntry: {
        const IndexEntry &e = m_index.at(entry.item);
        return entryBand(e.subject, e.pages);
    }
    }
    return {};
}

ReportBand QrKonyv::titleBand() const
{
    const qreal width = printableWidth();
    BandBuilder b;
    qreal y =
        b.text(0, 20, width, ReportFont(qrkonyv::Arial, 24, true), u"Határozatok könyve"_s, Qt::AlignHCenter);
    y = b.text(0, y + 4, width, ReportFont(qrkonyv::Arial, 18, true), u"%1. év"_s.arg(m_year),
               Qt::AlignHCenter);
    y = b.wrappedText(0, y + 10, width, ReportFont(qrkonyv::Tahoma, 12, true), m_owner.tulajdonos);
    y = b.text(0, y + 1, width, ReportFont(qrkonyv::Tahoma, 10), m_owner.irszvaros);
    y = b.text(0, y + 6, width, ReportFont(qrkonyv::Tahoma, 10), u"%1 határozat"_s.arg(m_rows.count()));
    return b.take(y + 10);
}

ReportBand QrKonyv::entryBand(const QString &text, const QList<int> &pages) const
{
    const QFont font = ReportFont(qrkonyv::Tahoma, 10);
    const qreal width = printableWidth();
    const qreal textWidth = width - qrkonyv::PagesWidth - 2;
    BandBuilder b;
    qreal bottom = b.wrappedText(0, qrkonyv::EntryGap, textWidth, font, text);
    // The pages stand right-aligned beside the entry's first line; a longer list wraps in its
    // column (three page numbers of four digits fit on one line).
    const qreal left = width - qrkonyv::PagesWidth;
    const QString pageText = qrkonyv::PageList(pages);
    const qreal pagesBottom =
        pages.size() <= 3
            ? b.text(left, qrkonyv::EntryGap, qrkonyv::PagesWidth, font, pageText, Qt::AlignRight)
            : b.wrappedText(left, qrkonyv::EntryGap, qrkonyv::PagesWidth, font, pageText);
    bottom = std::max(bottom, pagesBottom);
    ReportBand band = b.take(bottom + qrkonyv::EntryGap);
    band.keepTogether = true;
    return band;
}

int QrKonyv::resolutionPage(int row) const
{
    return m_bandPage.value(m_rowBand.at(row));
}

void QrKonyv::addContentsAndIndex()
{
    {
        ReportLayout layout(*this);
        const int pages = layout.pageCount();
        m_bandPage = QList<int>(m_bodyBands, 0);
        for (int page = 0; page < pages; ++page) {
            const int from = layout.firstBandOf(page) + (layout.continuesBand(page) ? 1 : 0);
            const int to = page + 1 < pages
                               ? layout.firstBandOf(page + 1) + (layout.continuesBand(page + 1) ? 1 : 0)
                               : m_bodyBands;
            for (int band = from; band < to && band < m_bodyBands; ++band)
                m_bandPage[band] = page + 1;
        }
    }
    for (Committee &c : m_committees)
        c.page = m_bandPage.at(m_rowBand.at(c.firstRow) - 1);

    // The index: each distinct subject once, in Hungarian alphabetical order, with the pages of
    // its resolutions.
    QHash<QString, int> bySubject;
    for (int row = 0; row < m_rows.count(); ++row) {
        const QString subject = m_rows.text(row, ReportRows::Targy).simplified();
        if (subject.isEmpty())
            continue;
        auto found = bySubject.constFind(subject);
        if (found == bySubject.cend()) {
            found = bySubject.insert(subject, int(m_index.size()));
            m_index.append({subject, {}});
        }
        QList<int> &pages = m_index[*found].pages;
        const int page = resolutionPage(row);
        if (pages.isEmpty() || pages.constLast() != page)
            pages.append(page);
    }
    QCollator collator{QLocale(QLocale::Hungarian, QLocale::Hungary)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(m_index.begin(), m_index.end(), [&collator](const IndexEntry &a, const IndexEntry &b) {
        return collator.compare(a.subject, b.subject) < 0;
    });

    m_entries.resize(m_bodyBands);
    m_entries.append({Kind::Heading, 0});
    for (int i = 0; i < m_committees.size(); ++i)
        m_entries.append({Kind::ContentsEntry, i});
    m_entries.append({Kind::Heading, 1});
    for (int i = 0; i < m_index.size(); ++i)
        m_entries.append({Kind::IndexEntry, i});
}

bool WriteYearBookPdf(Connection &connection, int year, const QString &path, const RenderProgress &progress)
{
    const ReportOwner owner = LoadReportOwner(connection);
    Query query(&connection);
    OpenYearBookQuery(query, year);
    QrKonyv book(query.result(), owner, year);
    book.addContentsAndIndex();
    return WriteReportPdf(book, path, progress, PdfKind::Archival);
}
