// "host:port" as FTPホスト and メールホスト accept it.
#pragma once
#include <string>
#include <string_view>

namespace raku {

struct HostPort {
  std::string host;  // brackets of an IPv6 address removed
  int port = 0;
  bool ok = false;  // false: a port that is no port
};

// "host", "host:port", "[v6 address]" or "[v6 address]:port"; a bare host
// (or a bare IPv6 address with more than one colon) takes `defaultPort`.
HostPort SplitHostPort(std::string_view text, int defaultPort);

// "scheme://host:port" for libcurl: the host in UTF-8, an IPv6 address in
// brackets.
std::string ServerUrl(const char* scheme, const HostPort& where);

}  // namespace raku
