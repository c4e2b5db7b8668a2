#include "output/yearbooksource.h"

#include "db/query.h"

using namespace Qt::StringLiterals;

void OpenYearBookQuery(Query &query, int year)
{
    query.close();
    query.setSql(u"SELECT * FROM vw_iktato\nWHERE ev = :pev\nORDER BY csoport, az, iktato;"_s);
    query.setParam(u"pev"_s, year);
    query.open();
}
