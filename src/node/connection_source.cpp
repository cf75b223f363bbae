/*
 * Settles which descriptors carry the call and what address to log for it, and at the end closes
 * the call gently. FindConnection reads the activation variables and then removes them, so it is
 * to be called once: a second call would fall back to standard input.
 */
#include "node/connection_source.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/host/connection_watch.h"
#include "platform/host/descriptor_transfers.h"
#include "platform/host/descriptor_waits.h"
#include "platform/host/descriptor_writes.h"
#include "platform/host/environment.h"
#include "platform/host/file_opening.h"

namespace hgnode {

namespace {

constexpr int kActivatedDescriptor = 3;

// An address text from the environment: digits, hex letters, '.' and ':' only.
std::optional<std::string> AddressText(const char* value) {
  if (value == nullptr || *value == '\0' || std::strlen(value) > platform::kAddressTextRoom) return std::nullopt;
  for (const char* c = value; *c != '\0'; ++c) {
    // The loop stops at the final NUL, which strchr would otherwise count as found.
    if (std::strchr("0123456789abcdefABCDEF.:", *c) == nullptr) return std::nullopt;
  }
  return std::string(value);
}

}  // namespace

std::optional<std::string> PeerAddress(int fd) { return platform::PeerAddressText(fd); }

void EndConnection(const Connection& connection) {
  constexpr std::chrono::milliseconds kLinger{2000};
  // A socket is one descriptor for both ways, so only its sending half is shut and reading can go
  // on.
  if (connection.socket) {
    platform::ShutDownSending(connection.out);
  } else {
    platform::host::CloseDescriptor(connection.out);
  }
  // Fixed once, so a caller who keeps sending cannot stretch the two seconds: after 1500 ms the
  // next wait is at most 500.
  const auto deadline = std::chrono::steady_clock::now() + kLinger;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    platform::DescriptorWait wait{connection.in, platform::kReadable};
    if (left.count() <= 0 || platform::WaitForDescriptor(wait, left) != platform::WaitEnd::kReady) break;
    char dropped[4096];
    if (!platform::ReadSome(connection.in, dropped).Moved()) break;
  }
}

Connection FindConnection() {
  Connection connection;
  const char* listenFds = std::getenv("LISTEN_FDS");
  if (listenFds != nullptr && std::string_view(listenFds) == "1" && platform::IsConnectedSocket(kActivatedDescriptor)) {
    connection.in = connection.out = kActivatedDescriptor;
    connection.socket = true;
  } else {
    connection.socket = platform::IsConnectedSocket(platform::kStandardInput);
    // Standard output may lead elsewhere, so a socket on standard input is used both ways;
    // otherwise the defaults 0 and 1 stand.
    if (connection.socket) connection.out = platform::kStandardInput;
  }
  // `listenFds` points into the environment and must not be read after this.
  for (const char* listening : {"LISTEN_FDS", "LISTEN_PID", "LISTEN_FDNAMES"}) {
    platform::RemoveFromProcessEnvironment(listening);
  }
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
