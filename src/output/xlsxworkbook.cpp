#include "xlsxworkbook.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace xlsxworkbook {

// zlib's fastest level: the XML is so repetitive that it still packs to about a tenth, and the
// deflating thread keeps up with the writing.
constexpr int PackLevel = 1;

constexpr char XmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char MainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char RelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void appendEscapeForm(QByteArray &to, unsigned code)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    to.append("_x");
    for (int shift = 12; shift >= 0; shift -= 4)
        to.append(digits[(code >> shift) & 0xf]);
    to.append('_');
}

QByteArray escapedAttribute(const QString &text)
{
    return text.toHtmlEscaped().replace(u'"', u"&quot;"_s).toUtf8();
}

// Excel's column width for a width in characters of the default font (7 pixels a digit, 5 of
// padding), as spreadsheet programs write it.
double columnWidthValue(int characters)
{
    const double pixels = characters < 1 ? characters * 12.0 + 0.5 : characters * 7.0 + 5;
    return std::floor(pixels / 7 * 256) / 256;
}

void appendNumber(QByteArray &to, double value)
{
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    to.append(digits, result.ptr - digits);
}

QByteArray stylesPart()
{
    return QByteArray(XmlHead) + "<styleSheet xmlns=\"" + MainNs + "\">"
        "<numFmts count=\"3\">"
        "<numFmt numFmtId=\"164\" formatCode=\"yyyy\\.mm\\.dd\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"yyyy\\.mm\\.dd\\ hh:mm:ss\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"hh:mm:ss\"/>"
        "</numFmts>"
        "<fonts count=\"2\">"
        "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
        "</fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        // In the order of XlsxWorkbook::Style.
        "<cellXfs count=\"5\">"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
        "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
        "</cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>";
}

// A cell's text as the package stores it: XML-escaped, with control characters (which XML cannot
// hold) and texts that look like such an escape written in the _xHHHH_ form readers turn back.
void AppendXlsxCellText(QByteArray &out, QByteArrayView utf8)
{
    const char *p = utf8.data();
    const char *end = p + utf8.size();
    const char *run = p; // bytes since the last one that needed a form of its own
    auto flush = [&] {
        out.append(run, p - run);
    };
    for (; p < end; ++p) {
        const uchar c = uchar(*p);
        // Most bytes need nothing: letters, digits, blanks and the bytes of non-ASCII letters.
        if (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '_' && c != 0xEF)
            continue;
        if (c == '\t' || c == '\n')
            continue;
        if (c == '_') {
            // A text that holds the escape form itself keeps it through the reader.
            if (end - p >= 7 && p[1] == 'x' && isHex(p[2]) && isHex(p[3]) && isHex(p[4]) && isHex(p[5]) &&
                p[6] == '_') {
                flush();
                out.append("_x005F_");
                run = p + 1;
            }
            continue;
        }
        if (c == 0xEF) {
            // U+FFFE and U+FFFF are not characters XML may hold.
            if (end - p >= 3 && uchar(p[1]) == 0xBF && (uchar(p[2]) & 0xFE) == 0xBE) {
                flush();
                appendEscapeForm(out, 0xFFF0u | (uchar(p[2]) & 0x0Fu));
                p += 2;
                run = p + 1;
            }
            continue;
        }
        flush();
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        default: appendEscapeForm(out, c); break; // a control character
        }
        run = p + 1;
    }
    flush();
}

} // namespace xlsxworkbook

using namespace xlsxworkbook;

XlsxWorkbook::XlsxWorkbook(QIODevice &out, const QString &fileName) : m_zip(out, fileName, PackLevel)
{
}

const QByteArray &XlsxWorkbook::columnName(int column)
{
    while (m_columns.size() <= column) {
        int n = int(m_columns.size()) + 1;
        QByteArray name;
        while (n > 0) {
            name.prepend(char('A' + (n - 1) % 26));
            n = (n - 1) / 26;
        }
        m_columns.append(name);
    }
    return m_columns.at(column);
}

void XlsxWorkbook::addSheet(const QString &name)
{
    finishSheet();
    m_sheetNames.append(name.left(31));
    m_zip.beginEntry("xl/worksheets/sheet" + QByteArray::number(m_sheetNames.size()) + ".xml");
    m_zip.write(QByteArray(XmlHead) + "<worksheet xmlns=\"" + MainNs + "\" xmlns:r=\"" + RelNs + "\">");
    m_inSheet = true;
    m_sheetDataOpen = false;
    m_row = -1;
    m_cols.clear();
}

void XlsxWorkbook::setColumnWidth(int column, int characters)
{
    m_cols += "<col min=\"" + QByteArray::number(column + 1) + "\" max=\"" + QByteArray::number(column + 1) +
              "\" width=\"" + QByteArray::number(columnWidthValue(characters), 'g', 17) +
              "\" customWidth=\"1\"/>";
}

void XlsxWorkbook::startRow(int row)
{
    if (!m_inSheet)
        addSheet(u"Munka1"_s);
    if (!m_sheetDataOpen) {
        if (!m_cols.isEmpty())
            m_zip.write("<cols>" + m_cols + "</cols>");
        m_zip.write("<sheetData>", 11);
        m_sheetDataOpen = true;
    }
    if (row == m_row)
        return;
    if (m_row >= 0) {
        m_xml.append("</row>");
        m_zip.write(m_xml);
        m_xml.clear();
    }
    m_row = row;
    m_rowNumber = QByteArray::number(row + 1);
    m_xml.append("<row r=\"");
    m_xml.append(m_rowNumber);
    m_xml.append("\">");
}

void XlsxWorkbook::startCell(int row, int column, Style style, const char *type)
{
    startRow(row);
    m_xml.append("<c r=\"");
    m_xml.append(columnName(column));
    m_xml.append(m_rowNumber);
    m_xml.append('"');
    if (style != Plain) {
        m_xml.append(" s=\"");
        m_xml.append(char('0' + style));
        m_xml.append('"');
    }
    if (type) {
        m_xml.append(" t=\"");
        m_xml.append(type);
        m_xml.append('"');
    }
    m_xml.append('>');
}

void XlsxWorkbook::writeText(int row, int column, const QString &text, Style style)
{
    startCell(row, column, style, "inlineStr");
    const QStringView cut = QStringView(text).left(MaxCellText);
    // Leading or trailing blanks are kept only when the text says so.
    const bool blankEdge = !cut.isEmpty() && (cut.front().isSpace() || cut.back().isSpace());
    m_xml.append(blankEdge ? "<is><t xml:space=\"preserve\">" : "<is><t>");
    m_utf8.resize(m_encoder.requiredSpace(cut.size()));
    char *end = m_encoder.appendToBuffer(m_utf8.data(), cut);
    AppendXlsxCellText(m_xml, QByteArrayView(m_utf8.constData(), end - m_utf8.constData()));
    m_xml.append("</t></is></c>");
}

void XlsxWorkbook::writeHeader(int column, const QString &text)
{
    writeText(0, column, text, Header);
}

void XlsxWorkbook::writeCell(int row, int column, const SheetCell &cell)
{
    if (cell.type == SheetCell::Type::Text) {
        writeText(row, column, cell.text, Plain);
    } else if (cell.type == SheetCell::Type::Number) {
        if (!std::isfinite(cell.number)) {
            writeText(row, column, QString::number(cell.number), Plain);
            return;
        }
        Style style = Plain;
        switch (cell.format) {
        case SheetCell::Format::General: break;
        case SheetCell::Format::Date: style = Date; break;
        case SheetCell::Format::DateTime: style = DateTime; break;
        case SheetCell::Format::Time: style = Time; break;
        }
        startCell(row, column, style, nullptr);
        m_xml.append("<v>");
        appendNumber(m_xml, cell.number);
        m_xml.append("</v></c>");
    }
    if (m_xml.size() > 1 << 16) {
        // A very wide row goes out in pieces; the package keeps it whole.
        m_zip.write(m_xml);
        m_xml.clear();
    }
}

void XlsxWorkbook::finishSheet()
{
    if (!m_inSheet)
        return;
    if (!m_sheetDataOpen)
        startRow(-1); // writes the widths and opens the (empty) sheet data
    if (m_row >= 0)
        m_xml.append("</row>");
    m_xml.append("</sheetData></worksheet>");
    m_zip.write(m_xml);
    m_xml.clear();
    m_zip.endEntry();
    m_inSheet = false;
}

void XlsxWorkbook::save()
{
    if (m_sheetNames.isEmpty())
        addSheet(u"Munka1"_s);
    finishSheet();

    const int sheets = int(m_sheetNames.size());
    QByteArray types = QByteArray(XmlHead) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    QByteArray sheetList;
    QByteArray relations = QByteArray(XmlHead) +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 1; i <= sheets; ++i) {
        const QByteArray n = QByteArray::number(i);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
            ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        sheetList += "<sheet name=\"" + escapedAttribute(m_sheetNames.at(i - 1)) + "\" sheetId=\"" + n +
            "\" r:id=\"rId" + n + "\"/>";
        relations += "<Relationship Id=\"rId" + n + "\" Type=\"" + RelNs + "/worksheet\" Target=\"worksheets/sheet" +
            n + ".xml\"/>";
    }
    types += "</Types>";
    relations += "<Relationship Id=\"rId" + QByteArray::number(sheets + 1) + "\" Type=\"" + RelNs +
        "/styles\" Target=\"styles.xml\"/></Relationships>";

    m_zip.addEntry("xl/workbook.xml", QByteArray(XmlHead) + "<workbook xmlns=\"" + MainNs + "\" xmlns:r=\"" +
                                          RelNs + "\"><sheets>" + sheetList + "</sheets></workbook>");
    m_zip.addEntry("xl/_rels/workbook.xml.rels", relations);
    m_zip.addEntry("xl/styles.xml", stylesPart());
    m_zip.addEntry("_rels/.rels", QByteArray(XmlHead) +
                                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                      "<Relationship Id=\"rId1\" Type=\"" + RelNs +
                                      "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    m_zip.addEntry("[Content_Types].xml", types);
    m_zip.finish();
}
