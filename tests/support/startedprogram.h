#pragma once

#include "app/frm_main.h"

#include <memory>

class TestDatabase;

// Writes one profile, "Teszt", leading to `db` as root, into the settings file of the current
// data folder (which it creates). A port other than 0 replaces the test server's (a relay's).
// The workstation counts as told about the database's missing extension already (see below).
void WriteTestProfile(const TestDatabase &db, int port = 0);

class IniFile;
struct ConnectionParams;
// The start-up tells once per database that it is not extended, in a box; a test that starts the
// program on a fresh database and is not about that box marks the database as told.
void MarkToldAboutUpgrade(IniFile &settings, const ConnectionParams &params);

// The program started on `db` as a clerk starts it: the profile above, the main window started
// and shown, the register's first rows read. Null when the start-up did not reach the register.
std::unique_ptr<Tfrm_Main> StartMainWindow(const TestDatabase &db, int port = 0);
