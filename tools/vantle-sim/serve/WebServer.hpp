#pragma once
// The HTTP and WebSocket side of `vantle-sim serve` (Boost.Beast on one
// Boost.Asio event loop), listening on 127.0.0.1 only:
//   GET  /          the page
//   GET  /state     the phone's state as JSON
//   GET  /timeline  the session's last timeline lines, one line per event; the
//                   header X-Vantle-Lines-Left-Out counts the older ones
//   POST /set       form NAME=VALUE&...  (Session::set)
//   POST /touch     form phase=down|up&x=X&y=Y, in points
//   POST /restart   restart the home screen
//   GET  /ws        WebSocket: JSON texts (state, timeline lines) and binary
//                   screen updates (ScreenCopy::message)
// A malformed or unknown request gets a 4xx answer with a one-line reason; one
// from a foreign page or to a foreign name gets 403 (RequestChecks.hpp). Past
// limits::kConnections open connections a new one gets 503.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <string>

#include "tools/vantle-sim/serve/ConnectionCount.hpp"
#include "tools/vantle-sim/serve/Session.hpp"

namespace vantlesim::serve {

class WebServer {
 public:
  // Binds 127.0.0.1:`port` (0: any free port); throws boost::system::system_error
  // when it cannot.
  WebServer(boost::asio::io_context& loop, Session& session, unsigned short port);
  unsigned short port() const { return port_; }
  void start() { accept(); }

 private:
  void accept();
  void accepted(boost::system::error_code error, boost::asio::ip::tcp::socket socket);

  boost::asio::ip::tcp::acceptor acceptor_;
  unsigned short port_;
  Session& session_;
  ConnectionCount connections_;
  // After a failed accept the next waits, longer each time it fails again.
  boost::asio::steady_timer pause_;
  std::chrono::milliseconds nextPause_;
};

// The page, one HTML file with its script.
const std::string& pageHtml();

}  // namespace vantlesim::serve
