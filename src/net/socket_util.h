// Small pieces of the BSD socket interface the network families share.
#pragma once
#include <netinet/in.h>

#include <string>

namespace raku {

// The IPv4 addresses of a host (a name or a dotted address), first first;
// empty when it cannot be resolved. `host` is UTF-8.
bool ResolveIpv4(const std::string& host, sockaddr_in& out);
// Dotted decimal text of an address.
std::string Ipv4Text(const sockaddr_in& address);
// The host name of an address (the dotted address when it has none).
std::string HostNameOf(const sockaddr_in& address);
// O_NONBLOCK and FD_CLOEXEC on a descriptor.
bool MakeNonBlocking(int fd);

}  // namespace raku
