#pragma once

#include "sheetexport.h"
#include "zipstream.h"

#include <QByteArray>
#include <QList>
#include <QStringEncoder>

class QIODevice;

// An Excel workbook (.xlsx) written straight into the device as it is filled: each sheet's XML
// goes into the package row by row (texts inline, so nothing is kept for a shared string table)
// and is deflated beside the writing. Memory stays flat however many rows there are.
class XlsxWorkbook : public SheetBuilder
{
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    // `fileName` names the file in error messages.
    XlsxWorkbook(QIODevice &out, const QString &fileName);

    int maxRows() const override { return MaxRows; }
    int maxColumns() const override { return MaxColumns; }
    void addSheet(const QString &name) override;
    void setColumnWidth(int column, int characters) override;
    void writeHeader(int column, const QString &text) override;
    void writeCell(int row, int column, const SheetCell &cell) override;

    // Finishes the last sheet and writes the package's other parts. Throws ExportError on failure.
    void save();

private:
    enum Style { Plain, Header, Date, DateTime, Time };

    void startRow(int row);
    void startCell(int row, int column, Style style, const char *type);
    void writeText(int row, int column, const QString &text, Style style);
    void finishSheet();
    const QByteArray &columnName(int column);

    ZipStream m_zip;
    QStringList m_sheetNames;
    bool m_inSheet = false;
    bool m_sheetDataOpen = false;
    int m_row = -1;
    QByteArray m_rowNumber;       // m_row + 1 as the cell references write it
    QByteArray m_cols;            // the sheet's column widths, written before its first row
    QByteArray m_xml;             // the row being written
    QList<QByteArray> m_columns;  // "A", "B", ... as far as used
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray m_utf8;            // a cell's text, reused from cell to cell
};
