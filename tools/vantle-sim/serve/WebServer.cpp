#include "tools/vantle-sim/serve/WebServer.hpp"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <memory>

#include "tools/vantle-sim/serve/HttpConnection.hpp"
#include "tools/vantle-sim/serve/Limits.hpp"

namespace vantlesim::serve {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

WebServer::WebServer(asio::io_context& loop, Session& session, unsigned short port)
    : acceptor_(loop, tcp::endpoint(asio::ip::make_address("127.0.0.1"), port)),
      port_(acceptor_.local_endpoint().port()),
      session_(session),
      pause_(loop),
      nextPause_(limits::kAcceptPause) {}

void WebServer::accept() {
  acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
    accepted(error, std::move(socket));
  });
}

void WebServer::accepted(boost::system::error_code error, tcp::socket socket) {
  if (error == asio::error::operation_aborted) return;
  if (error == asio::error::connection_aborted) return accept();  // the client gave up; nothing is short
  if (error) {
    // Out of descriptors or memory: trying again at once would only spin.
    pause_.expires_after(nextPause_);
    nextPause_ = std::min(nextPause_ * 2, limits::kLongestAcceptPause);
    pause_.async_wait([this](boost::system::error_code waited) {
      if (!waited) accept();
    });
    return;
  }
  nextPause_ = limits::kAcceptPause;
  boost::system::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  const bool full = connections_.open() >= limits::kConnections;
  auto connection = std::make_shared<HttpConnection>(std::move(socket), session_, port_, connections_.take());
  if (full)
    connection->refuse(503, "too many connections: at most " + std::to_string(limits::kConnections) + " at once");
  else
    connection->run();
  accept();
}

}  // namespace vantlesim::serve
