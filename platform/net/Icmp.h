#pragma once
// ICMP echo ("ping") for the server speed test.
//
// Linux lets ordinary users send echo requests through an ICMP datagram socket when their
// group is inside net.ipv4.ping_group_range; a process with CAP_NET_RAW may use a raw ICMP
// socket instead. PingHost tries the datagram socket first, then the raw one, and matches
// each reply to its request (type, identifier, sequence, length), so unrelated ICMP traffic
// never counts as an answer. When neither socket can be opened, or the send is refused with
// EPERM/EACCES, it fails with NotPermitted:
// the caller must treat that as "no measurement", never as a zero delay.

#include "platform/core/WinDef.h"

#include <optional>

namespace platform {

enum class PingStatus {
    Ok,            // a matching echo reply arrived; the round trip is in the result
    TimedOut,      // no matching reply within the time-out
    NotPermitted,  // this process may open neither an ICMP datagram nor a raw ICMP socket, or
                   // the system refused to send the echo (a packet filter)
    HostNotFound,  // the name does not resolve to an IPv4 address
    Failed,        // sending or waiting failed
};

// Sends one echo request to host (dotted IPv4 text or a host name) and waits at most
// timeoutMs for its reply. Returns the round trip in milliseconds (a reply within the same
// millisecond gives 0), or nothing; status (optional) says which.
std::optional<DWORD> PingHost(const char* host, DWORD timeoutMs, PingStatus* status = nullptr);

// A short English description of a status, for debug traces.
const char* PingStatusText(PingStatus status);

}  // namespace platform
