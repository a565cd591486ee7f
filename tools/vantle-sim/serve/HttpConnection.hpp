#pragma once
// One HTTP connection of `vantle-sim serve`: requests in turn, kept alive when
// the client asks, each checked (RequestChecks.hpp) once its header is in and
// before its body is read, each within its time. A WebSocket request becomes a
// PageSocket.
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <memory>
#include <optional>
#include <string>

#include "tools/vantle-sim/serve/ConnectionCount.hpp"
#include "tools/vantle-sim/serve/Session.hpp"

namespace vantlesim::serve {

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  using Response = boost::beast::http::response<boost::beast::http::string_body>;

  HttpConnection(boost::asio::ip::tcp::socket socket, Session& session, unsigned short port,
                 ConnectionCount::Ticket ticket);
  // Reads and answers requests until the client is done.
  void run();
  // Answers `status` with `reason` and closes, reading nothing.
  void refuse(int status, std::string reason);

 private:
  void readHeader();
  void headerRead(boost::beast::error_code error);
  void readBody();
  void requestRead(boost::beast::error_code error);
  void answer(const boost::beast::http::request<boost::beast::http::string_body>& request);
  void respond(Response response);

  boost::beast::tcp_stream stream_;
  Session& session_;
  unsigned short port_;
  ConnectionCount::Ticket ticket_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
};

// A plain-text answer, its body ended by a newline.
HttpConnection::Response plainResponse(int status, std::string body, unsigned version, bool keepAlive);

}  // namespace vantlesim::serve
