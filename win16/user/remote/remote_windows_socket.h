// Socket helpers both copies share: the address, the peer check, whole reads and writes.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <string>

namespace win16::user {

// False when the path does not fit a Unix socket address.
bool MakeSocketAddress(const std::string& path, sockaddr_un& address);

// Only a process of our own user may talk to us, in either direction (SO_PEERCRED).
bool PeerIsSameUser(int fd);

// Timeouts for a blocking socket's sends and receives (and its connect), in milliseconds.
void SetSocketTimeouts(int fd, int ms);

// All `size` bytes or false (closed, timed out, failed).
bool SendAll(int fd, const void* data, size_t size);
bool ReceiveAll(int fd, void* data, size_t size);

}  // namespace win16::user
