#include "tools/vantle-sim/serve/HttpConnection.hpp"

#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/serve/Limits.hpp"
#include "tools/vantle-sim/serve/PageSocket.hpp"
#include "tools/vantle-sim/serve/RequestChecks.hpp"
#include "tools/vantle-sim/serve/WebServer.hpp"

namespace vantlesim::serve {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

bool clientWentAway(beast::error_code error) {
  return error == http::error::end_of_stream || error == boost::asio::error::eof ||
         error == boost::asio::error::connection_reset || error == beast::error::timeout ||
         error == boost::asio::error::operation_aborted;
}

bool hasBareLineFeed(boost::asio::const_buffer buffered) {
  const auto* bytes = static_cast<const char*>(buffered.data());
  for (std::size_t i = 0; i < buffered.size(); ++i)
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return true;
  return false;
}

const char* const kPlaces = "use /, /state, /timeline, /set, /touch, /restart or /ws";

}  // namespace

HttpConnection::Response plainResponse(int status, std::string body, unsigned version, bool keepAlive) {
  HttpConnection::Response response{static_cast<http::status>(status), version};
  response.set(http::field::server, "vantle-sim");
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.set(http::field::cache_control, "no-store");
  response.keep_alive(keepAlive);
  response.body() = std::move(body) + "\n";
  response.prepare_payload();
  return response;
}

HttpConnection::HttpConnection(boost::asio::ip::tcp::socket socket, Session& session, unsigned short port,
                               ConnectionCount::Ticket ticket)
    : stream_(std::move(socket)), session_(session), port_(port), ticket_(std::move(ticket)) {}

void HttpConnection::run() { readHeader(); }

void HttpConnection::refuse(int status, std::string reason) { respond(plainResponse(status, std::move(reason), 11, false)); }

void HttpConnection::readHeader() {
  parser_.emplace();
  parser_->body_limit(limits::kBodyLimit);
  parser_->header_limit(limits::kHeaderLimit);
  stream_.expires_after(limits::kRequestTimeout);
  http::async_read_header(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) { self->headerRead(error); });
}

void HttpConnection::headerRead(beast::error_code error) {
  if (clientWentAway(error)) return;
  if (error) return refuse(400, "malformed request: " + error.message());
  if (auto refused = refusal(parser_->get(), port_)) return refuse(refused->status, refused->reason);
  if (parser_->is_done()) return requestRead({});
  stream_.expires_after(limits::kRequestTimeout);
  readBody();
}

// A piece at a time, so that a chunked body whose lines end in a bare LF is
// refused as soon as it is seen; the parser would otherwise wait for a CRLF
// until the request timed out. No body this server takes holds a line feed.
void HttpConnection::readBody() {
  if (parser_->chunked() && hasBareLineFeed(buffer_.data()))
    return refuse(400, "malformed request: a chunked body's lines must end in CR LF");
  http::async_read_some(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (error || self->parser_->is_done()) return self->requestRead(error);
    self->readBody();
  });
}

void HttpConnection::requestRead(beast::error_code error) {
  if (clientWentAway(error)) return;
  if (error) return refuse(400, "malformed request: " + error.message());
  http::request<http::string_body> request = parser_->release();
  if (websocket::is_upgrade(request)) {
    if (request.target() != "/ws") return refuse(404, "no WebSocket at " + shown(std::string_view(request.target().data(), request.target().size())) + ": use /ws");
    std::make_shared<PageSocket>(std::move(stream_), session_, std::move(ticket_))->run(std::move(request));
    return;
  }
  answer(request);
}

void HttpConnection::answer(const http::request<http::string_body>& request) {
  const unsigned version = request.version();
  const bool keepAlive = request.keep_alive();
  const std::string target(request.target());
  const bool get = request.method() == http::verb::get, post = request.method() == http::verb::post;
  auto reply = [this, version, keepAlive](const Reply& r) { respond(plainResponse(r.status, r.body, version, keepAlive)); };
  auto plain = [&](int status, std::string body) { reply({status, std::move(body)}); };
  if (target == "/timeline") {
    if (!get) return plain(405, "/timeline takes GET");
    auto response = plainResponse(200, session_.timelineText(), version, keepAlive);
    response.set("X-Vantle-Lines-Left-Out", std::to_string(session_.linesLeftOut()));
    return respond(std::move(response));
  }
  if (target == "/" || target == "/state") {
    if (!get) return plain(405, target + " takes GET");
    auto response = plainResponse(200, target == "/" ? pageHtml() : session_.stateJson(), version, keepAlive);
    response.set(http::field::content_type,
                 target == "/" ? "text/html; charset=utf-8" : "application/json; charset=utf-8");
    return respond(std::move(response));
  }
  if (target == "/ws")
    return plain(get ? 426 : 405, "/ws is the page's WebSocket: open it with GET and Upgrade: websocket");
  if (target == "/set" || target == "/touch" || target == "/restart") {
    if (!post) return plain(405, target + " takes POST");
    if (target == "/touch") return reply(session_.touch(request.body()));
    // These may wait for the home screen to start; the connection waits with them.
    auto done = [self = shared_from_this(), version, keepAlive](const Reply& r) {
      self->respond(plainResponse(r.status, r.body, version, keepAlive));
    };
    if (target == "/set") return session_.set(request.body(), done);
    return session_.restart(done);
  }
  plain(404, "nothing at " + shown(target) + ": " + kPlaces);
}

void HttpConnection::respond(Response response) {
  auto shared = std::make_shared<Response>(std::move(response));
  stream_.expires_after(limits::kWriteTimeout);
  http::async_write(stream_, *shared, [self = shared_from_this(), shared](beast::error_code error, std::size_t) {
    if (error || !shared->keep_alive()) {
      beast::error_code ignored;
      self->stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
      return;
    }
    self->readHeader();
  });
}

}  // namespace vantlesim::serve
