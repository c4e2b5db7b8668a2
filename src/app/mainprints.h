#pragma once

class Connection;
class QWidget;
struct PrintSettings;

// The prints of the "Nyomtatások" menu that ask for more than the register shows.

// "Jelentés a lejárt határidejű határozatok végrehajtásáról": asks for the period, starting from
// the one proposed after the last report made on this workstation for this database; prints it
// as the other reports; remembers the period's end once the report went out.
void MakeExecutionReport(Connection &connection, const PrintSettings &settings, QWidget *owner);

// "Határozatok könyve": asks for the year (starting from `year`, the server's year for 0) and the
// PDF file, writes the book with progress and tells where it went.
void MakeYearBook(Connection &connection, int year, QWidget *owner);
