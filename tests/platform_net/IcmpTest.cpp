#include "platform/net/Icmp.h"

#include <gtest/gtest.h>

namespace {

// Loopback always answers, so a missing reply can only mean that this process may not
// send echoes; that must show as a failure, never as a zero delay.
TEST(IcmpTest, LoopbackEchoOrAClearRefusal) {
    platform::PingStatus status = platform::PingStatus::Failed;
    std::optional<DWORD> rtt = platform::PingHost("127.0.0.1", 1000, &status);
    if (rtt) {
        EXPECT_EQ(status, platform::PingStatus::Ok);
        EXPECT_LT(*rtt, 1000u);
        // Consecutive echoes are matched to their own requests.
        EXPECT_TRUE(platform::PingHost("localhost", 1000).has_value());
    } else {
        EXPECT_EQ(status, platform::PingStatus::NotPermitted) << platform::PingStatusText(status);
    }
}

TEST(IcmpTest, UnresolvableNameIsReported) {
    platform::PingStatus status = platform::PingStatus::Ok;
    EXPECT_FALSE(platform::PingHost("no-such-host.invalid", 200, &status).has_value());
    EXPECT_EQ(status, platform::PingStatus::HostNotFound);
    EXPECT_FALSE(platform::PingHost(nullptr, 200, &status).has_value());
    EXPECT_EQ(status, platform::PingStatus::HostNotFound);
}

}  // namespace
