// The volume-by-price table: merging into descending order, paging and the page text, the
// index layout, empty levels, full against row repaints, the cache file, the precious-metals
// records with their 807 follow-up, bad replies; the view's keys, typed text, layout key and
// double clicks; pictures of both variants.
#include "PanelsFixture.h"

#include "src/quotepanels/BarPVModule.h"
#include "src/quotepanels/BarPVView.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Index.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"

#include "support/TestSupport.h"

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using namespace quotepanels;
using paneltest::AddStock;
using paneltest::Be;
using paneltest::BeF;
using paneltest::Canvas;
using paneltest::PageRecordingChildView;
using paneltest::RecordingPage;
using testsupport::U8;

constexpr LONG kVolumeByPriceTestShare = 600036;   // Shanghai A share
constexpr LONG kVolumeByPriceTestIndex = 1399001;  // Shenzhen index
// SetUp registers this contract with type 0, yet IsGjs() must hold for it, so the metals path in
// these tests does not rest on a stock type flag.
constexpr LONG kVolumeByPriceTestGold = 3000005;   // a precious-metals contract

// One row of the table as a test writes it. The ask volume is a part of the whole volume, and the
// painted percentage comes from the two: 250 of 1000 reads 25.00.
struct Level {
    float price, volume, ask;
};

// A 2011 reply body.
std::string Reply(LONG id, float preClose, float maxVolume, int total, int first,
                  const std::vector<Level>& levels, int count = -1) {
    // The head is 19 bytes: stock 4, previous close 4, largest volume 4, a zero byte, then total,
    // first and count at 2 bytes each. Twelve bytes follow for each level. Total is the size of
    // the whole table while count is what this body claims to carry, so a partial update sends a
    // total of 120 with a count of 1. A count below zero stands for the real number of levels, so
    // this helper cannot send a negative count.
    std::string s = Be(id, 4) + BeF(preClose) + BeF(maxVolume) + Be(0, 1) + Be(total, 2) + Be(first, 2) +
                    Be(count < 0 ? static_cast<int>(levels.size()) : count, 2);
    for (const Level& l : levels) s += BeF(l.price) + BeF(l.volume) + BeF(l.ask);
    return s;
}

// n levels from 20.00 down by one cent each.
std::vector<Level> Ladder(int n, int from = 0) {
    // Rung i has price 20.00 - 0.01 * i and volume 100 * (i + 1), so Ladder(1, 10) is the single
    // level 19.90 with volume 1100. The price comes from the same expression whatever the start
    // is, so a rung sent again has the identical float and merges into its old row, which is index
    // i of a complete ladder.
    std::vector<Level> out;
    for (int i = from; i < from + n; ++i)
        out.push_back(
            Level{20.0f - 0.01f * static_cast<float>(i), 100.0f * static_cast<float>(i + 1), 40.0f});
    return out;
}

// Writes the low bytes of the value, lowest first. The 64-bit parameter keeps the shifts defined
// up to a width of 8, and a negative value keeps its sign bits: -1 in 4 bytes is four times FF.
std::string Le(int64_t v, int width) {
    std::string s(static_cast<size_t>(width), '\0');
    for (int i = 0; i < width; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
// Copies the float as it lies in memory, so the result matches Le() on a little-endian host.
std::string VolumeByPriceTestLeF(float v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

// A precious-metals 2011 packet: the 20-byte header, then 3, the stock at 26, the count at 30
// and 24-byte records from 35 (price at 4, ask-side and whole volume in hundredths at 8, 12).
constexpr int kAsMany = INT32_MIN;
// The default count is INT32_MIN and not -1, because -1 is itself a bad count that a test sends.
std::string GjsLevels(LONG id, const std::vector<Level>& levels, int count = kAsMany) {
    // The pieces give the offsets: 20 + 2 + 4 puts the stock at 26, the count follows at 30, and
    // the closing zero byte moves the first record to 35.
    std::string s = std::string(20, '\0') + Le(3, 2) + Le(0, 4) + Le(id, 4) +
                    Le(count == kAsMany ? static_cast<int>(levels.size()) : count, 4) + std::string(1, '\0');
    // The ask volume goes before the whole volume here, the reverse of the order in Level and in
    // Reply(). Both are multiplied by 100 because the reader is expected to divide them again.
    for (const Level& l : levels)
        s += Le(0, 4) + VolumeByPriceTestLeF(l.price) + VolumeByPriceTestLeF(l.ask * 100) +
             VolumeByPriceTestLeF(l.volume * 100) + Le(0, 8);
    return s;
}

// A 2004/807 packet: a 44-byte head with the sequence at 26, then one 156-byte quote record.
std::string GjsQuote(LONG id, int16_t sequence, float last, float lastVolume, float totalVolume) {
    // Bytes not set below stay zero. Within the quote record the last volume is at 40, the last
    // price at 68 and the total volume at 72; the follow-up test expects them as a level's ask
    // volume, price and whole volume.
    std::string s(44 + 156, '\0');
    std::memcpy(s.data() + 26, &sequence, 2);
    // The copy fixes the field at four bytes whatever the width of LONG is.
    const int32_t id32 = id;
    std::memcpy(s.data() + 44, &id32, 4);
    std::memcpy(s.data() + 44 + 40, &lastVolume, 4);
    std::memcpy(s.data() + 44 + 68, &last, 4);
    std::memcpy(s.data() + 44 + 72, &totalVolume, 4);
    return s;
}

// Lists the prices in table order, so one comparison checks both the content and the descending
// order. Exact float equality works because the prices are carried through bit for bit, without
// arithmetic.
std::vector<float> Prices(const CBarPVModule& m) {
    std::vector<float> out;
    for (const PriceLevel& l : m.m_Levels) out.push_back(l.price);
    return out;
}

class VolumeByPriceTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        AddStock(kVolumeByPriceTestShare, "招商银行", STOCK_SH_A, 10.0f);
        AddStock(kVolumeByPriceTestIndex, "深证成指", STOCK_SZ_INDEX, 10.0f);
        AddStock(kVolumeByPriceTestGold, "黄金延期", 0, 400.0f);
        // The trade date is fixed because it becomes the first four bytes of the cache file, which
        // one test compares byte by byte.
        g_MyCurTradeDate = 20261214;
    }
    // Returns the reader's own verdict, so callers can assert both that a reply was taken and that
    // a bad one was refused.
    static bool Read(CBarPVModule& m, const std::string& body) {
        return m.ReadReply(body.data(), body.size(), 1);
    }
    // A module of one block of `rows` rows (the compact variant's layout).
    void MakeCompact(CBarPVModule& m, LONG id, int rows) {
        // A row takes h() + 1 pixels and the compact variant has no title or heads, so this height
        // gives exactly the wanted number of rows per page. The paging tests assert that before
        // relying on it.
        m.m_nShowIn = 1;
        m.SetStockID(id);
        m.Size(CRect(0, 0, 300, rows * (h() + 1)));
    }
};

TEST_F(VolumeByPriceTest, LevelsAreKeptHighestFirstAndARepeatedPriceReplacesItsVolumes) {
    CBarPVModule m;
    MakeCompact(m, kVolumeByPriceTestShare, 10);
    ASSERT_TRUE(Read(m, Reply(kVolumeByPriceTestShare, 10.0f, 900, 3, 0,
                              {{10.02f, 100, 10}, {10.05f, 200, 20}, {10.03f, 300, 30}})));
    EXPECT_EQ(Prices(m), (std::vector<float>{10.05f, 10.03f, 10.02f}));
    // The body says total 3 but brings one level. Its price is already held, so the merge must
    // find that row by price and overwrite both volumes.
    ASSERT_TRUE(Read(m, Reply(kVolumeByPriceTestShare, 10.0f, 900, 3, 1, {{10.03f, 700, 70}})));
    ASSERT_EQ(m.m_Levels.size(), 3u) << "replaced, not added";
    EXPECT_FLOAT_EQ(m.m_Levels[1].volume, 700);
    EXPECT_FLOAT_EQ(m.m_Levels[1].askVolume, 70);

    // Inserting between levels is an insertion; a price below all of them goes to the end and
    // counts as an update of that row.
    int index = -1;
    // The return value tells an insertion that moves later rows (true) from a change confined to
    // one row (false), and index receives the row. With 10.05, 10.03, 10.02 held, 10.04 lands at 1
    // and shifts two rows; 9.99 is then appended at 4 and shifts none.
    EXPECT_TRUE(m.MergeLevel(10.04f, 1, 0, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(m.MergeLevel(9.99f, 1, 0, index));
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(m.MergeLevel(10.05f, 5, 0, index));
    EXPECT_EQ(index, 0);
    EXPECT_FLOAT_EQ(m.m_fPreClose, 10.0f);
    EXPECT_FLOAT_EQ(g_MyGetStock(kVolumeByPriceTestShare)->m_fValue[0], 10.0f)
        << "the previous close goes to the stock";
}

// Each case starts on the first page of a fresh module with 50 rows per page. With 120 levels the
// last page starts at 100; with exactly 100 it starts at 50, so a full last page is not followed
// by an empty one. Keys past either end leave the page where it is and still return 1.
TEST_F(VolumeByPriceTest, PagingKeysAndThePageText) {
    const struct {
        int levels;
        std::vector<UINT> keys;
        int first;
        const char8_t* page;
    } cases[] = {
        {120, {VK_END}, 100, u8"第3页/共3页"},
        {100, {VK_END}, 50, u8"第2页/共2页"},
        {120, {VK_NEXT, VK_NEXT, VK_NEXT}, 100, u8"第3页/共3页"},
        {120, {VK_DOWN}, 50, u8"第2页/共3页"},
        {120, {VK_END, VK_PRIOR}, 50, u8"第2页/共3页"},
        {120, {VK_END, VK_UP, VK_UP, VK_UP}, 0, u8"第1页/共3页"},
        {120, {VK_END, VK_HOME}, 0, u8"第1页/共3页"},
        {30, {VK_NEXT}, 0, u8"第1页/共1页"},
    };
    for (const auto& c : cases) {
        CBarPVModule m;
        MakeCompact(m, kVolumeByPriceTestShare, 50);
        ASSERT_EQ(m.m_nPerPage, 50);
        ASSERT_TRUE(Read(m, Reply(kVolumeByPriceTestShare, 10.0f, 20000, c.levels, 0, Ladder(c.levels))));
        for (UINT key : c.keys) EXPECT_EQ(m.KeyDown(key), 1);
        EXPECT_EQ(m.m_nFirst, c.first) << c.levels << " levels, " << c.keys.size() << " keys";
        // The end is the first row plus a whole page, not cut to the levels held: with 30 levels
        // it is 50, and on the last page of 120 it is 150. Code that indexes the levels has to
        // bound it itself.
        EXPECT_EQ(m.m_nEnd, c.first + 50);
        // The page text is the stand-alone table's.
        m.m_nShowIn = 0;
        Canvas canvas(300, 60 * (h() + 1) + 40);
        m.Draw(&canvas.dc, 1);
        EXPECT_NE(canvas.FindText(U8(c.page)), nullptr) << U8(c.page);
        // The lowest rung of a ladder of n levels has volume 100 * n, which a share shows in hands
        // as n. Finding the text 120 therefore means that the last of 120 levels was painted.
        const bool lastShown = canvas.FindText(std::to_string(c.levels)) != nullptr;
        EXPECT_EQ(lastShown, c.first + 50 >= c.levels) << "the lowest level is on the last page only";
    }
    CBarPVModule empty;
    MakeCompact(empty, kVolumeByPriceTestShare, 50);
    EXPECT_EQ(empty.KeyDown(VK_END), 1) << "taken without levels";
    EXPECT_EQ(empty.KeyDown('A'), 0);
    // The wheel and the menu commands page too.
    CBarPVModule m;
    MakeCompact(m, kVolumeByPriceTestShare, 50);
    ASSERT_TRUE(Read(m, Reply(kVolumeByPriceTestShare, 10.0f, 20000, 120, 0, Ladder(120))));
    // A negative wheel step pages forward and a positive one back, the same direction as Page Down
    // and Page Up.
    m.MouseWheel(-120);
    EXPECT_EQ(m.m_nFirst, 50);
    m.MouseWheel(120);
    EXPECT_EQ(m.m_nFirst, 0);
    // Command 34003 goes to the last page, here row 100 of 120 levels, and 34002 to the first. A
    // command the module does not take returns 0.
    EXPECT_EQ(m.OnCmdMsg(34003), 1);
    EXPECT_EQ(m.m_nFirst, 100);
    EXPECT_EQ(m.OnCmdMsg(34002), 1);
    EXPECT_EQ(m.m_nFirst, 0);
    EXPECT_EQ(m.OnCmdMsg(34004), 0);
}

// The share and the index get the same two levels, so the differences in the drawing come from the
// kind of stock alone. The second level has volume 0, where a percentage of the volume would
// divide by zero; the share must show 0.00 there.
TEST_F(VolumeByPriceTest, AnIndexHasThreeSubColumnsAndAnEmptyLevelNoBar) {
    const struct {
        LONG id;
        bool askShare;
    } cases[] = {{kVolumeByPriceTestShare, true}, {kVolumeByPriceTestIndex, false}};
    for (const auto& c : cases) {
        CBarPVModule m;
        m.SetStockID(c.id);
        m.Size(CRect(0, 0, 800, 300));
        ASSERT_TRUE(Read(m, Reply(c.id, 10.0f, 1000, 2, 0, {{10.10f, 1000, 250}, {10.00f, 0, 0}})));
        Canvas canvas(800, 300);
        m.Draw(&canvas.dc, 1);
        EXPECT_EQ(m.m_nSubColumns, c.askShare ? 4 : 3) << c.id;
        EXPECT_EQ(canvas.FindText(U8(u8"竞买%")) != nullptr, c.askShare) << c.id;
        EXPECT_EQ(canvas.FindText("25.00") != nullptr, c.askShare) << c.id;
        EXPECT_EQ(canvas.FindText("0.00") != nullptr, c.askShare) << "volume 0: the column's own 0.00";
        // One bar, the full-width one of the largest level, in the rising colour.
        const auto bars = canvas.Calls(platform::DrawKind::Rectangle);
        ASSERT_EQ(bars.size(), 1u) << c.id;
        // The width is split into four blocks and each block into its sub-columns. For the share
        // that is 800 / 4 / 4 = 50 and a full bar of 48 pixels; for the index 800 / 4 / 3 = 66 and
        // 64 pixels. The level of volume 1000 equals the reply's largest volume, so its bar fills
        // the cell.
        const int cell = 800 / 4 / m.m_nSubColumns;
        EXPECT_EQ(bars[0].rect.right - bars[0].rect.left, cell - 2) << c.id;
    }
}

TEST_F(VolumeByPriceTest, TheVolumeColumnsUnitsAndTheCompactBorders) {
    // The divisor depends on the stock: 12345 shares are 123 hands with the rest dropped from
    // view, in tens they are 1234.5 and read 1235, and the other bond is shown undivided. A
    // negative volume is drawn as a dash.
    const struct {
        LONG id;
        DWORD type;
        float volume;
        const char* text;
    } cases[] = {
        {600036, STOCK_SH_A, 12345, "123"},       // hands
        {1100001, STOCK_SZ_BOND, 12345, "1235"},  // tens of a bond
        {10001, STOCK_SH_BOND, 12345, "12345"},   // already in hands
        {2000005, 0, 12345, "12K"},               // Hong Kong shares
        {600036, STOCK_SH_A, -1, "-"},
    };
    for (const auto& c : cases) {
        // The share is already in the table from SetUp and occurs twice in the cases, so a stock
        // is added just when it is missing. The type in the case has no effect for one that is
        // already there.
        if (!g_MyGetStock(c.id)) AddStock(c.id, "测试", c.type, 10.0f);
        CBarPVModule m;
        MakeCompact(m, c.id, 10);
        ASSERT_TRUE(Read(m, Reply(c.id, 10.0f, 20000, 1, 0, {{10.0f, c.volume, 0}})));
        Canvas canvas(300, 10 * (h() + 1));
        m.Draw(&canvas.dc, 1);
        EXPECT_NE(canvas.FindText(c.text), nullptr) << c.id << " " << c.volume;
    }

    // The compact variant draws the edges its view enables, and no title or heads.
    const struct {
        int left, top, right, bottom;
        size_t lines;
    } borders[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {1, 1, 1, 1, 4}};
    // The view is not created as a window here. It only passes the flags to its module, which is
    // sized and drawn directly, and each enabled edge must add one line to an otherwise line-free
    // drawing.
    for (const auto& b : borders) {
        CBarPVView v;
        v.set_show_in_flag(1);
        v.SetBorderLineEnable(b.left, b.top, b.right, b.bottom);
        CBarPVModule& m = *v.Module();
        m.SetStockID(kVolumeByPriceTestShare);
        m.Size(CRect(0, 0, 300, 10 * (h() + 1)));
        ASSERT_TRUE(Read(m, Reply(kVolumeByPriceTestShare, 10.0f, 20000, 1, 0, {{10.0f, 500, 0}})));
        Canvas canvas(300, 10 * (h() + 1));
        m.Draw(&canvas.dc, 1);
        EXPECT_EQ(canvas.Calls(platform::DrawKind::Line).size(), b.lines)
            << b.left << b.top << b.right << b.bottom;
        EXPECT_EQ(canvas.FindText(U8(u8"价格")), nullptr);
    }
}

TEST_F(VolumeByPriceTest, AChangedTotalRepaintsEverythingAndAnUpdatedRowOnlyItself) {
    CBarPVModule m;
    MakeCompact(m, kVolumeByPriceTestShare, 50);
    ASSERT_TRUE(Read(m, Reply(kVolumeByPriceTestShare, 10.0f, 20000, 120, 0, Ladder(120))));
    EXPECT_EQ(m.m_nFullRepaints, 1);
    // The cases build on each other: one module takes the bodies in order and the counters are
    // running totals, so a case moved or inserted changes the expected numbers of those after it.
    const struct {
        const char* what;
        std::string body;
        int full, rows;
        // The rows of the latest partial repaint. The list stays as it was when a reply touches
        // nothing on the page, hence {10} again in the second case, and a full repaint empties it.
        std::vector<int> painted;
    } cases[] = {
        {"a level on the page updated",
         Reply(kVolumeByPriceTestShare, 10.0f, 20000, 120, 10, Ladder(1, 10)),
         1,
         1,
         {10}},
        {"a level on another page updated",
         Reply(kVolumeByPriceTestShare, 10.0f, 20000, 120, 80, Ladder(1, 80)),
         1,
         1,
         {10}},
        {"the total changed, the level on another page",
         Reply(kVolumeByPriceTestShare, 10.0f, 20000, 121, 80, Ladder(1, 80)),
         2,
         1,
         {}},
        {"the largest volume changed",
         Reply(kVolumeByPriceTestShare, 10.0f, 30000, 121, 80, Ladder(1, 80)),
         3,
         1,
         {}},
        {"a new level above the page end",
         Reply(kVolumeByPriceTestShare, 10.0f, 30000, 121, 0, {{19.995f, 1, 0}}),
         4,
         1,
         {}},
    };
    // The page shows rows 0 to 49, so an update of row 80 paints nothing by itself. A full repaint
    // follows when the total changes (120 to 121), when the largest volume changes and so rescales
    // the bars (20000 to 30000), or when an insertion shifts visible rows: 19.995 goes between
    // 20.00 and 19.99 at row 1 while total and largest volume stay the same.
    for (const auto& c : cases) {
        ASSERT_TRUE(Read(m, c.body)) << c.what;
        EXPECT_EQ(m.m_nFullRepaints, c.full) << c.what;
        EXPECT_EQ(m.m_nRowRepaints, c.rows) << c.what;
        EXPECT_EQ(m.m_PaintedRows, c.painted) << c.what;
    }
}

TEST_F(VolumeByPriceTest, EveryReplyRewritesTheCacheFile) {
    CBarPVModule m;
    MakeCompact(m, kVolumeByPriceTestShare, 10);
    ASSERT_TRUE(
        Read(m, Reply(kVolumeByPriceTestShare, 10.0f, 900, 2, 0, {{10.02f, 100, 10}, {10.05f, 200, 20}})));
    const std::string path = platform::ToNativePath(
        static_cast<const char*>(g_MyGetStock(kVolumeByPriceTestShare)->GetPVBarFilePath()));
    // Opens the file anew on each call, so the second check sees what the later reply wrote.
    auto bytes = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The file holds the date in 4 bytes, the number of levels in 2, then price, volume and ask
    // volume as 4-byte floats, highest price first and volumes unscaled. It is little-endian,
    // unlike the reply body.
    std::string expected = Le(20261214, 4) + Le(2, 2);
    for (const Level& l : {Level{10.05f, 200, 20}, Level{10.02f, 100, 10}})
        expected +=
            VolumeByPriceTestLeF(l.price) + VolumeByPriceTestLeF(l.volume) + VolumeByPriceTestLeF(l.ask);
    EXPECT_EQ(bytes(), expected);
    // This reply carries one level, yet the file must grow to all three, 6 + 3 * 12 = 42 bytes:
    // what is written is the merged table and not the received part.
    ASSERT_TRUE(Read(m, Reply(kVolumeByPriceTestShare, 10.0f, 900, 3, 2, {{10.00f, 5, 1}})));
    EXPECT_EQ(bytes().size(), 6u + 3 * 12) << "replaced whole";
}

TEST_F(VolumeByPriceTest, BadRepliesChangeNothing) {
    CBarPVModule m;
    MakeCompact(m, kVolumeByPriceTestShare, 10);
    ASSERT_TRUE(Read(m, Reply(kVolumeByPriceTestShare, 10.0f, 900, 2, 0, Ladder(2))));
    // The bodies for the right stock carry a previous close of 9.0 against the stored 10.0, so a
    // reader that stored head fields before checking the rest would be caught. The body cut at 40
    // bytes holds the 19-byte head, one whole level and 9 bytes of the next, and even its complete
    // level must not be merged.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"another stock", Reply(kVolumeByPriceTestIndex, 9.0f, 900, 5, 0, Ladder(5))},
        {"negative total", Reply(kVolumeByPriceTestShare, 9.0f, 900, -1, 0, Ladder(1))},
        {"negative first", Reply(kVolumeByPriceTestShare, 9.0f, 900, 5, -2, Ladder(1))},
        {"levels cut short", Reply(kVolumeByPriceTestShare, 9.0f, 900, 5, 0, Ladder(5)).substr(0, 40)},
        {"count beyond the body", Reply(kVolumeByPriceTestShare, 9.0f, 900, 300, 0, Ladder(1), 300)},
        {"head cut short", Be(kVolumeByPriceTestShare, 4) + BeF(9.0f)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Read(m, c.body)) << c.what;
        EXPECT_EQ(m.m_Levels.size(), 2u) << c.what;
        EXPECT_EQ(m.m_nTotal, 2) << c.what;
        EXPECT_FLOAT_EQ(m.m_fPreClose, 10.0f) << c.what;
    }
}

TEST_F(VolumeByPriceTest, PreciousMetalsRecordsAndThe807FollowUp) {
    CBarPVModule m;
    MakeCompact(m, kVolumeByPriceTestGold, 10);
    ASSERT_TRUE(m.IsGjs());
    const std::string packet =
        GjsLevels(kVolumeByPriceTestGold, {{401.5f, 30, 10}, {0.0f, 99, 99}, {402.0f, 50, 5}});
    // The record with price 0 counts towards the total but gives no row, so the total is 3 with
    // two levels held. Its volume of 99 must not reach the largest volume either, which stays at
    // 50.
    ASSERT_TRUE(m.ReadGjsReply(packet.data(), packet.size(), 1));
    EXPECT_EQ(m.m_nTotal, 3) << "every record counts";
    EXPECT_EQ(Prices(m), (std::vector<float>{402.0f, 401.5f})) << "a zero price is not merged";
    EXPECT_FLOAT_EQ(m.m_Levels[0].volume, 50) << "hundredths";
    EXPECT_FLOAT_EQ(m.m_Levels[0].askVolume, 5);
    EXPECT_FLOAT_EQ(m.m_fMaxVolume, 50) << "the total changed: the largest merged volume from 0 up";

    // The quote that follows adds the last trade when its sequence is the quote table's.
    const int16_t seq = static_cast<int16_t>(magic_seq);
    // Each refused packet differs from the accepted one in a single point, and the accepted one
    // comes last because it raises the total to 4. The packet cut to 150 bytes still contains
    // every field GjsQuote() sets, the last of them ending at byte 120, so it is the incomplete
    // record that gets it refused.
    const struct {
        const char* what;
        std::string packet;
        bool taken;
    } quotes[] = {
        {"another sequence",
         GjsQuote(kVolumeByPriceTestGold, static_cast<int16_t>(seq + 1), 403.0f, 7 * 100, 9 * 100), false},
        {"no last price", GjsQuote(kVolumeByPriceTestGold, seq, 0.0f, 7 * 100, 9 * 100), false},
        {"another contract", GjsQuote(kVolumeByPriceTestGold + 1, seq, 403.0f, 7 * 100, 9 * 100), false},
        {"cut short", GjsQuote(kVolumeByPriceTestGold, seq, 403.0f, 7 * 100, 9 * 100).substr(0, 150), false},
        {"the sequence matches", GjsQuote(kVolumeByPriceTestGold, seq, 403.0f, 7 * 100, 9 * 100), true},
    };
    for (const auto& q : quotes) {
        EXPECT_EQ(m.ReadGjsQuote(q.packet.data(), q.packet.size(), 1), q.taken) << q.what;
        EXPECT_EQ(m.m_nTotal, q.taken ? 4 : 3) << q.what;
    }
    ASSERT_EQ(Prices(m), (std::vector<float>{403.0f, 402.0f, 401.5f}));
    // The quote's volumes are in hundredths like those of the records: 900 becomes the whole
    // volume 9 and 700 the ask volume 7.
    EXPECT_FLOAT_EQ(m.m_Levels[0].volume, 9);
    EXPECT_FLOAT_EQ(m.m_Levels[0].askVolume, 7);

    const struct {
        const char* what;
        // The packet of 30 bytes ends just before the count, and the count of 3 is sent with two
        // records. The total must stay at the 4 left by the accepted quote.
        std::string packet;
    } bad[] = {
        {"another contract", GjsLevels(kVolumeByPriceTestGold + 1, Ladder(2))},
        {"count beyond the body", GjsLevels(kVolumeByPriceTestGold, Ladder(2), 3)},
        {"negative count", GjsLevels(kVolumeByPriceTestGold, {}, -1)},
        {"head cut short", GjsLevels(kVolumeByPriceTestGold, Ladder(2)).substr(0, 30)},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(m.ReadGjsReply(b.packet.data(), b.packet.size(), 1)) << b.what;
        EXPECT_EQ(m.m_nTotal, 4) << b.what;
    }
}

TEST_F(VolumeByPriceTest, TheViewsDoubleClickDependsOnWhereItIsShown) {
    // With layout type 0 the stand-alone table opens the main quote page, while the compact one
    // activates another panel and then hands its stock to that page and requests data. The point
    // at x = 500 lies outside the 400-pixel view and does nothing, and layout type 2 ignores the
    // double click in both variants.
    const struct {
        int layoutType, showIn;
        CPoint point;
        std::vector<std::string> pages, page;
    } cases[] = {
        {0, 0, {10, 10}, {"RemovePanelView(0)", "ActivePanelView(3,1)"}, {}},
        {0, 1, {10, 10}, {"ActivePanelView(7,0)"}, {"SetStockID(600036)", "RequestData"}},
        {0, 1, {500, 10}, {}, {}},
        {2, 0, {10, 10}, {}, {}},
        {2, 1, {10, 10}, {}, {}},
    };
    for (const auto& c : cases) {
        shelltest::HostWnd pageHost;
        ASSERT_TRUE(pageHost.Make(RECT{0, 0, 400, 300}));
        auto* v = new CBarPVView;
        v->SetStockID(kVolumeByPriceTestShare);
        ASSERT_TRUE(v->Create(CRect(0, 0, 400, 300), &pageHost, 7));
        v->set_layout_view_type(c.layoutType);
        v->set_show_in_flag(c.showIn);
        {
            PageRecordingChildView pages;
            RecordingPage page;
            // The page stands in as the current view so that the calls made after the panel switch
            // are recorded too.
            pages.m_pCurView = &page;
            CChildView* const before = g_MyChildView;
            // The global child view is swapped just for the message and put back before the
            // expectations, so it does not outlive the local recorder it points to.
            g_MyChildView = &pages;
            v->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(c.point.x, c.point.y));
            g_MyChildView = before;
            EXPECT_EQ(pages.calls, c.pages) << c.layoutType << "/" << c.showIn << "/" << c.point.x;
            EXPECT_EQ(page.calls, c.page) << c.layoutType << "/" << c.showIn << "/" << c.point.x;
            // The page is declared after the recorder and so is destroyed first; clearing the
            // pointer keeps the recorder from holding a dead page during its own destruction.
            pages.m_pCurView = nullptr;
        }
        // The recorder is gone by now, so the modules' shared pointer goes back to the fixture's
        // child view before the window is destroyed.
        CModule::m_pChildView = view;
        v->DestroyWindow();
        delete v;
        pageHost.DestroyWindow();
    }
}

TEST_F(VolumeByPriceTest, TheViewsKeysTypedTextAndLayoutKey) {
    shelltest::HostWnd pageHost;
    ASSERT_TRUE(pageHost.Make(RECT{0, 0, 300, 50 * (h() + 1)}));
    auto* v = new CBarPVView;
    v->set_show_in_flag(1);
    v->SetStockID(kVolumeByPriceTestShare);
    ASSERT_TRUE(v->Create(CRect(0, 0, 300, 50 * (h() + 1)), &pageHost, 7));
    CBarPVModule& m = *v->Module();
    ASSERT_EQ(m.m_nPerPage, 50);
    ASSERT_TRUE(Read(m, Reply(kVolumeByPriceTestShare, 10.0f, 20000, 120, 0, Ladder(120))));
    // Sent as a window message, so this also covers the way from the view to its module's paging.
    // The last page of 120 levels starts at 100, and one wheel step back gives 50.
    v->SendMessage(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(m.m_nFirst, 100);
    v->MouseWheel(0, 120, CPoint(0, 0));
    EXPECT_EQ(m.m_nFirst, 50);

    // The shortcut must match as a whole: a missing zero, an extra digit or an empty text returns
    // 0.
    for (const char* text : {"02", "2", "002", "020", "01", ""})
        EXPECT_EQ(v->Input(text), std::string(text) == "02" ? 1 : 0) << text;

    const std::string file = std::string(g_MyExePath) + "layout_barpv.ws";
    v->layout_save(file.c_str(), "unit1");
    char value[16] = {};
    // The key stores the show-in flag, here 1, and not the value given to set_layout_view_type().
    GetPrivateProfileString("unit1", "BARPVVIEW_TYPE", "?", value, sizeof value, file.c_str());
    EXPECT_STREQ(value, "1");
    // The flag is changed first so that the load has something to restore. It is 1 again when the
    // second section is read, which shows that a missing key sets 0 and does not keep the current
    // value.
    v->set_show_in_flag(0);
    v->layout_load(file.c_str(), "unit1");
    EXPECT_EQ(v->get_show_in_flag(), 1);
    v->layout_load(file.c_str(), "unit2");
    EXPECT_EQ(v->get_show_in_flag(), 0) << "a section without the key";
    v->DestroyWindow();
    delete v;
    pageHost.DestroyWindow();
}

TEST_F(VolumeByPriceTest, PicturesOfBothVariants) {
    const struct {
        int showIn, width, height;
        const char* file;
    } cases[] = {{0, 760, 300, "volume_by_price.png"}, {1, 240, 300, "volume_by_price_compact.png"}};
    for (const auto& c : cases) {
        shelltest::HostWnd pageHost;
        ASSERT_TRUE(pageHost.Make(RECT{0, 0, c.width, c.height}));
        auto* v = new CBarPVView;
        v->set_show_in_flag(c.showIn);
        v->SetStockID(kVolumeByPriceTestShare);
        ASSERT_TRUE(v->Create(CRect(0, 0, c.width, c.height), &pageHost, 7));
        // Seventy prices from 10.35 down to 9.66 lie on both sides of the previous close of 10.00.
        // The remainders spread the volumes without randomness, so the picture is repeatable, and
        // the ask part runs from 0 to 6/8 of the volume.
        std::vector<Level> levels;
        for (int i = 0; i < 70; ++i) {
            const float volume = 100.0f * static_cast<float>(((i * 37) % 23 + 1) * ((i % 9) + 1));
            levels.push_back(Level{10.35f - 0.01f * static_cast<float>(i), volume,
                                   volume * static_cast<float>(i % 7) / 8});
        }
        // The reply has to state the largest volume that the bars are measured against, so it is
        // taken from the generated levels.
        float largest = 0;
        for (const Level& l : levels) largest = std::max(largest, l.volume);
        ASSERT_TRUE(Read(*v->Module(), Reply(kVolumeByPriceTestShare, 10.0f, largest, 70, 0, levels)));
        v->Invalidate();
        // Invalidate() only marks the window; the pending paint has to run before the picture is
        // saved. The test checks that the file could be written, not what it shows.
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(pageHost.m_hWnd, (testsupport::PictureFolder() / c.file).string()));
        v->DestroyWindow();
        delete v;
        pageHost.DestroyWindow();
    }
}

}  // namespace
