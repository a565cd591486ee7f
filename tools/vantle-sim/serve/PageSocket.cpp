#include "tools/vantle-sim/serve/PageSocket.hpp"

#include <boost/asio/buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>

#include "tools/vantle-sim/serve/Limits.hpp"

namespace vantlesim::serve {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

}  // namespace

PageSocket::PageSocket(beast::tcp_stream stream, Session& session, ConnectionCount::Ticket ticket)
    : ws_(std::move(stream)), session_(session), ticket_(std::move(ticket)) {}

void PageSocket::run(http::request<http::string_body> request) {
  // The socket's own deadline gives way to the WebSocket's: a page that neither
  // answers pings nor reads within the idle time is closed.
  beast::get_lowest_layer(ws_).expires_never();
  websocket::stream_base::timeout timeout{};
  timeout.handshake_timeout = limits::kRequestTimeout;
  timeout.idle_timeout = limits::kPageIdleTimeout;
  timeout.keep_alive_pings = true;
  ws_.set_option(timeout);
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& response) { response.set(http::field::server, "vantle-sim"); }));
  ws_.read_message_max(limits::kBodyLimit);
  ws_.auto_fragment(false);
  ws_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
    if (error) return;
    self->stateDue_ = true;
    self->timelineDue_ = true;
    self->dirty_ = self->session_.screen().whole();
    self->session_.watch(self);
    self->read();
    self->write();
  });
}

void PageSocket::stateChanged() {
  stateDue_ = true;
  write();
}

void PageSocket::lineAdded(const std::string& json) {
  if (timelineDue_) return;  // the whole timeline, to be sent, holds it
  if (lines_.size() >= limits::kQueuedLines) {
    lines_.clear();
    timelineDue_ = true;
  } else {
    lines_.push_back(json);
  }
  write();
}

void PageSocket::screenChanged(const PixelRect& area) {
  dirty_ = unite(dirty_, area);
  write();
}

// What the page sends is read and dropped; reading notices when it goes.
void PageSocket::read() {
  ws_.async_read(incoming_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (error) return self->close();
    self->incoming_.consume(self->incoming_.size());
    self->read();
  });
}

void PageSocket::close() {
  closed_ = true;
  session_.unwatch(this);
}

void PageSocket::write() {
  if (writing_ || closed_) return;
  if (!sending_.empty()) return writeScreenPiece();
  if (stateDue_) {
    stateDue_ = false;
    return writeText(session_.stateJson());
  }
  if (timelineDue_) {
    timelineDue_ = false;
    lines_.clear();
    return writeText(session_.timelineJson());
  }
  if (!lines_.empty()) {
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return writeText(std::move(line));
  }
  if (dirty_.empty()) return;
  sending_ = session_.screen().clip(dirty_);
  dirty_ = {};
  if (sending_.empty()) return;
  sendingWidth_ = session_.screen().width();
  sendingHeight_ = session_.screen().height();
  rowsSent_ = -1;
  ws_.binary(true);
  writeScreenPiece();
}

void PageSocket::writeText(std::string text) {
  outgoing_ = std::move(text);
  ws_.text(true);
  writing_ = true;
  ws_.async_write(boost::asio::buffer(outgoing_), [self = shared_from_this()](beast::error_code error, std::size_t) {
    self->writing_ = false;
    if (error) return self->close();
    self->write();
  });
}

// One piece of the screen message: the header, or as many rows as fit in a
// piece, copied from the session's screen as it is now.
void PageSocket::writeScreenPiece() {
  const ScreenCopy& screen = session_.screen();
  outgoing_.clear();
  if (rowsSent_ < 0) {
    outgoing_ = screen.header(sending_);
    rowsSent_ = 0;
  }
  const std::size_t rowBytes = std::size_t(sending_.width) * 4;
  const int rows = std::min(sending_.height - rowsSent_, std::max(1, int(limits::kScreenPieceBytes / rowBytes)));
  screen.appendRows(sending_, sendingWidth_, sendingHeight_, rowsSent_, rows, outgoing_);
  rowsSent_ += rows;
  const bool last = rowsSent_ == sending_.height;
  if (last) sending_ = {};
  writing_ = true;
  ws_.async_write_some(last, boost::asio::buffer(outgoing_),
                       [self = shared_from_this()](beast::error_code error, std::size_t) {
                         self->writing_ = false;
                         if (error) return self->close();
                         self->write();
                       });
}

}  // namespace vantlesim::serve
