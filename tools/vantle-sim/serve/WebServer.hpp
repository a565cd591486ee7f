#pragma once
// The HTTP and WebSocket side of `vantle-sim serve` (Boost.Beast on one
// Boost.Asio event loop), listening on 127.0.0.1 only:
//   GET  /          the page
//   GET  /state     the phone's state as JSON
//   GET  /timeline  the session's timeline so far, one line per event
//   POST /set       form NAME=VALUE&...  (Session::set)
//   POST /touch     form phase=down|up&x=X&y=Y, in points
//   POST /restart   restart the home screen
//   GET  /ws        WebSocket: JSON texts (state, timeline lines) and binary
//                   screen updates (ScreenCopy::message)
// A malformed or unknown request gets a 4xx answer with a one-line reason.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <string>

#include "tools/vantle-sim/serve/Session.hpp"

namespace vantlesim::serve {

class WebServer {
 public:
  // Binds 127.0.0.1:`port` (0: any free port); throws boost::system::system_error
  // when it cannot.
  WebServer(boost::asio::io_context& loop, Session& session, unsigned short port);
  unsigned short port() const { return acceptor_.local_endpoint().port(); }
  void start() { accept(); }

 private:
  void accept();

  boost::asio::ip::tcp::acceptor acceptor_;
  Session& session_;
};

// The page, one HTML file with its script.
const std::string& pageHtml();

}  // namespace vantlesim::serve
