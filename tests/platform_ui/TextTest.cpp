// Text: the face-name table, LOGFONT sizing, measuring GBK text, DrawText layout (word breaks,
// DT_CALCRECT, ellipses, alignment), text alignment and the current position, rotated text.

#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/core/CodePage.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kTextTestWhite = RGB(255, 255, 255);

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bmp.CreateBitmap(400, 200, 1, 32, nullptr));
        oldBitmap = dc.SelectObject(&bmp);
        Clear();
    }
    void TearDown() override { dc.SelectObject(oldBitmap); }

    void Clear() { dc.FillSolidRect(0, 0, 400, 200, kTextTestWhite); }

    // Selects a font; the CFont lives in the fixture.
    void UseFont(const char* face, int height, int weight = FW_NORMAL, int escapement = 0) {
        dc.SelectStockObject(SYSTEM_FONT);
        font.DeleteObject();
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfEscapement = escapement;
        lf.lfCharSet = GB2312_CHARSET;
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        dc.SelectObject(&font);
    }

    // The bounding box of non-white pixels, or an empty rectangle.
    CRect Ink() {
        CRect box(10000, 10000, -1, -1);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (dc.GetPixel(x, y) != kTextTestWhite) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        if (box.right < 0) box.SetRectEmpty();
        return box;
    }

    int Width(const char* text) { return dc.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx; }

    CDC dc;
    CBitmap bmp;
    CBitmap* oldBitmap = nullptr;
    CFont font;
};

TEST(FontMapping, FaceNamesMapToInstalledFamilies) {
    struct Case {
        const char* face;
        const char* family;  // first family of the list
        bool monoCells;
    };
    const Case cases[] = {
        {"宋体", "WenQuanYi Micro Hei Mono", true},
        {"新宋体", "WenQuanYi Micro Hei Mono", true},
        {"黑体", "WenQuanYi Micro Hei Mono", true},
        {"楷体", "WenQuanYi Micro Hei Mono", true},
        {"楷体_GB2312", "WenQuanYi Micro Hei Mono", true},
        {"Fixedsys", "WenQuanYi Micro Hei Mono", true},
        {"Courier New", "WenQuanYi Micro Hei Mono", true},
        {"微软雅黑", "WenQuanYi Micro Hei", false},
        {"Arial", "WenQuanYi Micro Hei", false},
        {"arial", "WenQuanYi Micro Hei", false},
        {"MS Shell Dlg 2", "WenQuanYi Micro Hei", false},
        {"MSShellDlg2", "WenQuanYi Micro Hei", false},
        {"System", "WenQuanYi Micro Hei Mono", true},
        {"SysTem", "WenQuanYi Micro Hei Mono", true},
        {"HelveticaNeueLT Pro 55 Roman", "WenQuanYi Micro Hei", false},
        {"Tahoma", "DejaVu Sans", false},
        {"Verdana", "DejaVu Sans", false},
        {"Times New Roman", "DejaVu Serif", false},
        {"No Such Face", "WenQuanYi Micro Hei", false},
    };
    // Every family named by the table is installed.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoFontFamily** families = nullptr;
    int n = 0;
    pango_font_map_list_families(map, &families, &n);
    std::set<std::string> installed;
    for (int i = 0; i < n; ++i) installed.insert(pango_font_family_get_name(families[i]));
    g_free(families);
    for (const Case& c : cases) {
        platform::gdi::FaceMapping m = platform::gdi::MapFaceName(c.face);
        std::string first(m.family);
        first = first.substr(0, first.find(','));
        EXPECT_EQ(first, c.family) << c.face;
        EXPECT_EQ(m.monoCells, c.monoCells) << c.face;
        EXPECT_TRUE(installed.count(first)) << first;
    }
}

TEST_F(Text, LogFontHeightRules) {
    TEXTMETRIC tm{};
    for (int h : {12, 16, 24}) {
        // Negative: character height; the cell adds the internal leading.
        UseFont("宋体", -h);
        dc.GetTextMetrics(&tm);
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, h);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        // Positive: cell height.
        UseFont("微软雅黑", h);
        dc.GetTextMetrics(&tm);
        EXPECT_EQ(tm.tmHeight, h);
        EXPECT_EQ(dc.GetTextExtent("Ag", 2).cy, tm.tmHeight);
    }
    UseFont("Arial", -14, FW_BOLD);
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);  // set means variable pitch
    // CreatePointFont: tenths of a point at 96 pixels per inch.
    CFont pf;
    ASSERT_TRUE(pf.CreatePointFont(90, "宋体"));
    LOGFONT lf{};
    pf.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_STREQ(lf.lfFaceName, "宋体");
}

// "System" is the raster system font: one 16-pixel cell at every height asked, 8 pixels per
// single-byte character and 16 per double-byte one.
TEST_F(Text, SystemFaceIsOneSixteenPixelCell) {
    for (const char* face : {"System", "SysTem"}) {
        for (int height : {-1, -12, -16, 14, 0, 40}) {
            UseFont(face, height);
            TEXTMETRIC tm{};
            dc.GetTextMetrics(&tm);
            EXPECT_EQ(tm.tmHeight, 16) << face << " " << height;
            EXPECT_EQ(dc.GetTextExtent("0", 1), CSize(8, 16)) << face << " " << height;
            EXPECT_EQ(dc.GetTextExtent("测试", 4), CSize(32, 16)) << face << " " << height;
        }
    }
    CFont point;
    ASSERT_TRUE(point.CreatePointFont(10, "System"));
    CFont* old = dc.SelectObject(&point);
    EXPECT_EQ(dc.GetTextExtent("测试", 4), CSize(32, 16)) << "a 1-point font";
    dc.SelectObject(old);
}

TEST_F(Text, MonospacedChineseFacesPutDoubleByteCharactersOnTwoCells) {
    for (int h : {-12, -13, -14, -16}) {
        UseFont("宋体", h);
        int cell = Width("a");
        EXPECT_GT(cell, 0);
        EXPECT_EQ(Width("中"), 2 * cell) << h;
        EXPECT_EQ(Width("600000浦发银行"), 14 * cell) << h;
        EXPECT_EQ(Width("W.i"), 3 * cell) << h;
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        EXPECT_EQ(tm.tmAveCharWidth, cell);
        EXPECT_EQ(tm.tmMaxCharWidth, 2 * cell);
        EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // clear means fixed pitch
    }
}

TEST_F(Text, ExtentOfGbkTextIsTheSumOfItsParts) {
    const char* faces[] = {"宋体", "微软雅黑", "Arial", "Tahoma"};
    const char* parts[][3] = {
        {"浦发银行", "600000", "+2.15%"},
        {"成交量", "12345.67", "手"},
        {"MA5", ":", "10.23"},
    };
    for (const char* face : faces)
        for (int h : {-12, -15}) {
            UseFont(face, h);
            for (auto& p : parts) {
                std::string whole = std::string(p[0]) + p[1] + p[2];
                int sum = Width(p[0]) + Width(p[1]) + Width(p[2]);
                EXPECT_NEAR(Width(whole.c_str()), sum, 1) << face << " " << whole;
            }
        }
    // Character extra adds its amount after every character.
    UseFont("Arial", -12);
    int plain = Width("ab中");
    dc.SetTextCharacterExtra(2);
    EXPECT_EQ(Width("ab中"), plain + 6);
    dc.SetTextCharacterExtra(0);
    EXPECT_EQ(Width(""), 0);
}

TEST_F(Text, TextExtentExPointCountsWhatFits) {
    UseFont("宋体", -12);
    int cell = Width("a");
    const char* text = "ab中文cd";
    int fit = 0;
    int dx[8] = {};
    SIZE size{};
    ASSERT_TRUE(GetTextExtentExPoint(dc.m_hDC, text, 8, 5 * cell, &fit, dx, &size));
    EXPECT_EQ(fit, 4);  // "ab" and one double-byte character; never half of one
    EXPECT_EQ(dx[0], cell);
    EXPECT_EQ(dx[2], 4 * cell);
    EXPECT_EQ(dx[3], 4 * cell);
    EXPECT_EQ(size.cx, 8 * cell);
}

TEST_F(Text, TextOutAlignmentAndCurrentPosition) {
    UseFont("宋体", -12);
    auto recorder = std::make_shared<platform::DcRecorder>();
    dc.SetRecorder(recorder);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    int w = Width("abc");
    struct Case {
        UINT align;
        CRect box;  // the text cell for TextOut(100, 50)
    };
    const Case cases[] = {
        {TA_LEFT | TA_TOP, CRect(100, 50, 100 + w, 50 + tm.tmHeight)},
        {TA_RIGHT | TA_TOP, CRect(100 - w, 50, 100, 50 + tm.tmHeight)},
        {TA_CENTER | TA_BOTTOM, CRect(100 - w / 2, 50 - tm.tmHeight, 100 - w / 2 + w, 50)},
        {TA_LEFT | TA_BASELINE, CRect(100, 50 - tm.tmAscent, 100 + w, 50 - tm.tmAscent + tm.tmHeight)},
    };
    for (const Case& c : cases) {
        recorder->Clear();
        dc.SetTextAlign(c.align);
        dc.TextOut(100, 50, "abc", 3);
        auto calls = recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(CRect(calls[0].rect), c.box) << c.align;
    }
    // TA_UPDATECP draws at the current position and moves it past the text.
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveTo(10, 20);
    dc.TextOut(0, 0, "abc", 3);
    dc.TextOut(0, 0, "abc", 3);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10 + 2 * w, 20));
    auto calls = recorder->CallsOf(platform::DrawKind::Text);
    EXPECT_EQ(calls.back().rect.left, 10 + w);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetRecorder(nullptr);
}

TEST_F(Text, DrawnTextStaysInItsCellAndHonoursBackgroundMode) {
    UseFont("微软雅黑", -16);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(20, 30, "浦发银行 Ag", static_cast<int>(std::strlen("浦发银行 Ag")));
    CSize ext = dc.GetTextExtent("浦发银行 Ag", static_cast<int>(std::strlen("浦发银行 Ag")));
    CRect ink = Ink();
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_GE(ink.left, 20);
    EXPECT_GE(ink.top, 30);
    EXPECT_LE(ink.right, 20 + ext.cx + 1);
    EXPECT_LE(ink.bottom, 30 + ext.cy);
    EXPECT_GT(ink.Width(), ext.cx * 3 / 4);

    // OPAQUE paints the whole cell in the background colour.
    Clear();
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(0, 0, 255));
    dc.TextOut(20, 30, "x", 1);
    CSize x = dc.GetTextExtent("x", 1);
    EXPECT_EQ(dc.GetPixel(20, 30), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(20 + x.cx - 1, 30 + x.cy - 1), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(20 + x.cx, 30), kTextTestWhite);

    // ExtTextOut: ETO_OPAQUE fills the rectangle, ETO_CLIPPED keeps the text inside it.
    Clear();  // FillSolidRect: the background colour is now white, as MFC leaves it
    dc.SetBkColor(RGB(0, 0, 255));
    dc.SetBkMode(TRANSPARENT);
    CRect r(10, 10, 30, 40);
    dc.ExtTextOut(10, 10, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWWWW", 8, nullptr);
    EXPECT_EQ(dc.GetPixel(29, 39), RGB(0, 0, 255));
    EXPECT_EQ(Ink(), r);
}

// Text drawn again is painted from its cached coverage: the pixels must be those of the glyphs
// drawn directly with Pango, for every face kind, size and colour, the second time as the first.
TEST_F(Text, RedrawnTextHasThePixelsOfTheGlyphs) {
    struct Case {
        const char* face;
        int height;
        int weight;
        COLORREF colour;
        const char* text;
    };
    const Case cases[] = {
        {"宋体", -12, FW_NORMAL, RGB(255, 60, 60), "30.45 浦发银行"},
        {"微软雅黑", -16, FW_BOLD, RGB(0, 0, 0), "Ag 黄金 T+D"},
        {"Arial", -11, FW_NORMAL, RGB(20, 120, 220), "-0.53%"},
        {"黑体", -24, FW_NORMAL, RGB(0, 160, 0), "成交量 2.35亿"},
        // Faces put on the cell grid: glyphs wider or narrower than their cells must keep all
        // their ink at the string's ends.
        {"System", -16, FW_NORMAL, RGB(255, 255, 0), "600036 - 招商银行 Up/PageUp"},
        {"宋体", -16, FW_NORMAL, RGB(255, 255, 255), "招商银行"},
        {"宋体", 12, 100, RGB(255, 255, 255), "卖⑤ 10.17"},
    };
    for (const Case& c : cases) {
        UseFont(c.face, c.height, c.weight);
        const int length = static_cast<int>(std::strlen(c.text));
        dc.SetTextColor(c.colour);
        dc.SetBkMode(TRANSPARENT);
        // The reference: the run's glyphs drawn by Pango at the same cell origin.
        cairo_surface_t* ref = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 200);
        cairo_t* cr = cairo_create(ref);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const auto object = platform::gdi::LookupAs<platform::gdi::FontObject>(font.GetSafeHandle(),
                                                                               platform::gdi::Kind::Font);
        ASSERT_TRUE(object);
        const platform::gdi::ResolvedFont& f = platform::gdi::Resolve(*object);
        const std::string utf8 = platform::GbkToUtf8(c.text);
        cairo_set_source_rgb(cr, GetRValue(c.colour) / 255.0, GetGValue(c.colour) / 255.0,
                             GetBValue(c.colour) / 255.0);
        cairo_move_to(cr, 17, 23 + f.tm.tmAscent);
        pango_cairo_show_layout_line(
            cr, pango_layout_get_line_readonly(platform::gdi::LayoutText(f, utf8, 0), 0));
        cairo_destroy(cr);
        cairo_surface_flush(ref);
        const unsigned char* data = cairo_image_surface_get_data(ref);
        const int stride = cairo_image_surface_get_stride(ref);
        for (int pass = 0; pass < 2; ++pass) {
            Clear();
            dc.TextOut(17, 23, c.text, length);
            int differing = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 400; ++x) {
                    const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                    const COLORREF want = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                    if (dc.GetPixel(x, y) != want) ++differing;
                }
            EXPECT_EQ(differing, 0) << c.face << " " << c.height << " pass " << pass;
        }
        cairo_surface_destroy(ref);
    }
}

TEST_F(Text, DrawTextCalcRectOfWrappedText) {
    UseFont("Arial", -12);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const char* text = "the quick brown fox jumps over the lazy dog again and again";
    CRect r(10, 10, 110, 10);
    int h = dc.DrawText(text, -1, &r, DT_WORDBREAK | DT_CALCRECT);
    int lines = h / tm.tmHeight;
    EXPECT_EQ(h % tm.tmHeight, 0);
    EXPECT_GE(lines, 4);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.bottom, 10 + h);
    EXPECT_LE(r.right, 110);
    EXPECT_GT(r.right, 60);
    // Nothing is drawn with DT_CALCRECT.
    EXPECT_TRUE(Ink().IsRectEmpty());
    // Drawing shows the same lines: each fits the width and none breaks a word.
    auto recorder = std::make_shared<platform::DcRecorder>();
    dc.SetRecorder(recorder);
    CRect box(10, 10, 110, 200);
    EXPECT_EQ(dc.DrawText(text, -1, &box, DT_WORDBREAK), h);
    dc.SetRecorder(nullptr);
    auto calls = recorder->CallsOf(platform::DrawKind::Text);
    ASSERT_EQ(calls.size(), 1u);
    std::string all = calls[0].text;
    int count = 1;
    size_t start = 0;
    for (size_t i = 0; i <= all.size(); ++i) {
        if (i < all.size() && all[i] != '\n') continue;
        std::string line = all.substr(start, i - start);
        EXPECT_LE(Width(line.c_str()), 100) << line;
        EXPECT_NE(line.front(), ' ');
        start = i + 1;
        if (i < all.size()) ++count;
    }
    EXPECT_EQ(count, lines);
    EXPECT_EQ(all.find("qu\nick"), std::string::npos);
    CRect ink = Ink();
    EXPECT_LE(ink.bottom, 10 + h);
    EXPECT_GE(ink.bottom, 10 + h - tm.tmHeight);

    // Chinese text breaks between characters; explicit line ends always break.
    UseFont("宋体", -12);
    int cell = Width("a");
    CRect cn(0, 0, 9 * cell, 0);
    EXPECT_EQ(dc.DrawText("上证指数深证成指创业板", -1, &cn, DT_WORDBREAK | DT_CALCRECT),
              3 * dc.GetTextExtent("a", 1).cy);
    EXPECT_EQ(cn.Width(), 8 * cell);
    CRect two(0, 0, 300, 0);
    EXPECT_EQ(dc.DrawText("a\r\nb\nc", -1, &two, DT_CALCRECT), 3 * dc.GetTextExtent("a", 1).cy);
    // A word wider than the box is not split: it keeps its line and widens the rectangle.
    CRect narrow(0, 0, 3 * cell, 0);
    EXPECT_EQ(dc.DrawText("abcdefgh ij", -1, &narrow, DT_WORDBREAK | DT_CALCRECT),
              2 * dc.GetTextExtent("a", 1).cy);
    EXPECT_EQ(narrow.Width(), 8 * cell);
    // Single line: the rectangle becomes the text's extent.
    CRect one(5, 5, 300, 5);
    dc.DrawText("600000", -1, &one, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(one, CRect(5, 5, 5 + 6 * cell, 5 + dc.GetTextExtent("a", 1).cy));
}

TEST_F(Text, DrawTextEllipsesAndPrefixes) {
    UseFont("Arial", -12);
    auto recorder = std::make_shared<platform::DcRecorder>();
    dc.SetRecorder(recorder);
    struct Case {
        const char* text;
        UINT format;
        int width;
        const char* expected;  // UTF-8 of what is drawn; null: check only the width
    };
    const Case cases[] = {
        {"short", DT_END_ELLIPSIS, 200, "short"},
        {"a rather long caption that does not fit", DT_END_ELLIPSIS, 80, nullptr},
        {"C:\\program\\data\\history\\SH600000.day", DT_PATH_ELLIPSIS, 120, nullptr},
        {"&File", 0, 200, "File"},
        {"&File", DT_NOPREFIX, 200, "&File"},
        {"a&&b", 0, 200, "a&b"},
    };
    for (const Case& c : cases) {
        recorder->Clear();
        CRect r(0, 0, c.width, 20);
        dc.DrawText(c.text, -1, &r, c.format | DT_SINGLELINE);
        auto calls = recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_EQ(calls.size(), 1u);
        const std::string& drawn = calls[0].text;
        if (c.expected) {
            EXPECT_EQ(drawn, c.expected);
        }
        EXPECT_LE(Width(drawn.c_str()), c.width) << drawn;
        if (c.format & DT_END_ELLIPSIS && !c.expected) {
            EXPECT_EQ(drawn.substr(drawn.size() - 3), "...");
            EXPECT_EQ(std::string(c.text).rfind(drawn.substr(0, drawn.size() - 3), 0), 0u);
        }
        if (c.format & DT_PATH_ELLIPSIS) {
            EXPECT_NE(drawn.find("..."), std::string::npos) << drawn;
            EXPECT_EQ(drawn.substr(drawn.size() - 13), "\\SH600000.day") << drawn;
        }
    }
    // Chinese text is cut between characters, never inside one.
    UseFont("宋体", -12);
    recorder->Clear();
    CRect r(0, 0, 10 * Width("a"), 20);
    dc.DrawText("浦发银行股份有限公司", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    std::string drawn = recorder->CallsOf(platform::DrawKind::Text)[0].text;
    EXPECT_EQ(drawn, testsupport::U8(u8"浦发银...")) << drawn;
    dc.SetRecorder(nullptr);
}

TEST_F(Text, DrawTextAlignsInsideItsRectangle) {
    UseFont("宋体", -12);
    dc.SetBkMode(TRANSPARENT);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    int w = Width("8888");
    struct Case {
        UINT format;
        int left;  // expected cell left
        int top;
    };
    const CRect box(100, 50, 200, 100);
    const Case cases[] = {
        {DT_LEFT | DT_TOP, 100, 50},
        {DT_RIGHT, 200 - w, 50},
        {DT_CENTER, 100 + (100 - w) / 2, 50},
        {DT_VCENTER, 100, 50 + (50 - tm.tmHeight) / 2},
        {DT_BOTTOM | DT_RIGHT, 200 - w, 100 - tm.tmHeight},
    };
    auto recorder = std::make_shared<platform::DcRecorder>();
    for (const Case& c : cases) {
        Clear();
        CRect r = box;
        dc.DrawText("8888", 4, &r, c.format | DT_SINGLELINE);
        CRect ink = Ink();
        // The ink lies in the text cell that the format puts in place.
        EXPECT_GE(ink.left, c.left) << c.format;
        EXPECT_LE(ink.right, c.left + w + 1) << c.format;
        EXPECT_GE(ink.top, c.top) << c.format;
        EXPECT_LE(ink.bottom, c.top + tm.tmHeight) << c.format;
    }
    // Clipped to the rectangle unless DT_NOCLIP.
    Clear();
    CRect small(10, 10, 20, 20);
    dc.DrawText("88888888", 8, &small, DT_SINGLELINE);
    CRect ink = Ink();
    EXPECT_LE(ink.right, 20);
    Clear();
    dc.DrawText("88888888", 8, &small, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(Ink().right, 20);
}

// Text painted straight into the pixels from its coverage is cut exactly where Cairo would cut
// the glyphs: by the cell of DrawText, by a clip region of several rectangles, by the bitmap's
// edges, and over an opaque background box. The reference draws the glyphs with Pango through
// the same rectangles.
TEST_F(Text, TextIsCutByEveryClipAsCairoCutsIt) {
    struct Case {
        const char* name;
        CRect box;                  // DrawText's rectangle
        UINT format;                // with DT_SINGLELINE
        std::vector<CRect> region;  // selected clip region (none: the whole bitmap)
        bool opaque;
    };
    const Case cases[] = {
        {"cell cuts the run", CRect(40, 20, 90, 34), DT_RIGHT | DT_VCENTER, {}, false},
        {"centred in a short cell", CRect(40, 60, 140, 68), DT_CENTER | DT_VCENTER, {}, false},
        {"region of two bands",
         CRect(30, 100, 330, 130),
         DT_LEFT | DT_VCENTER,
         {CRect(0, 100, 80, 118), CRect(120, 110, 400, 125)},
         false},
        {"off the left and top edges", CRect(-25, -6, 200, 10), DT_LEFT | DT_TOP, {}, false},
        {"off the right and bottom edges", CRect(300, 190, 460, 215), DT_LEFT | DT_TOP, {}, false},
        {"opaque box cut by the cell", CRect(200, 150, 250, 170), DT_RIGHT | DT_VCENTER, {}, true},
        {"no clip", CRect(200, 40, 210, 50), DT_LEFT | DT_NOCLIP, {CRect(0, 0, 400, 45)}, false},
    };
    const char* text = "浦发银行 -12.37%";
    const COLORREF colour = RGB(200, 40, 90), back = RGB(10, 20, 200);
    UseFont("宋体", -14);
    const auto object =
        platform::gdi::LookupAs<platform::gdi::FontObject>(font.GetSafeHandle(), platform::gdi::Kind::Font);
    ASSERT_TRUE(object);
    const platform::gdi::ResolvedFont& f = platform::gdi::Resolve(*object);
    const std::string utf8 = platform::GbkToUtf8(text);
    const int width = Width(text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A background that is not flat, so that mixing errors show.
        for (int y = 0; y < 200; y += 2) dc.FillSolidRect(0, y, 400, 2, RGB(y, 255 - y, (y * 3) & 0xFF));
        dc.SetTextColor(colour);
        dc.SetBkColor(back);
        dc.SetBkMode(c.opaque ? OPAQUE : TRANSPARENT);
        CRgn rgn;
        if (!c.region.empty()) {
            rgn.CreateRectRgnIndirect(&c.region[0]);
            for (size_t i = 1; i < c.region.size(); ++i) {
                CRgn more;
                more.CreateRectRgnIndirect(&c.region[i]);
                rgn.CombineRgn(&rgn, &more, RGN_OR);
            }
            dc.SelectClipRgn(&rgn);
        }
        // The reference: the same background, the glyphs drawn by Pango where DrawText puts them.
        cairo_surface_t* ref = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 200);
        cairo_t* cr = cairo_create(ref);
        for (int y = 0; y < 200; y += 2) {
            cairo_set_source_rgb(cr, y / 255.0, (255 - y) / 255.0, ((y * 3) & 0xFF) / 255.0);
            cairo_rectangle(cr, 0, y, 400, 2);
            cairo_fill(cr);
        }
        if (!c.region.empty()) {
            for (const CRect& r : c.region) cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
            cairo_clip(cr);
        }
        if (!(c.format & DT_NOCLIP)) {
            cairo_rectangle(cr, c.box.left, c.box.top, c.box.Width(), c.box.Height());
            cairo_clip(cr);
        }
        int x = c.box.left, y = c.box.top;
        if (c.format & DT_RIGHT) x = c.box.right - width;
        if (c.format & DT_CENTER) x = c.box.left + (c.box.Width() - width) / 2;
        if (c.format & DT_VCENTER) y = c.box.top + (c.box.Height() - f.tm.tmHeight) / 2;
        if (c.opaque) {
            cairo_set_source_rgb(cr, GetRValue(back) / 255.0, GetGValue(back) / 255.0,
                                 GetBValue(back) / 255.0);
            cairo_rectangle(cr, x, y, width, f.tm.tmHeight);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                             GetBValue(colour) / 255.0);
        cairo_move_to(cr, x, y + f.tm.tmAscent);
        pango_cairo_show_layout_line(
            cr, pango_layout_get_line_readonly(platform::gdi::LayoutText(f, utf8, 0), 0));
        cairo_destroy(cr);
        cairo_surface_flush(ref);
        const unsigned char* data = cairo_image_surface_get_data(ref);
        const int stride = cairo_image_surface_get_stride(ref);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                dc.SelectClipRgn(nullptr);
                for (int row = 0; row < 200; row += 2)
                    dc.FillSolidRect(0, row, 400, 2, RGB(row, 255 - row, (row * 3) & 0xFF));
                if (!c.region.empty()) dc.SelectClipRgn(&rgn);
                dc.SetBkColor(back);  // FillSolidRect leaves its own colour as the background
            }
            CRect r = c.box;
            dc.DrawText(text, -1, &r, c.format | DT_SINGLELINE | DT_NOPREFIX);
            // GetPixel answers only inside the clip.
            dc.SelectClipRgn(nullptr);
            int differing = 0;
            for (int py = 0; py < 200; ++py)
                for (int px = 0; px < 400; ++px) {
                    const uint32_t p = *reinterpret_cast<const uint32_t*>(data + py * stride + px * 4);
                    if (dc.GetPixel(px, py) != RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)) ++differing;
                }
            EXPECT_EQ(differing, 0) << "pass " << pass;
        }
        cairo_surface_destroy(ref);
        dc.SelectClipRgn(nullptr);
    }
}

// A page of a table is drawn again from the text cache alone, even a page of a 3840 x 2160
// window: about 5,000 cells of different texts, nothing shaped or drawn anew the second time; and
// however many different texts are drawn, the cache stays within its bounds.
TEST_F(Text, RepaintOfALargePageMakesNoTextAnew) {
    UseFont("宋体", -12);
    dc.SetBkMode(TRANSPARENT);
    auto page = [&] {
        char text[32];
        for (int i = 0; i < 5200; ++i) {
            std::snprintf(text, sizeof text, "%d.%02d", 10 + i / 100, i % 100);
            CRect cell((i % 5) * 80, (i / 5) % 12 * 16, (i % 5 + 1) * 80, (i / 5) % 12 * 16 + 16);
            dc.DrawText(text, -1, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    };
    page();
    const platform::gdi::TextCacheCounters first = platform::gdi::TextCacheCountersOfThread();
    EXPECT_GE(first.capacity, 5200u + 5200u / 2);
    page();
    const platform::gdi::TextCacheCounters second = platform::gdi::TextCacheCountersOfThread();
    EXPECT_EQ(second.made, first.made);
    EXPECT_EQ(second.lookups - first.lookups, 5200u);

    // Ever-new texts (a long session's prices) keep the cache within its bounds.
    char text[32];
    for (int i = 0; i < 40000; ++i) {
        std::snprintf(text, sizeof text, "%d.%03d", 100 + i / 1000, i % 1000);
        CRect cell(0, 0, 120, 16);
        dc.DrawText(text, -1, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    const platform::gdi::TextCacheCounters full = platform::gdi::TextCacheCountersOfThread();
    EXPECT_LE(full.entries, full.capacity);
    EXPECT_LE(full.bytes, full.maxBytes);
    EXPECT_GT(full.bytes, 0u);
    // Through all that coming and going the latest texts are still found, every one of them.
    for (int i = 40000 - 3000; i < 40000; ++i) {
        std::snprintf(text, sizeof text, "%d.%03d", 100 + i / 1000, i % 1000);
        CRect cell(0, 0, 120, 16);
        dc.DrawText(text, -1, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EXPECT_EQ(platform::gdi::TextCacheCountersOfThread().made, full.made);
}

TEST_F(Text, EscapementRotatesText) {
    UseFont("宋体", -16, FW_NORMAL, 900);  // 90 degrees counter-clockwise: reads upwards
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(100, 150, "ABCDEFGH", 8);
    CRect ink = Ink();
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_GT(ink.Height(), 3 * ink.Width());
    EXPECT_LE(ink.bottom, 151);
    EXPECT_GE(ink.left, 100 - 1);
    EXPECT_LE(ink.right, 100 + 20);
}

}  // namespace
