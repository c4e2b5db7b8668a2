#include "transactions.h"

#include "connection.h"
#include "dberror.h"

namespace transactions {

void rollBackQuietly(Connection &con)
{
    if (!con.inTransaction())
        return;
    try {
        con.rollback();
    } catch (const DbError &) {
        // The server rolls back a transaction whose line broke; the first error is the one to tell.
    }
}

} // namespace transactions

void RunTransaction(Connection &con, const std::function<void()> &work,
                    const std::function<bool(const DbError &)> &alsoRepeat)
{
    for (int attempt = 1;; ++attempt) {
        try {
            con.begin();
            work();
            con.commit();
            return;
        } catch (const DbError &e) {
            transactions::rollBackQuietly(con);
            const bool again = !e.isConnectionFailure() && (e.isConflict() || (alsoRepeat && alsoRepeat(e)));
            if (!again || attempt >= ConflictAttempts)
                throw;
        } catch (...) {
            transactions::rollBackQuietly(con);
            throw;
        }
        PauseAfterConflict(attempt);
    }
}
