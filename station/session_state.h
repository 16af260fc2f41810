#pragma once

namespace vesk {

// Where the session's link stands, as every face shows it: one value in place of the link's,
// the reconnection's and the close's own flags.
enum class SessionState {
  Disconnected,  // no link: before the first connection, after a failed one or the operator's
  Connecting,    // the connection's steps run (version, model, serial number, first poll)
  Connected,     // the board is polled
  Reconnecting,  // the link was lost and is looked for; the operator still sees a connection
  Closing,       // the close runs: the history saved, the port closed
};

}  // namespace vesk
