// The tick list of the history-minute dialog at slot level: the request body, the first reply
// showing the last page, following new ticks, paging past what arrived, the buffer growth,
// locating a time, replies that must be dropped, and the rows it draws.
#include "SpotFixture.h"

#include "src/spotintraday/GjsTickWire.h"
#include "src/spotintraday/HisBarModuleGjs.h"

#include "src/datalink/CommData.h"
#include "src/datalink/GJSDataSocket.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace spottest;

namespace {

constexpr int32_t kDay = 20261203;

// Ticks i of a day: every 20 seconds from 09:00:00, price 80 + i / 100.
int32_t TimeOf(int i) {
    const int seconds = 9 * 3600 + i * 20;
    return seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60;
}

std::string TickBody(int32_t stock, int16_t total, int16_t first, int16_t n, int extraCount = 0) {
    quotesim::BodyWriter w(quotesim::ByteOrder::Big);
    w.I32(stock).I32(kDay).F32(80.5f).U16(static_cast<uint16_t>(total)).U16(static_cast<uint16_t>(first));
    w.U16(static_cast<uint16_t>(n + extraCount));
    std::string body = w.Take();
    for (int i = first; i < first + n; ++i) {
        quotesim::BodyWriter le(quotesim::ByteOrder::Little);
        le.I32(TimeOf(i)).F32(80.0f + static_cast<float>(i) / 100).U32(0xAAAAAAAA).U32(0x55555555);
        body += le.Take();
    }
    return body;
}

class TickListTest : public SpotFixture {
protected:
    void SetUp() override {
        SpotFixture::SetUp();
        Open(false);
        list = std::make_unique<CHisBarModuleGjs>();
        list->m_pOwner = view;
        list->Size(CRect(0, 0, 208, 300));
        list->SetStockID(kContract);
        rows = list->m_nRowsPerPage;
        ASSERT_GT(rows, 3);
    }
    void TearDown() override {
        list.reset();
        SpotFixture::TearDown();
    }
    std::vector<std::string> TickRequests(size_t count) {
        PumpUntil(
            [&] {
                size_t n = 0;
                for (const auto& f : metals.Received())
                    if (f.frame.head.type == spotintraday::kGjsTickType) ++n;
                return n >= count;
            },
            3000);
        std::vector<std::string> out;
        for (const auto& f : metals.Received())
            if (f.frame.head.type == spotintraday::kGjsTickType) out.push_back(f.frame.body);
        return out;
    }
    static int16_t Wanted(const std::string& body) {
        return static_cast<int16_t>((static_cast<unsigned char>(body[8]) << 8) |
                                    static_cast<unsigned char>(body[9]));
    }
    void Answer(const std::string& body, int flag = 1) {
        CCommData* slot = view->m_GJSDataSocket.GetCommDataByID(static_cast<DWORD>(list->m_nRequestID));
        ASSERT_NE(slot, nullptr);
        const std::string frame = InSlot(body);
        slot->ProcRecv(frame.data(), static_cast<LONG>(frame.size()));
        list->ProcData(flag);
    }
    // Asks for the day and answers with its latest page of `total` ticks.
    void OpenDay(int16_t total) {
        list->ChangeHisDate(kDay);
        ASSERT_EQ(TickRequests(1).size(), 1u);
        Answer(TickBody(kContract, total, static_cast<int16_t>(total - rows), rows));
    }

    std::unique_ptr<CHisBarModuleGjs> list;
    short rows = 0;
};

TEST_F(TickListTest, TheFirstReplyShowsTheDaysLastPage) {
    list->ChangeHisDate(kDay);
    const auto sent = TickRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), spotintraday::kGjsTickRequestSize);
    EXPECT_EQ(sent[0].substr(0, 8), std::string("\x00\x33\xE1\x41\x01\x35\x29\x53", 8));
    EXPECT_EQ(Wanted(sent[0]), rows);

    Answer(TickBody(kContract, 100, static_cast<int16_t>(100 - rows), rows));
    EXPECT_EQ(list->m_nTotal, 100);
    EXPECT_EQ(list->m_nFirstShown, 100 - rows);
    EXPECT_EQ(list->m_nEndShown, 100);
    EXPECT_EQ(list->m_nFirstLoaded, 100 - rows);
    EXPECT_EQ(list->m_nEndLoaded, 100);
    EXPECT_EQ(list->m_nCapacity, 150);
    EXPECT_FLOAT_EQ(list->m_fBase, 80.5f);
    // Records are taken little-endian as they came.
    EXPECT_EQ(list->m_Ticks[99].time, TimeOf(99));
    EXPECT_FLOAT_EQ(list->m_Ticks[99].price, 80.99f);
}

TEST_F(TickListTest, NewTicksAreFollowedOnlyWhileTheNewestIsOnScreen) {
    OpenDay(100);
    Answer(TickBody(kContract, 103, 100, 3));
    EXPECT_EQ(list->m_nEndShown, 103) << "the list follows";
    EXPECT_EQ(list->m_nFirstShown, 103 - rows);
    EXPECT_EQ(list->m_nEndLoaded, 103);

    list->KeyDown(VK_HOME);
    EXPECT_EQ(list->m_nFirstShown, 0);
    Answer(TickBody(kContract, 110, 103, 7));
    EXPECT_EQ(list->m_nFirstShown, 0) << "the list stays where the user put it";
    EXPECT_EQ(list->m_nTotal, 110);
}

TEST_F(TickListTest, PagingPastTheLoadedTicksAsksForMore) {
    OpenDay(100);
    EXPECT_EQ(list->KeyDown(VK_PRIOR), 1);
    EXPECT_EQ(list->m_nFirstShown, 100 - 2 * rows);
    const auto sent = TickRequests(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Wanted(sent[1]), 2 * rows);
    Answer(TickBody(kContract, 100, static_cast<int16_t>(100 - 2 * rows), static_cast<int16_t>(2 * rows)));
    EXPECT_EQ(list->m_nFirstLoaded, 100 - 2 * rows);

    // Paging back down over loaded ticks asks for nothing.
    list->KeyDown(VK_NEXT);
    EXPECT_EQ(list->m_nFirstShown, 100 - rows);
    EXPECT_EQ(list->m_nWanted, 2 * rows);
    list->KeyDown(VK_NEXT);
    EXPECT_EQ(list->m_nFirstShown, 100 - rows) << "not past the last page";
    EXPECT_EQ(TickRequests(3).size(), 2u);
}

TEST_F(TickListTest, LocatingATimeShowsItsFirstTickAndPagesUpWhenOlder) {
    OpenDay(300);
    list->LocateTicks(905);  // long before the loaded ticks
    EXPECT_EQ(list->m_lLocateTime, 90500) << "pending until older ticks arrive";
    const auto sent = TickRequests(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_GT(Wanted(sent[1]), rows);
    Answer(TickBody(kContract, 300, 0, 300));
    EXPECT_EQ(list->m_lLocateTime, 0);
    EXPECT_EQ(list->m_nFirstShown, 15) << "09:05:00";

    struct Case {
        LONG hhmm;
        short first;
    };
    const Case cases[] = {
        {933, 99},                               // 09:33:00
        {900, 0},                                // the first tick
        {1035, static_cast<short>(300 - rows)},  // too near the end: the last page
        {2359, static_cast<short>(300 - rows)},  // after every tick: the last page
    };
    for (const Case& c : cases) {
        list->LocateTicks(c.hhmm);
        EXPECT_EQ(list->m_nFirstShown, c.first) << c.hhmm;
        EXPECT_EQ(list->m_lLocateTime, 0) << c.hhmm;
    }
}

TEST_F(TickListTest, MalformedAndForeignRepliesChangeNothing) {
    OpenDay(100);
    const short first = list->m_nFirstShown, capacity = list->m_nCapacity;
    const std::pair<const char*, std::string> bodies[] = {
        {"records beyond the body", TickBody(kContract, 120, 100, 2, 5)},
        {"a cut head", TickBody(kContract, 120, 100, 2).substr(0, 10)},
        {"another contract", TickBody(kContract + 1, 120, 100, 2)},
    };
    for (const auto& [name, body] : bodies) {
        SCOPED_TRACE(name);
        Answer(body);
        EXPECT_EQ(list->m_nTotal, 100);
        EXPECT_EQ(list->m_nFirstShown, first);
        EXPECT_EQ(list->m_nCapacity, capacity);
        EXPECT_EQ(list->m_nEndLoaded, 100);
    }
    Answer(TickBody(kContract, -1, 0, 0));
    EXPECT_EQ(list->m_nTotal, 100) << "a negative total ends the reply";
    Answer(TickBody(kContract, 101, -1, 0));
    EXPECT_EQ(list->m_nTotal, 101);
    EXPECT_EQ(list->m_nEndLoaded, 100) << "a negative first index stores nothing";
}

TEST_F(TickListTest, RowsShowTheFullTimeOncePerMinuteUnderADottedLine) {
    OpenDay(100);
    list->KeyDown(VK_HOME);
    Answer(TickBody(kContract, 100, 0, 100), 0);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 208, 300);
    CBitmap* old = dc.SelectObject(&bmp);
    auto rec = std::make_shared<platform::DcRecorder>();
    dc.SetRecorder(rec);
    list->Draw(&dc, 1);
    dc.SetRecorder(nullptr);
    dc.SelectObject(old);
    std::vector<std::string> times;
    for (const auto& t : rec->CallsOf(platform::DrawKind::Text))
        if (t.rect.left == 1) times.push_back(t.text);
    ASSERT_GE(times.size(), 4u);
    // Ticks every 20 seconds from 09:00:00: three to a minute.
    EXPECT_EQ(std::vector<std::string>(times.begin(), times.begin() + 4),
              (std::vector<std::string>{" 09:00:00", ":20", ":40", " 09:01:00"}));
    std::vector<int> dottedRows;
    for (const auto& p : rec->CallsOf(platform::DrawKind::Pixel))
        if (p.points[0].x == 1) dottedRows.push_back(p.points[0].y);
    const int h = list->m_nRowHeight;
    ASSERT_GE(dottedRows.size(), 2u);
    EXPECT_EQ(dottedRows[0], 1 + 3 * h) << "no line over the first loaded tick";
    EXPECT_EQ(dottedRows[1], 1 + 6 * h);
}

}  // namespace
