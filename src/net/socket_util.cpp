/*
 * Thin wrappers over getaddrinfo, inet_ntop, getnameinfo and fcntl that the network commands use
 * to resolve, print and configure IPv4 sockets.
 */
#include "net/socket_util.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

namespace raku {

bool ResolveIpv4(const std::string& host, sockaddr_in& out) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
  // Only the first result is kept. AF_INET makes its ai_addr a sockaddr_in, so copying sizeof out
  // bytes fits.
  std::memcpy(&out, list->ai_addr, sizeof out);
  freeaddrinfo(list);
  return true;
}

std::string Ipv4Text(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {0};
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return text;
}

std::string HostNameOf(const sockaddr_in& address) {
  char host[NI_MAXHOST] = {0};
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host, sizeof host, nullptr, 0, 0) != 0)
    return Ipv4Text(address);
  return host;
}

bool MakeNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  // The chain stops at the first failing fcntl, so false can still leave O_NONBLOCK set without
  // FD_CLOEXEC.
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace raku
