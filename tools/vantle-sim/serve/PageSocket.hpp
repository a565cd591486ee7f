#pragma once
// A page's WebSocket. What it is owed is kept as marks, not as copies: the
// state and the screen are read from the session when there is room to send
// them, so a page that does not keep up gets the latest of each, and its
// timeline lines wait in a short queue that, once full, gives way to the whole
// (bounded) timeline. The screen goes out piece by piece from the session's
// one copy, so no page holds a frame of its own.
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <deque>
#include <memory>
#include <string>

#include "tools/vantle-sim/serve/ConnectionCount.hpp"
#include "tools/vantle-sim/serve/Session.hpp"

namespace vantlesim::serve {

class PageSocket : public Watcher, public std::enable_shared_from_this<PageSocket> {
 public:
  PageSocket(boost::beast::tcp_stream stream, Session& session, ConnectionCount::Ticket ticket);

  // Completes the handshake the request asked for, then starts sending.
  void run(boost::beast::http::request<boost::beast::http::string_body> request);

  void stateChanged() override;
  void lineAdded(const std::string& json) override;
  void screenChanged(const PixelRect& area) override;

 private:
  void read();
  void close();
  void write();
  void writeText(std::string text);
  void writeScreenPiece();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  Session& session_;
  ConnectionCount::Ticket ticket_;
  boost::beast::flat_buffer incoming_;
  bool stateDue_ = false;
  bool timelineDue_ = false;  // the whole timeline, in place of the lines queued
  std::deque<std::string> lines_;
  PixelRect dirty_;
  // The screen message under way: its area, the screen size it was begun at,
  // and the rows sent so far (-1: the header is still to go).
  PixelRect sending_;
  int sendingWidth_ = 0, sendingHeight_ = 0, rowsSent_ = 0;
  std::string outgoing_;
  bool writing_ = false;
  bool closed_ = false;
};

}  // namespace vantlesim::serve
