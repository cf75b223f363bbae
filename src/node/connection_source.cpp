#include "node/connection_source.h"

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace hgnode {

namespace {

constexpr int kActivatedDescriptor = 3;

bool IsConnectedSocket(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return false;
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

// An address text from the environment: digits, hex letters, '.' and ':' only.
std::optional<std::string> AddressText(const char* value) {
  if (value == nullptr || *value == '\0' || std::strlen(value) > INET6_ADDRSTRLEN) return std::nullopt;
  for (const char* c = value; *c != '\0'; ++c) {
    if (std::strchr("0123456789abcdefABCDEF.:", *c) == nullptr) return std::nullopt;
  }
  return std::string(value);
}

}  // namespace

std::optional<std::string> PeerAddress(int fd) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return std::nullopt;
  char text[INET6_ADDRSTRLEN] = {};
  if (peer.ss_family == AF_INET) {
    const auto& in4 = reinterpret_cast<const sockaddr_in&>(peer);
    if (::inet_ntop(AF_INET, &in4.sin_addr, text, sizeof text) == nullptr) return std::nullopt;
    return std::string(text);
  }
  if (peer.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(peer);
    if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) {
      if (::inet_ntop(AF_INET, &in6.sin6_addr.s6_addr[12], text, sizeof text) == nullptr) return std::nullopt;
    } else if (::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text) == nullptr) {
      return std::nullopt;
    }
    return std::string(text);
  }
  return std::nullopt;
}

void EndConnection(const Connection& connection) {
  constexpr std::chrono::milliseconds kLinger{2000};
  if (connection.socket) {
    ::shutdown(connection.out, SHUT_WR);
  } else {
    ::close(connection.out);
  }
  const auto deadline = std::chrono::steady_clock::now() + kLinger;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd wait{connection.in, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
    char dropped[4096];
    if (::read(connection.in, dropped, sizeof dropped) <= 0) break;
  }
}

Connection FindConnection() {
  Connection connection;
  const char* listenFds = std::getenv("LISTEN_FDS");
  if (listenFds != nullptr && std::string_view(listenFds) == "1" && IsConnectedSocket(kActivatedDescriptor)) {
    connection.in = connection.out = kActivatedDescriptor;
    connection.socket = true;
  } else {
    connection.socket = IsConnectedSocket(STDIN_FILENO);
    if (connection.socket) connection.out = STDIN_FILENO;
  }
  ::unsetenv("LISTEN_FDS");
  ::unsetenv("LISTEN_PID");
  ::unsetenv("LISTEN_FDNAMES");
  if (std::optional<std::string> address = PeerAddress(connection.in)) {
    connection.address = *address;
  } else if (std::optional<std::string> socat = AddressText(std::getenv("SOCAT_PEERADDR"))) {
    connection.address = *socat;
  } else {
    connection.address = "local";
  }
  return connection;
}

}  // namespace hgnode
