#include "register/executionreport.h"

#include "common/sqltext.h"
#include "config/inifile.h"
#include "db/connection.h"
#include "db/profileparams.h"
#include "db/query.h"
#include "register/executionnotes.h"

using namespace Qt::StringLiterals;

namespace executionreport {

const QString Section = u"VegrehajtasiJelentes"_s;
const QString DateFormat = u"yyyy-MM-dd"_s;

// The note columns: from the notes table, or NULL of the same types where it is missing.
const QString NotesJoined = u"v.datum AS vegrehajtas_datum, v.szoveg AS vegrehajtas\n"
                            "FROM vw_iktato k LEFT JOIN iktato_vegrehajtas v ON v.iktato = k.iktato"_s;
const QString NoNotes = u"CAST(NULL AS DATE) AS vegrehajtas_datum, CAST(NULL AS CHAR) AS vegrehajtas\n"
                        "FROM vw_iktato k"_s;

// The end of the last report made; null when there is none.
QDate LastEnd(const IniFile &settings, const ConnectionParams &params)
{
    return QDate::fromString(settings.readString(Section, DatabaseSettingsKey(params)), DateFormat);
}

} // namespace executionreport

void OpenExecutionReportQuery(Query &query, const Period &period)
{
    const bool withNotes = ExecutionNotesAvailable(*query.connection());
    query.close();
    query.setSql(u"SELECT k.iktato, k.csoport, k.csoport_nev, k.iktatoaz, k.datum, k.targy, k.dat_hatid, "
                 "k.felelos, k.statusz, k.statusz_nev, %1\n"
                 "WHERE k.van_hatid = 'I' AND k.dat_hatid BETWEEN %2 AND %3\n"
                 "ORDER BY k.csoport, k.dat_hatid, k.sorrend%4;"_s.arg(
                     withNotes ? executionreport::NotesJoined : executionreport::NoNotes,
                     SqlDate(period.from), SqlDate(period.to),
                     withNotes ? u", v.datum, v.vegrehajtas"_s : QString()));
    query.open();
}

Period ProposedExecutionReportPeriod(const IniFile &settings, const ConnectionParams &params, QDate today)
{
    const QDate lastEnd = executionreport::LastEnd(settings, params);
    const QDate from = lastEnd.isValid() ? std::min(lastEnd.addDays(1), today) : QDate(today.year(), 1, 1);
    return {from, today};
}

void RememberExecutionReport(IniFile &settings, const ConnectionParams &params, QDate to)
{
    // An older period printed again does not take the next report back to it.
    const QDate last = executionreport::LastEnd(settings, params);
    if (last.isValid() && last >= to)
        return;
    settings.writeString(executionreport::Section, DatabaseSettingsKey(params),
                         to.toString(executionreport::DateFormat));
}
