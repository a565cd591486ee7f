#include "tools/vantle-sim/serve/RequestChecks.hpp"

#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>
#include <cctype>

#include "tools/vantle-sim/Echo.hpp"

namespace vantlesim::serve {
namespace {

namespace http = boost::beast::http;

std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

bool hostAllowed(std::string_view host, unsigned short port) {
  const std::string suffix = ":" + std::to_string(port);
  const std::string name = lower(host);
  for (const char* loopback : {"127.0.0.1", "localhost", "[::1]"})
    if (name == loopback + suffix) return true;
  return false;
}

bool originAllowed(std::optional<std::string_view> origin, std::string_view host) {
  return !origin || lower(*origin) == "http://" + lower(host);
}

bool fetchSiteAllowed(std::string_view site) {
  const std::string value = lower(site);
  return value == "same-origin" || value == "none";
}

std::optional<Refusal> refusal(const http::request_header<>& header, unsigned short port) {
  const auto host = header.find(http::field::host);
  if (host == header.end()) return Refusal{403, "refused: the request names no Host"};
  if (header.count(http::field::host) != 1) {
    std::string named;
    const auto [first, last] = header.equal_range(http::field::host);
    for (auto field = first; field != last; ++field)
      named += (named.empty() ? "'" : ", '") + shown(view(field->value())) + "'";
    return Refusal{403, "refused: the request names more than one Host (" + named + ")"};
  }
  if (!hostAllowed(view(host->value()), port))
    return Refusal{403, "refused: Host '" + shown(view(host->value())) + "' is not 127.0.0.1:" + std::to_string(port) +
                            ", localhost:" + std::to_string(port) + " or [::1]:" + std::to_string(port)};

  const bool changes = header.method() != http::verb::get && header.method() != http::verb::head;
  if (changes || boost::beast::websocket::is_upgrade(header)) {
    const auto origin = header.find(http::field::origin);
    std::optional<std::string_view> given;
    if (origin != header.end()) given = view(origin->value());
    if (header.count(http::field::origin) > 1 || !originAllowed(given, view(host->value())))
      return Refusal{403, "refused: a page from '" + shown(given.value_or("")) + "' may not drive this server"};
    // A browser that sends no Origin still says where the request came from.
    const auto site = header.find("Sec-Fetch-Site");
    if (site != header.end() && !fetchSiteAllowed(view(site->value())))
      return Refusal{403, "refused: a request from another site ('" + shown(view(site->value())) +
                              "') may not drive this server"};
  }

  const auto coding = header.find(http::field::transfer_encoding);
  if (coding != header.end() && (header.count(http::field::transfer_encoding) > 1 || lower(view(coding->value())) != "chunked"))
    return Refusal{400, "Transfer-Encoding takes chunked only, got '" + shown(view(coding->value())) + "'"};
  return std::nullopt;
}

}  // namespace vantlesim::serve
