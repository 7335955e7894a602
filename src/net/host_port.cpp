/*
 * Splits a host setting into a host and a port, and builds libcurl URLs from the result. A leading
 * '[' marks a bracketed IPv6 address. One colon splits host from port, and two or more colons mean
 * a bare IPv6 address.
 */
#include "net/host_port.h"

#include <cctype>

#include "base/encoding.h"

namespace raku {

namespace {

bool ParsePort(std::string_view digits, int& port) {
  // A limit of five digits keeps the sum within int. "0" and "70000" are then refused by the range
  // check.
  if (digits.empty() || digits.size() > 5) return false;
  int value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return false;
  port = value;
  return true;
}

}  // namespace

HostPort SplitHostPort(std::string_view text, int defaultPort) {
  HostPort out;
  out.port = defaultPort;
  if (!text.empty() && text[0] == '[') {
    std::size_t close = text.find(']');
    // With no closing bracket, ok stays false.
    if (close == std::string_view::npos) return out;
    out.host = std::string(text.substr(1, close - 1));
    std::string_view rest = text.substr(close + 1);
    if (rest.empty()) {
      out.ok = true;
    } else if (rest[0] == ':') {
      // Text after ']' that does not start with ':' leaves ok false, as in "[::1]x".
      out.ok = ParsePort(rest.substr(1), out.port);
    }
    return out;
  }
  std::size_t colon = text.find(':');
  // "::1" has more than one colon, so it is taken whole as a host with the default port.
  if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
    out.host = std::string(text);
    out.ok = true;
    return out;
  }
  out.host = std::string(text.substr(0, colon));
  out.ok = ParsePort(text.substr(colon + 1), out.port);
  return out;
}

std::string ServerUrl(const char* scheme, const HostPort& where) {
  std::string host = SjisToUtf8(where.host);
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return std::string(scheme) + "://" + host + ":" + std::to_string(where.port);
}

}  // namespace raku
