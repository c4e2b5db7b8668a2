#include "app/mainprints.h"

#include "config/inifile.h"
#include "db/connection.h"
#include "db/dbroutines.h"
#include "db/query.h"
#include "gui/busycursor.h"
#include "gui/inputquery.h"
#include "gui/messagebox.h"
#include "output/outputprogress.h"
#include "output/printing.h"
#include "output/qrkonyv.h"
#include "output/writtenfile.h"
#include "register/executionreport.h"
#include "register/perioddialogs.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace mainprints {

const QString BookCaption = u"Határozatok könyve"_s;

} // namespace mainprints

void MakeExecutionReport(Connection &connection, const PrintSettings &settings, QWidget *owner)
{
    IniFile ini = SettingsFile();
    Period period = ProposedExecutionReportPeriod(ini, connection.params(), ServerDate(connection));
    if (!PickPeriod(period.from, period.to, u"A jelentés időszaka (határidők)"_s, owner))
        return;
    if (period.from > period.to) {
        ShowErrorBox(u"Az időszak kezdete későbbi, mint a vége."_s, owner);
        return;
    }
    Query rows(&connection);
    {
        BusyCursor busy;
        OpenExecutionReportQuery(rows, period);
    }
    if (PrintExecutionReport(connection, rows, period.from, period.to, settings, owner))
        RememberExecutionReport(ini, connection.params(), period.to);
}

void MakeYearBook(Connection &connection, int year, QWidget *owner)
{
    QString text = QString::number(year > 0 ? year : ServerDate(connection).year());
    if (!MaskedInputQuery(mainprints::BookCaption, u"Melyik év könyve készüljön?"_s, u"9999;_"_s, text,
                          owner))
        return;
    year = text.trimmed().toInt();
    if (year < YearBookFirstYear || year > YearBookLastYear) {
        ShowErrorBox(u"Az év négyjegyű szám legyen."_s, owner);
        return;
    }
    const QString path = AskPdfFileName(u"Hatarozatok_konyve_%1.pdf"_s.arg(year), owner);
    if (path.isEmpty())
        return;
    bool written = false;
    {
        // The book is read and laid out before its first page is written: the hourglass until
        // then, the progress with its Mégsem button while the pages are written.
        std::optional<BusyCursor> busy(std::in_place);
        OutputProgress progress(mainprints::BookCaption, owner);
        const RenderProgress pages = progress.callback();
        written = WriteYearBookPdf(connection, year, path, [&](int pagesDone, int bandsDone, int bandCount) {
            busy.reset();
            return pages(pagesDone, bandsDone, bandCount);
        });
    }
    if (written)
        OfferToOpenWrittenFile(path, owner);
}
