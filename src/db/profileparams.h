#pragma once

#include "db/connection.h"

struct ConnectionProfile;

// The connection parameters of a stored profile. Throws DbError (the connection attempt fails)
// when the port is not a whole number in range: a wrapped-around number would silently reach
// another port.
ConnectionParams ProfileConnectionParams(const ConnectionProfile &profile);

// How this workstation's settings file names a database in the sections that remember something
// per database (a notice given once, the last report made): database, servers and port.
QString DatabaseSettingsKey(const ConnectionParams &params);
