#pragma once

#include <functional>

class Connection;
class DbError;

// Runs `work` as one transaction on `con` and commits it. When the server refuses the work for a
// conflict with another connection's (DbError::isConflict: a deadlock, or on a cluster another
// node's change of the same rows, refused at a statement or at the COMMIT), it has rolled all of
// it back: `work` runs again from its start, after a short pause, up to ConflictAttempts times in
// all. `alsoRepeat`, when given, names the caller's own errors after which a new run may succeed
// (an id another workstation took first, say). Any other error rolls the transaction back and is
// raised. A broken line is raised as it is and never run again: a COMMIT whose answer was lost
// may have been kept, and only the caller knows how to look.
// `work` may run more than once: it must leave nothing outside the database that a second run
// would double, and must set again whatever the first run set.
void RunTransaction(Connection &con, const std::function<void()> &work,
                    const std::function<bool(const DbError &)> &alsoRepeat = {});
