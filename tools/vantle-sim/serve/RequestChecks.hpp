#pragma once
// What a request must show before the server looks at it: that it was sent to
// this server by name (a Host of 127.0.0.1, localhost or [::1] with the
// server's port, which keeps out pages on a re-bound name), that a request
// that changes something or opens the WebSocket comes from the server's own
// page or from no page at all (no Origin, and no Sec-Fetch-Site naming another
// site), and that its body comes plain or chunked, nothing else.
#include <boost/beast/http/message.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace vantlesim::serve {

struct Refusal {
  int status;
  std::string reason;
};

bool hostAllowed(std::string_view host, unsigned short port);
// `origin` is the Origin field, nothing when there is none; `host` the Host field.
bool originAllowed(std::optional<std::string_view> origin, std::string_view host);
// A Sec-Fetch-Site value that may drive the server: the page itself, or no page.
bool fetchSiteAllowed(std::string_view site);

// The answer for a request that may not go on, or nothing when it may.
std::optional<Refusal> refusal(const boost::beast::http::request_header<>& header, unsigned short port);

}  // namespace vantlesim::serve
