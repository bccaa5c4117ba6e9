#include "src/basekit/MiscUtil.h"

#include "platform/core/Path.h"
#include "platform/core/Spawn.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(MiscUtilTest, FloatCompareTable) {
    struct Case {
        float a;
        float b;
        int expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.0f, 1.000009f, 1}, {1.0f, 1.00001f, 0}, {1.000009f, 1.0f, 1},  {1.00001f, 1.0f, 0},
        {0.0f, 0.0f, 1},      {-2.5f, -2.5f, 1},   {0.0f, -0.000009f, 1}, {nan, nan, 0},
        {nan, 1.0f, 0},       {1.0f, nan, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(util::FloatCompare(c.a, c.b), c.expected);
    }
}

// A stand-in sound player that logs each play as "start <file>" and "end", and finishes a
// play only once the test opens its gate.
class AsyncPlaySoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::MakeTempDir("sound");
        log = dir / "plays.txt";
        gate = dir / "gate";
        const fs::path player = dir / "player.sh";
        testsupport::WriteBytes(player, "#!/bin/sh\nprintf 'start %s\\n' \"$1\" >> '" + log.string() +
                                            "'\nwhile [ ! -e '" + gate.string() +
                                            "' ]; do sleep 0.005; done\n" + "printf 'end\\n' >> '" +
                                            log.string() + "'\n");
        fs::permissions(player, fs::perms::owner_all);
        platform::SetSoundPlayerForTesting(player.string());
        const std::string wav(
            "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x40\x1F\0\0\x01\0\x08\0data\0\0\0\0",
            44);
        testsupport::WriteBytes(dir / "ding.wav", wav);
        testsupport::WriteBytes(dir / "bell.wav", wav);
    }
    void TearDown() override { platform::SetSoundPlayerForTesting(""); }

    std::string Windows(const char* name) const { return platform::FromNativePath((dir / name).string()); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(fs::exists(log) ? testsupport::ReadBytes(log) : std::string());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool WaitForLines(size_t n) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Lines().size() < n) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    fs::path dir, log, gate;
};

TEST_F(AsyncPlaySoundTest, PlaysCountTimesInARowOnItsOwnThread) {
    // Calls that play nothing: no name, count 0, a count that is negative as a signed number, a
    // file that is missing or not a sound.
    testsupport::WriteBytes(dir / "text.wav", "not a sound");
    util::AsyncPlaySound(nullptr, 3);
    util::AsyncPlaySound(Windows("ding.wav").c_str(), 0);
    util::AsyncPlaySound(Windows("ding.wav").c_str(), 0x80000000u);
    util::AsyncPlaySound(Windows("missing.wav").c_str(), 2);
    util::AsyncPlaySound(Windows("text.wav").c_str(), 2);

    // The call returns while the first play is still running; the caller's buffer may change.
    char name[512];
    std::snprintf(name, sizeof(name), "%s", Windows("ding.wav").c_str());
    util::AsyncPlaySound(name, 3);
    std::snprintf(name, sizeof(name), "%s", Windows("bell.wav").c_str());
    ASSERT_TRUE(WaitForLines(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The player gets the file's own path; the next play waits for this one.
    const std::string start = "start " + (dir / "ding.wav").string();
    EXPECT_EQ(Lines(), std::vector<std::string>{start});

    testsupport::WriteBytes(gate, "");
    ASSERT_TRUE(WaitForLines(6));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Lines(), (std::vector<std::string>{start, "end", start, "end", start, "end"}));
}

}  // namespace
