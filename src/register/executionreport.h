#pragma once

#include "register/periods.h"

#include <QDate>

class Connection;
class IniFile;
class Query;
struct ConnectionParams;

// What the report "Jelentés a lejárt határidejű határozatok végrehajtásáról" reads: every
// resolution whose deadline fell in a period, open or finished, with its execution notes. A
// record has a deadline only when `van_hatid` says so and the date is set.

// Opens the report's rows on the query: one row per execution note, a resolution without notes
// once with NULL notes. Columns: iktato, csoport, csoport_nev, iktatoaz, datum, targy, dat_hatid,
// felelos, statusz, statusz_nev, vegrehajtas_datum, vegrehajtas. Ordered by committee, deadline
// and number, a resolution's notes oldest first (by date, then in the order written). A database
// the upgrade has not reached has no notes table: its resolutions come without notes. Throws
// DbError.
void OpenExecutionReportQuery(Query &query, const Period &period);

// The period the next report offers: from the day after the end of the last report made on this
// workstation for this database, else from the first day of today's year, up to today (a report
// already made up to today offers today alone).
Period ProposedExecutionReportPeriod(const IniFile &settings, const ConnectionParams &params, QDate today);

// Remembers in the workstation's settings that a report up to `to` was made for this database,
// unless one up to a later day was made before. Throws IniError when the settings file cannot be
// written.
void RememberExecutionReport(IniFile &settings, const ConnectionParams &params, QDate to);
