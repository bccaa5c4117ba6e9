// The float-holder ratio chart: points and axis range from a database file, the stem per stock,
// files that cannot be read changing nothing, the download request and its completion, and
// what it draws (axis labels, points, dates, values); a picture.
#include "PanelsFixture.h"

#include "src/holderstats/BigStockOwnerRatioChart.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/stockdb/Stock.h"

#include "outside/recordstore/Recordstore.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using holderstats::LoadRatioPoints;

constexpr const char* kKey = "tqxwnfhz_jrkvsle";

// Writes a ratio database: (date, ratio) rows in the given order.
void WriteRatioDb(const CString& path, const std::vector<std::pair<int, double>>& rows,
                  const char* key = kKey, const char* table = "tenstockholderzpb") {
    DeleteFile(path);
    CRecordstoreDB db;
    ASSERT_TRUE(db.open(path, key));
    std::string create = std::string("create table ") + table + " (tsr_noticedate integer, tsr_zpb float)";
    db.execDML(create.c_str());
    std::string insert = std::string("insert into ") + table + " values (?, ?)";
    CRecordstoreStatement st = db.compileStatement(insert.c_str());
    for (const auto& [date, ratio] : rows) {
        st.bind(1, date);
        st.bind(2, ratio);
        st.execDML();
        st.reset();
    }
    st.finalize();
    db.close();
}

class RatioChartTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        const CString keys = CString(g_MyExePath) + "config_keys.ini";
        WritePrivateProfileString("holderstats", "ShareholderDbKey", kKey, keys);
        paneltest::AddStock(600000, "浦发银行", STOCK_SH_A);
        paneltest::AddStock(1000001, "平安银行", STOCK_SZ_A);
        paneltest::AddStock(1, "上证指数", STOCK_SH_INDEX);
        paneltest::AddStock(2000700, "腾讯控股", 0);
        CreateDirectory(CString(g_MyExePath) + "data", nullptr);
        CreateDirectory(CString(g_MyExePath) + "data\\info", nullptr);
        CreateDirectory(CString(g_MyExePath) + "data\\info\\perd", nullptr);
        CreateDirectory(CString(g_MyExePath) + "data\\info\\perd\\tenstockholderzpb", nullptr);
        g_MyIsConnectedInfoSvr = 0;
        g_MyThreadDownFileHQ = nullptr;
    }
    void TearDown() override {
        g_MyIsConnectedInfoSvr = 0;
        g_MyThreadDownFileHQ = nullptr;
        hl::DestroyThreadWindows();
        PanelsFixture::TearDown();
    }
    static CString FileOf(const char* stem) {
        return CString(g_MyExePath) + "data\\info\\perd\\tenstockholderzpb\\" + stem + ".db";
    }
    std::vector<std::string> Labels(const paneltest::Canvas& canvas) const {
        std::vector<std::string> out;
        for (const auto& t : canvas.Calls(platform::DrawKind::Text)) out.push_back(t.text);
        return out;
    }
};

TEST_F(RatioChartTest, PointsComeInDateOrderWithAWidenedRange) {
    WriteRatioDb(FileOf("B600000"), {{20240630, 20}, {20231231, 10}, {20241231, 30}});
    std::vector<BIGSTOCKOWNERCHART> points;
    double top = -1, bottom = -1;
    ASSERT_EQ(LoadRatioPoints(FileOf("B600000"), kKey, points, top, bottom), holderstats::kRatioLoaded);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].date, 20231231);
    EXPECT_DOUBLE_EQ(points[0].ratio, 10);
    EXPECT_EQ(points[2].date, 20241231);
    // 30 + |(30 - 10) / 20| = 31, then 10 - |(31 - 10) / 20| = 8.95.
    EXPECT_DOUBLE_EQ(top, 31);
    EXPECT_DOUBLE_EQ(bottom, 8.95);

    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::vector<std::pair<int, double>> rows;
        double top, bottom;
        size_t kept;
    } ranges[] = {
        {"one date", {{20240630, 12.5}}, 12.5, 12.5, 1},
        {"all at or below 0: no margin", {{20240630, -2}, {20241231, 0}}, 0, -2, 2},
        {"empty table", {}, 0, 0, 0},
        {"ratios that are no numbers are left out",
         {{20240630, inf}, {20241231, 5}, {20250630, -inf}},
         5,
         5,
         1},
    };
    for (const auto& r : ranges) {
        WriteRatioDb(FileOf("B600000"), r.rows);
        ASSERT_EQ(LoadRatioPoints(FileOf("B600000"), kKey, points, top, bottom), holderstats::kRatioLoaded)
            << r.what;
        EXPECT_EQ(points.size(), r.kept) << r.what;
        EXPECT_DOUBLE_EQ(top, r.top) << r.what;
        EXPECT_DOUBLE_EQ(bottom, r.bottom) << r.what;
    }
}

TEST_F(RatioChartTest, FilesThatCannotBeReadChangeNothing) {
    std::vector<BIGSTOCKOWNERCHART> points{{5.0, 20200101, 0}};
    double top = 6, bottom = 4;
    WriteRatioDb(FileOf("B600000"), {{20240630, 20}}, "another key");
    EXPECT_EQ(LoadRatioPoints(FileOf("B600000"), kKey, points, top, bottom), holderstats::kRatioNotOpened);
    testsupport::WriteBytes(platform::ToNativePath(std::string(FileOf("B600000"))), "not a database at all");
    EXPECT_EQ(LoadRatioPoints(FileOf("B600000"), kKey, points, top, bottom), holderstats::kRatioNotOpened);
    WriteRatioDb(FileOf("B600000"), {{20240630, 20}}, kKey, "othertable");
    EXPECT_EQ(LoadRatioPoints(FileOf("B600000"), kKey, points, top, bottom), holderstats::kRatioReadError);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].date, 20200101);
    EXPECT_DOUBLE_EQ(top, 6);
    EXPECT_DOUBLE_EQ(bottom, 4);
}

TEST_F(RatioChartTest, TheStemFollowsTheStocksMarket) {
    const struct {
        LONG id;
        const char* previous;
        const char* stem;
    } cases[] = {
        {600000, "A000002", "B600000"},  {1000001, "B600000", "A000001"},
        {1, "B600000", "A000001"},        // the Shanghai index: the Shenzhen security of the same code
        {2000700, "B600000", "B600000"},  // Hong Kong keeps the previous file
        {999999, "A000001", "A000001"},   // unknown
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(holderstats::RatioStemOf(c.id, c.previous).GetString()), c.stem) << c.id;
}

TEST_F(RatioChartTest, TheChartLoadsItsStocksFileAndFollowsDownloads) {
    WriteRatioDb(FileOf("B600000"), {{20231231, 10}, {20240630, 20}, {20241231, 30}});
    CBigStockOwnerRatioChart chart;
    ASSERT_TRUE(chart.Create(CRect(0, 0, 420, 320), &host, 102));
    EXPECT_EQ(chart.m_pParentWnd, &host);
    chart.SetStockID(600000);
    EXPECT_STREQ(chart.m_szStem, "B600000");
    EXPECT_EQ(chart.m_points.size(), 3u) << "the local file is read at once";

    // The download request: key 27, at the back, replacing a queued one; only while connected.
    CProxy_CThreadDownLoadFile downloads;
    g_MyThreadDownFileHQ = &downloads;
    chart.RequestData();
    EXPECT_EQ(downloads.GetQueuedCount(), 0) << "not connected";
    g_MyIsConnectedInfoSvr = 1;
    chart.RequestData();
    chart.RequestData();
    EXPECT_EQ(downloads.GetQueuedCount(), 1);

    // A newer file arrives: only result 1 for the current file reloads it.
    WriteRatioDb(FileOf("B600000"), {{20231231, 10}, {20240630, 20}, {20241231, 30}, {20250331, 35}});
    const std::string local(chart.LocalPath().GetString());
    chart.SendMessage(holderstats::WM_DOWNLOAD_FINISHED, reinterpret_cast<WPARAM>(local.c_str()), 0);
    EXPECT_EQ(chart.m_points.size(), 3u) << "unchanged on the server";
    const std::string other(FileOf("A000001").GetString());
    chart.SendMessage(holderstats::WM_DOWNLOAD_FINISHED, reinterpret_cast<WPARAM>(other.c_str()), 1);
    EXPECT_EQ(chart.m_points.size(), 3u) << "another stock's file";
    chart.SendMessage(holderstats::WM_DOWNLOAD_FINISHED, 0, 1);
    chart.SendMessage(holderstats::WM_DOWNLOAD_FINISHED, reinterpret_cast<WPARAM>(local.c_str()), 1);
    EXPECT_EQ(chart.m_points.size(), 4u);

    chart.ClearData();
    EXPECT_EQ(downloads.GetQueuedCount(), 0);
    EXPECT_TRUE(chart.m_points.empty());
    // A stock without a file shows nothing.
    chart.SetStockID(1000001);
    EXPECT_STREQ(chart.m_szStem, "A000001");
    EXPECT_TRUE(chart.m_points.empty());
    chart.DestroyWindow();
    g_MyThreadDownFileHQ = nullptr;
}

TEST_F(RatioChartTest, AxisLabelsPointsAndValues) {
    WriteRatioDb(FileOf("B600000"), {{20231231, 10}, {20240630, 20}, {20241231, 30}});
    CBigStockOwnerRatioChart chart;
    chart.SetStockID(600000);
    paneltest::Canvas canvas(420, 320);
    chart.Paint(&canvas.dc, 420, 320);
    const std::vector<std::string> texts = Labels(canvas);
    for (const char* label : {"8.95", "14.46", "19.98", "25.49", "31.00", "2023.12.31", "2024.06.30",
                              "2024.12.31", "10.00", "20.00", "30.00"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
    EXPECT_NE(std::find(texts.begin(), texts.end(), testsupport::U8(u8"十大流通股东占盘比")), texts.end());
    // The points: 8-pixel dots from x = 80 in steps of (plot width - 50) / 2, on the value scale.
    std::vector<POINT> dots;
    for (const auto& line : canvas.Calls(platform::DrawKind::Line))
        if (line.penWidth == 8) dots.push_back(line.points[0]);
    ASSERT_EQ(dots.size(), 3u);
    const int plotWidth = 420 - 8 - 60, plotBottom = 320 - 70, plotHeight = plotBottom - 40;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dots[static_cast<size_t>(i)].x, 80 + i * ((plotWidth - 50) / 2)) << i;
        const double ratio = 10.0 * (i + 1);
        EXPECT_EQ(dots[static_cast<size_t>(i)].y,
                  static_cast<int>(plotBottom - (ratio - 8.95) / (31 - 8.95) * plotHeight))
            << i;
    }
}

TEST_F(RatioChartTest, EqualRatiosSitInTheMiddleAndAnEmptyChartKeepsItsFrame) {
    CBigStockOwnerRatioChart chart;
    paneltest::Canvas canvas(420, 320);
    chart.Paint(&canvas.dc, 420, 320);
    std::vector<std::string> texts = Labels(canvas);
    for (const char* label : {"0.00", "1.00", "2.00", "3.00", "4.00"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;

    WriteRatioDb(FileOf("B600000"), {{20231231, 0}, {20240630, 0}});
    chart.SetStockID(600000);
    ASSERT_EQ(chart.m_points.size(), 2u);
    canvas.Clear();
    chart.Paint(&canvas.dc, 420, 320);
    const int middle = (40 + 250) / 2;
    int dots = 0;
    for (const auto& line : canvas.Calls(platform::DrawKind::Line))
        if (line.penWidth == 8) {
            ++dots;
            EXPECT_EQ(line.points[0].y, middle);
        }
    EXPECT_EQ(dots, 2);
}

TEST_F(RatioChartTest, Picture) {
    g_MyLoadUIColor("传统配色", g_MyUiColor);  // the shipped colours, as a person sees them
    WriteRatioDb(FileOf("B600000"), {{20220331, 41.2},
                                     {20220630, 43.8},
                                     {20220930, 42.1},
                                     {20221231, 45.6},
                                     {20230331, 47.9},
                                     {20230630, 46.3},
                                     {20230930, 49.0},
                                     {20231231, 51.4}});
    CBigStockOwnerRatioChart chart;
    ASSERT_TRUE(chart.Create(CRect(0, 0, 560, 340), &host, 102));
    chart.SetStockID(600000);
    chart.Invalidate();
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "holder_ratio_chart.png").string()));
    chart.DestroyWindow();
}

}  // namespace
