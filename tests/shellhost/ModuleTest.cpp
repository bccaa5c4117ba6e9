// CModule's own behaviour: the background it draws, review mode with the stock's replay holder,
// local file information, bitmap helpers and the bounded text copy.
#include "ShellhostTest.h"

#include "src/panelbase/Module.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Path.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/controls/ControlBase.h"
#include "platform/afx/MessageBox.h"
#include "platform/user/Resources.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A module that records the protocol calls the base makes on itself.
class ProbeModule : public CModule {
public:
    void RequestData() override { calls.push_back("RequestData"); }
    void RemoveData(int flag) override { calls.push_back("RemoveData(" + std::to_string(flag) + ")"); }
    std::vector<std::string> calls;
};

// A white memory context whose drawing is recorded.
struct Canvas {
    Canvas(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bmp)->m_hObject;
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        dc.SetRecorder(recorder);
    }
    ~Canvas() {
        dc.SetRecorder(nullptr);
        dc.SelectObject(CBitmap::FromHandle(static_cast<HBITMAP>(old)));
    }
    CDC dc;
    CBitmap bmp;
    HGDIOBJ old = nullptr;
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();
};

TEST(ModuleTest, StartsWithNoStockAllBordersAndTheBaseDefaults) {
    ProbeModule m;
    EXPECT_EQ(m.GetStockID(), -1);
    EXPECT_EQ(m.m_pReviewData, nullptr);
    EXPECT_TRUE(m.m_rect.IsRectNull());
    EXPECT_EQ(m.m_bBorderLeft + m.m_bBorderTop + m.m_bBorderRight + m.m_bBorderBottom, 4);
    EXPECT_EQ(m.m_nReserved1, 1);
    EXPECT_STREQ(static_cast<LPCTSTR>(m.GetMemo()), "memo!");
    CModule& base = m;
    CStringArray lines;
    EXPECT_EQ(base.KeyDown('A') + base.SysKeyDown('A') + base.Input("600000") + base.OnCmdMsg(100) +
                  base.OnMenu(100) + base.OnUpdateMenu(nullptr) + base.GetTip(CPoint(1, 1), lines),
              0);
    base.SetBorderLineEnable(0, 1, 0, 1);
    EXPECT_EQ(m.m_bBorderLeft * 8 + m.m_bBorderTop * 4 + m.m_bBorderRight * 2 + m.m_bBorderBottom, 5);
}

TEST(ModuleTest, DrawFillsItsRectangleWithTheSchemeBackgroundOnlyWhenAskedAndShown) {
    g_MyUiColor[0] = RGB(10, 20, 30);
    struct Case {
        int erase;
        int hide;
        bool filled;
    };
    for (const Case& c : {Case{1, 0, true}, Case{0, 0, false}, Case{1, 1, false}}) {
        Canvas canvas(60, 40);
        ProbeModule m;
        m.Size(CRect(10, 5, 50, 25));
        m.m_bHide = c.hide;
        m.Draw(&canvas.dc, c.erase);
        auto fills = canvas.recorder->CallsOf(platform::DrawKind::FillRect);
        ASSERT_EQ(fills.size(), c.filled ? 1u : 0u) << "erase " << c.erase << " hide " << c.hide;
        if (c.filled) {
            EXPECT_EQ(CRect(fills[0].rect), CRect(10, 5, 50, 25));
            EXPECT_EQ(canvas.dc.GetPixel(10, 5), RGB(10, 20, 30));
            EXPECT_EQ(canvas.dc.GetPixel(50, 25), RGB(255, 255, 255));
        }
    }
}

// ---- Review mode ---------------------------------------------------------------------------

class ModuleReviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_MyRemoveStocks();
        for (LONG id : {kStockA, kStockB}) {
            CStock* stock = new CStock;
            stock->m_cMarket = static_cast<signed char>(id / 1000000);
            stock->m_lCode = id % 1000000;
            stock->Init();
            g_MyInsetStock(stock);
        }
    }
    void TearDown() override { g_MyRemoveStocks(); }
    static int Holders(LONG id) { return static_cast<int>(g_MyGetStock(id)->m_arrDataMng.GetSize()); }
    static int References(LONG id) {
        CStock* stock = g_MyGetStock(id);
        return stock->m_arrDataMng.GetSize() ? stock->m_arrDataMng[0]->m_nRef : 0;
    }

    static constexpr LONG kStockA = 1000001;
    static constexpr LONG kStockB = 600000;
};

TEST_F(ModuleReviewTest, StartTakesTheReplayHolderAndDropsLiveDataEndGivesItBackAndRequestsAgain) {
    ProbeModule m;
    m.SetStockID(kStockA);
    m.m_nReviewPos = 7;
    m.m_lReviewTime = 93000;
    m.StartReview();
    ASSERT_NE(m.m_pReviewData, nullptr);
    EXPECT_EQ(m.m_pReviewData->m_nDataType, EM_DATA_REVIEW);
    EXPECT_EQ(m.m_pReviewData->m_pStock, g_MyGetStock(kStockA));
    EXPECT_EQ(m.calls, std::vector<std::string>{"RemoveData(1)"});
    EXPECT_EQ(m.m_bReview, 1);
    EXPECT_EQ(m.m_nReviewStamp, 1);
    EXPECT_EQ(m.m_nReviewPos, 0);
    EXPECT_EQ(m.m_lReviewTime, 0);
    EXPECT_EQ(References(kStockA), 1);

    // Starting again swaps the holder rather than taking a second reference.
    m.StartReview();
    EXPECT_EQ(References(kStockA), 1);

    m.EndReview();
    EXPECT_EQ(m.m_bReview, 0);
    EXPECT_EQ(m.m_pReviewData, nullptr);
    EXPECT_EQ(Holders(kStockA), 0);
    EXPECT_EQ(m.calls.back(), "RequestData");
}

TEST_F(ModuleReviewTest, WithoutAStockReviewStartsWithoutAHolder) {
    ProbeModule m;
    m.StartReview();
    EXPECT_EQ(m.m_pReviewData, nullptr);
    EXPECT_EQ(m.m_bReview, 1);
    EXPECT_EQ(m.calls, std::vector<std::string>{"RemoveData(1)"});
    m.EndReview();
    EXPECT_EQ(m.calls.back(), "RequestData");
}

TEST_F(ModuleReviewTest, AHolderGoesBackToItsOwnStockEvenAfterTheStockIdChanged) {
    ProbeModule onA, onB;
    onA.SetStockID(kStockA);
    onA.StartReview();
    onB.SetStockID(kStockB);
    onB.StartReview();
    // The first module switches to B while reviewing, then ends review: B's holder, which the
    // second module still uses, keeps its reference; A's holder is given back.
    onA.SetStockID(kStockB);
    onA.EndReview();
    EXPECT_EQ(Holders(kStockA), 0);
    EXPECT_EQ(References(kStockB), 1);
    ASSERT_EQ(Holders(kStockB), 1);
    EXPECT_EQ(onB.m_pReviewData, g_MyGetStock(kStockB)->m_arrDataMng[0]);
    onB.EndReview();
    EXPECT_EQ(Holders(kStockB), 0);
}

TEST_F(ModuleReviewTest, AModuleDestroyedInReviewModeGivesItsHolderBack) {
    auto m = std::make_unique<ProbeModule>();
    m->SetStockID(kStockA);
    m->StartReview();
    EXPECT_EQ(Holders(kStockA), 1);
    m.reset();
    EXPECT_EQ(Holders(kStockA), 0);
    // A holder whose stock left the table is not touched.
    m = std::make_unique<ProbeModule>();
    m->SetStockID(kStockB);
    m->StartReview();
    g_MyRemoveStocks();
    m.reset();
}

// ---- Files and bitmaps ---------------------------------------------------------------------

// A bottom-up 24-bit BMP of one colour.
std::string Bmp(int w, int h, COLORREF color) {
    const int row = (w * 3 + 3) & ~3;
    const int size = 54 + row * h;
    std::string b(static_cast<size_t>(size), '\0');
    auto put = [&](int at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[static_cast<size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<uint32_t>(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int at = 54 + y * row + x * 3;
            put(at, GetBValue(color), 1);
            put(at + 1, GetGValue(color), 1);
            put(at + 2, GetRValue(color), 1);
        }
    }
    return b;
}

std::string InProgramFolder(const char* name) {
    return std::string(g_MyExePath) + name;
}

TEST(ModuleFileTest, LocalFileInfoGivesSizeAndTimeOrZeros) {
    const std::string path = InProgramFolder("module_info.dat");
    const std::filesystem::path native(platform::ToNativePath(path.c_str()));
    testsupport::WriteBytes(native, std::string(1234, 'x'));
    const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(native, stamp);
    const auto expected = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::file_clock::to_sys(stamp).time_since_epoch())
                              .count();

    LONG size = -1, mtime = -1;
    EXPECT_EQ(CModule::GetLocalFileInfo(path.c_str(), size, mtime), 1);
    EXPECT_EQ(size, 1234);
    EXPECT_EQ(mtime, expected);

    LONG viaPointer = 0;
    EXPECT_EQ(CModule::GetLocalFileInfo(path.c_str(), &viaPointer, nullptr), 1);
    EXPECT_EQ(viaPointer, 1234);

    EXPECT_EQ(CModule::GetLocalFileInfo(InProgramFolder("no_such_file.dat").c_str(), size, mtime), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(mtime, 0);
}

TEST(ModuleFileTest, GetImageLoadsFilesAndResourcesAndLeavesTheBitmapEmptyOnFailure) {
    const std::string path = InProgramFolder("module_face.bmp");
    testsupport::WriteBytes(platform::ToNativePath(path.c_str()), Bmp(3, 2, RGB(200, 0, 0)));
    platform::ui::SetImageResource(AfxGetResourceHandle(), RT_BITMAP, MAKEINTRESOURCE(5101),
                                   Bmp(4, 5, RGB(0, 0, 200)));

    platform::ui::ScopedMessageBoxResponder answer([](const platform::ui::MessageBoxInfo&) { return IDOK; });
    platform::ui::TakeMessageBoxLog();
    ProbeModule m;
    CSize size;
    m.GetImage(m.m_bmpBack, CString(path.c_str()));
    m.GetImageSize(&m.m_bmpBack, size);
    EXPECT_EQ(size, CSize(3, 2));
    m.GetImage(m.m_bmpImage, 5101);
    m.GetImageSize(&m.m_bmpImage, size);
    EXPECT_EQ(size, CSize(4, 5));

    m.GetImage(m.m_bmpBack, CString(InProgramFolder("missing.bmp").c_str()));
    EXPECT_EQ(m.m_bmpBack.GetSafeHandle(), nullptr);
    m.GetImage(m.m_bmpImage, 5102);
    EXPECT_EQ(m.m_bmpImage.GetSafeHandle(), nullptr);
    m.GetImageSize(&m.m_bmpImage, size);
    EXPECT_EQ(size, CSize(0, 0));
    // Each failure told the user.
    auto boxes = platform::ui::TakeMessageBoxLog();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "load file failed!");
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_OK);
}

TEST(ModuleFileTest, DrawRangeImageTilesWholeBitmapsFromTheTopLeftCorner) {
    ProbeModule m;
    ASSERT_TRUE(m.m_bmpImage.CreateBitmap(10, 8, 1, 32, nullptr));
    struct Case {
        CRect area;
        std::vector<POINT> tiles;  // top-left corners, in drawing order
    };
    const Case cases[] = {
        {CRect(5, 5, 8, 7), {{5, 5}}},  // smaller than the bitmap: one tile
        {CRect(5, 5, 30, 20), {{5, 5}, {15, 5}, {25, 5}, {5, 13}, {15, 13}, {25, 13}}},
        {CRect(0, 0, 20, 16), {{0, 0}, {10, 0}, {0, 8}, {10, 8}}},  // exact fit
        {CRect(5, 5, 5, 20), {}},                                   // no width
    };
    for (const Case& c : cases) {
        Canvas canvas(60, 40);
        m.DrawRangeImage(&canvas.dc, &m.m_bmpImage, c.area);
        auto blits = canvas.recorder->CallsOf(platform::DrawKind::Blit);
        ASSERT_EQ(blits.size(), c.tiles.size());
        for (size_t i = 0; i < blits.size(); ++i) {
            EXPECT_EQ(CRect(blits[i].rect),
                      CRect(c.tiles[i].x, c.tiles[i].y, c.tiles[i].x + 10, c.tiles[i].y + 8));
        }
    }
    // A bitmap without a handle draws nothing (and never loops).
    Canvas canvas(60, 40);
    CBitmap none;
    m.DrawRangeImage(&canvas.dc, &none, CRect(0, 0, 50, 30));
    m.DrawPosImage(&canvas.dc, &none, CPoint(1, 1));
    EXPECT_EQ(canvas.recorder->Size(), 0u);
}

TEST(ModuleTextTest, SafeStrCopyKeepsWholeTextsAndCutsLongOnesOnACharacterBoundary) {
    struct Case {
        const char* src;
        int size;
        std::string expected;
    };
    const Case cases[] = {
        {"abcdef", 4, "abc"}, {"abc", 4, "abc"},
        {"abcd", 4, "abc"},   {"中文字", 4, "中"},  // the second character does not fit in the 3 bytes left
        {"a中文", 4, "a中"},  {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        char dst[8];
        std::memset(dst, 'Z', sizeof dst);
        panelbase::SafeStrCopy(dst, c.size, c.src);
        EXPECT_EQ(std::string(dst), c.expected) << c.src << " into " << c.size;
        if (static_cast<int>(std::strlen(c.src)) >= c.size) {
            for (int i = static_cast<int>(c.expected.size()); i < c.size; ++i) EXPECT_EQ(dst[i], 0);
        }
    }
    char untouched[4] = "xyz";
    panelbase::SafeStrCopy(untouched, 4, nullptr);
    EXPECT_EQ(std::string(untouched), "xyz");
}

}  // namespace
