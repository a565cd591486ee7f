#include "tools/vantle-sim/serve/WebServer.hpp"

#include <boost/asio/ip/address.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <memory>

namespace vantlesim::serve {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr std::size_t kBodyLimit = 64 * 1024;
constexpr std::uint32_t kHeaderLimit = 8 * 1024;

// A page's WebSocket. Texts go out in order; screen updates wait while a write
// is under way and are merged, so a slow page gets fewer, larger updates and
// never a stale one.
class Socket : public Watcher, public std::enable_shared_from_this<Socket> {
 public:
  Socket(tcp::socket socket, Session& session) : ws_(std::move(socket)), session_(session) {}

  void run(http::request<http::string_body> request) {
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set(http::field::server, "vantle-sim"); }));
    ws_.read_message_max(kBodyLimit);
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
      if (error) return;
      self->session_.watch(self);
      self->read();
    });
  }

  void sendText(const std::string& json) override {
    texts_.push_back(json);
    write();
  }

  void screenChanged(const PixelRect& area) override {
    dirty_ = unite(dirty_, area);
    write();
  }

 private:
  // What the page sends is read and dropped; reading notices when it goes.
  void read() {
    ws_.async_read(incoming_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->close();
      self->incoming_.consume(self->incoming_.size());
      self->read();
    });
  }

  void close() {
    closed_ = true;
    session_.unwatch(this);
  }

  void write() {
    if (writing_ || closed_) return;
    if (!texts_.empty()) {
      outgoing_ = std::move(texts_.front());
      texts_.pop_front();
      ws_.text(true);
    } else if (!dirty_.empty()) {
      outgoing_ = session_.screen().message(dirty_);
      dirty_ = {};
      if (outgoing_.empty()) return;
      ws_.binary(true);
    } else {
      return;
    }
    writing_ = true;
    ws_.async_write(asio::buffer(outgoing_), [self = shared_from_this()](beast::error_code error, std::size_t) {
      self->writing_ = false;
      if (error) return self->close();
      self->write();
    });
  }

  websocket::stream<tcp::socket> ws_;
  Session& session_;
  beast::flat_buffer incoming_;
  std::deque<std::string> texts_;
  PixelRect dirty_;
  std::string outgoing_;
  bool writing_ = false;
  bool closed_ = false;
};

// One HTTP connection: requests in turn, kept alive when the client asks.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, Session& session) : socket_(std::move(socket)), session_(session) {}

  void read() {
    parser_.emplace();
    parser_->body_limit(kBodyLimit);
    parser_->header_limit(kHeaderLimit);
    http::async_read(socket_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      self->handle(error);
    });
  }

 private:
  void handle(beast::error_code error) {
    if (error == http::error::end_of_stream || error == asio::error::eof ||
        error == asio::error::connection_reset)
      return;
    if (error) return respond(plain(400, "malformed request: " + error.message(), 11, false));
    http::request<http::string_body> request = parser_->release();
    if (websocket::is_upgrade(request)) {
      if (request.target() != "/ws") return respond(plain(404, "no WebSocket at this path", request.version(), false));
      std::make_shared<Socket>(std::move(socket_), session_)->run(std::move(request));
      return;
    }
    respond(answer(request));
  }

  static http::response<http::string_body> plain(int status, std::string body, unsigned version, bool keepAlive) {
    http::response<http::string_body> response{static_cast<http::status>(status), version};
    response.set(http::field::server, "vantle-sim");
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    response.keep_alive(keepAlive);
    response.body() = std::move(body) + "\n";
    response.prepare_payload();
    return response;
  }

  http::response<http::string_body> answer(const http::request<http::string_body>& request) {
    const unsigned version = request.version();
    const bool keepAlive = request.keep_alive();
    const std::string target(request.target());
    const bool get = request.method() == http::verb::get, post = request.method() == http::verb::post;
    auto reply = [&](const Reply& r) { return plain(r.status, r.body, version, keepAlive); };
    if (target == "/timeline") {
      if (!get) return plain(405, target + " takes GET", version, keepAlive);
      return plain(200, session_.timelineText(), version, keepAlive);
    }
    if (target == "/" || target == "/state") {
      if (!get) return plain(405, target + " takes GET", version, keepAlive);
      auto response = plain(200, target == "/" ? pageHtml() : session_.stateJson(), version, keepAlive);
      response.set(http::field::content_type,
                   target == "/" ? "text/html; charset=utf-8" : "application/json; charset=utf-8");
      return response;
    }
    if (target == "/set" || target == "/touch" || target == "/restart") {
      if (!post) return plain(405, target + " takes POST", version, keepAlive);
      if (target == "/set") return reply(session_.set(request.body()));
      if (target == "/touch") return reply(session_.touch(request.body()));
      return reply(session_.restart());
    }
    return plain(404, "nothing at " + target + ": use /, /state, /timeline, /set, /touch, /restart or /ws", version, keepAlive);
  }

  void respond(http::response<http::string_body> response) {
    auto shared = std::make_shared<http::response<http::string_body>>(std::move(response));
    http::async_write(socket_, *shared, [self = shared_from_this(), shared](beast::error_code error, std::size_t) {
      if (error || !shared->keep_alive()) {
        beast::error_code ignored;
        self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
        return;
      }
      self->read();
    });
  }

  tcp::socket socket_;
  Session& session_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

WebServer::WebServer(asio::io_context& loop, Session& session, unsigned short port)
    : acceptor_(loop, tcp::endpoint(asio::ip::make_address("127.0.0.1"), port)), session_(session) {}

void WebServer::accept() {
  acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (!error) {
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      std::make_shared<Connection>(std::move(socket), session_)->read();
    }
    accept();
  });
}

}  // namespace vantlesim::serve
