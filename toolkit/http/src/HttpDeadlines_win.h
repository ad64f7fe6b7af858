// Internal: the deadline watch, which ends the exchanges nobody waits for when they are due
// (their deadline, or their silence bound; an exchange a caller waits for is ended by its
// caller).
#pragma once

namespace toolkit_http {

class CExchange;

// Watches the exchange until it is due (holding a reference), when it expires it; a thread of
// the pool runs the watch while anything is watched.
void WatchDeadline(CExchange* exchange);
// Ends the watch of an exchange that ended before its deadline; nothing when it is not watched.
void UnwatchDeadline(CExchange* exchange);

}  // namespace toolkit_http
