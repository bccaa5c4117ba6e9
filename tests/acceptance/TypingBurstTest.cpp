// A person who knows the codes types them fast: seventeen codes, each ended with Enter, a few
// milliseconds a key, among them the rankings 81 and 83 (whose pane comes up over the main window
// and takes the keyboard), the favourites 06 and the index charts 03 and 04. No entry is lost on
// the way: the program ends on the stock of the last code, on the main quote page.

#include "tests/acceptance/Harness.h"

#include "platform/core/CodePage.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace acceptance {

TEST_P(Acceptance, AFastBurstOfTypedCodesEndsOnTheLastCode) {
    ASSERT_TRUE(servers->Start());
    // Stocks of both exchanges the market has, the last one to end on.
    std::vector<std::string> shanghai, shenzhen;
    std::string lastName;
    for (const quotesim::SimStock& s : servers->market.Stocks()) {
        if (s.isIndex) continue;
        if (s.codeText[0] == '6' && shanghai.size() < 6) shanghai.push_back(s.codeText);
        if (s.codeText[0] != '6' && shenzhen.size() < 5) shenzhen.push_back(s.codeText);
    }
    ASSERT_EQ(shanghai.size(), 6u);
    ASSERT_EQ(shenzhen.size(), 5u);
    const std::vector<std::string> codes = {
        shanghai[0], shenzhen[0], "81",        shanghai[1], shenzhen[1], "83",
        shanghai[2], "06",        shenzhen[2], "03",        shanghai[3], "04",
        shenzhen[3], shanghai[4], shenzhen[4], "81",        shanghai[5],
    };
    ASSERT_EQ(codes.size(), 17u);
    const std::string last = codes.back();
    for (const quotesim::SimStock& s : servers->market.Stocks())
        if (s.codeText == last && !s.isIndex) lastName = platform::GbkToUtf8(s.name);

    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(TablePageShown(view));
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());

    // Every key as a person presses it, 5 ms after the one before, nothing waited for.
    const size_t mark = TraceMark();
    auto press = [&](const std::string& text, unsigned vk) {
        if (!IsGtk()) {
            const Answer a = text.empty() ? Command("key " + std::to_string(vk)) : Command("type " + text);
            EXPECT_TRUE(a.ok) << text << vk;
        } else if (text.empty()) {
            Key(vk);
        } else {
            Type(text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    for (const std::string& code : codes) {
        for (char c : code) press(std::string(1, c), 0);
        press("", keys::Enter);
    }

    // The main quote page of the last code: its intraday chart drawn after every other, the page
    // naming the stock.
    const std::string drawnLast = "intraday chart: " + last + " drawn";
    std::string trail;
    EXPECT_TRUE(WaitFor(
        [&] {
            if (!Idle()) return false;
            std::string latest;
            trail.clear();
            for (const std::string& line : Trace(mark)) {
                if (line.rfind("intraday chart: ", 0) != 0 && line.rfind("period chart: ", 0) != 0) continue;
                latest = line;
                trail += line + "\n";
            }
            return latest.rfind(drawnLast, 0) == 0;
        },
        60000))
        << "the codes typed: " <<
        [&] {
            std::string all;
            for (const std::string& code : codes) all += code + " ";
            return all;
        }()
        << "\nthe charts drawn after the burst:\n"
        << trail;
    const Window child = ChildView();
    EXPECT_TRUE(WaitFor([&] {
        const std::string drawn = DrawnJoined(child);
        return drawn.find(last) != std::string::npos && drawn.find(lastName) != std::string::npos;
    })) << last
        << " " << lastName << ": " << DrawnJoined(child).substr(0, 600);
    Png(frame, "after_burst");
}

}  // namespace acceptance
