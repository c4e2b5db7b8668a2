#pragma once

class Query;

// What the year's book reads: every resolution of the year, committee by committee, each
// committee's in number order (the report query's columns, from vw_iktato).
void OpenYearBookQuery(Query &query, int year);
