#pragma once
// Small descriptor helpers shared by the socket and ICMP code of this folder.

namespace platform::net {

// Makes the process ignore SIGPIPE (once): a write to a closed connection fails with an
// error instead of ending the program, as Windows programs expect.
void IgnoreSigpipe();

bool SetNonBlocking(int fd, bool on);
bool IsNonBlocking(int fd);

}  // namespace platform::net
