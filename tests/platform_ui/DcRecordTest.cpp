// Recording drawing calls, and a rendered test chart: candles with a cross-hair drawn and erased
// with XOR, written to PNG.

#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"

#include "support/TestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::DrawCall;
using platform::DrawKind;
using testsupport::U8;

// A memory context on a white bitmap.
struct Canvas {
    Canvas(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    ~Canvas() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
};

// A small quote view: title in 宋体, a price in red, a frame and a grid line, drawn at an
// offset through the viewport origin.
void PaintQuoteView(CDC& dc) {
    dc.SetViewportOrg(10, 20);
    CRect client(0, 0, 120, 60);
    dc.FillSolidRect(&client, RGB(0, 0, 0));
    CPen grid(PS_DOT, 1, RGB(128, 0, 0));
    CPen* oldPen = dc.SelectObject(&grid);
    dc.MoveTo(0, 30);
    dc.LineTo(120, 30);
    dc.SelectObject(oldPen);
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 0));
    dc.TextOut(4, 4, "浦发银行", 8);
    dc.SetTextColor(RGB(255, 0, 0));
    CRect price(0, 36, 116, 56);
    dc.DrawText("10.23", -1, &price, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    dc.SelectObject(oldFont);
    CBrush frame(RGB(0, 128, 255));
    dc.FrameRect(&client, &frame);
}

TEST(DcRecord, RecordsWhatAViewDrew) {
    Canvas c(200, 100);
    auto recorder = std::make_shared<platform::DcRecorder>();
    c.dc.SetRecorder(recorder);
    PaintQuoteView(c.dc);
    c.dc.SetRecorder(nullptr);

    std::vector<DrawCall> calls = recorder->Calls();
    std::vector<DrawKind> kinds;
    for (const DrawCall& call : calls) kinds.push_back(call.kind);
    EXPECT_EQ(kinds, (std::vector<DrawKind>{DrawKind::FillRect, DrawKind::Line, DrawKind::Text,
                                            DrawKind::Text, DrawKind::FrameRect}))
        << recorder->Dump();
    // Device coordinates: the viewport origin is applied.
    EXPECT_EQ(CRect(calls[0].rect), CRect(10, 20, 130, 80));
    EXPECT_EQ(calls[0].color, RGB(0, 0, 0));
    EXPECT_EQ(CPoint(calls[1].points[0]), CPoint(10, 50));
    EXPECT_EQ(CPoint(calls[1].points[1]), CPoint(130, 50));
    EXPECT_EQ(calls[1].penStyle, PS_DOT);
    EXPECT_EQ(calls[1].penColor, RGB(128, 0, 0));
    // Text as UTF-8, with its font and colours.
    EXPECT_EQ(calls[2].text, U8(u8"浦发银行"));
    EXPECT_EQ(calls[2].fontFace, U8(u8"宋体"));
    EXPECT_EQ(calls[2].fontHeight, -12);
    EXPECT_EQ(calls[2].textColor, RGB(255, 255, 0));
    EXPECT_EQ(calls[2].bkMode, TRANSPARENT);
    EXPECT_EQ(CPoint(calls[2].points[0]), CPoint(14, 24));
    EXPECT_EQ(calls[3].text, "10.23");
    EXPECT_EQ(calls[3].textColor, RGB(255, 0, 0));
    EXPECT_EQ(calls[3].flags, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    EXPECT_EQ(calls[4].brushColor, RGB(0, 128, 255));
    EXPECT_EQ(recorder->Texts(), (std::vector<std::string>{U8(u8"浦发银行"), "10.23"}));

    // Recording does not change what is drawn.
    Canvas plain(200, 100);
    PaintQuoteView(plain.dc);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(c.dc.GetPixel(x, y), plain.dc.GetPixel(x, y)) << x << "," << y;
}

TEST(DcRecord, SharedRecorderCollectsSeveralContexts) {
    auto recorder = std::make_shared<platform::DcRecorder>();
    Canvas a(20, 20), b(20, 20);
    a.dc.SetRecorder(recorder);
    b.dc.SetRecorder(recorder);
    a.dc.Rectangle(1, 1, 5, 5);
    b.dc.Ellipse(2, 2, 8, 8);
    a.dc.SetROP2(R2_XORPEN);
    a.dc.SetPixel(3, 3, RGB(1, 2, 3));
    ASSERT_EQ(recorder->Size(), 3u);
    auto calls = recorder->Calls();
    EXPECT_EQ(calls[0].kind, DrawKind::Rectangle);
    EXPECT_EQ(calls[1].kind, DrawKind::Ellipse);
    EXPECT_EQ(calls[2].kind, DrawKind::Pixel);
    EXPECT_EQ(calls[2].rop2, R2_XORPEN);
    EXPECT_EQ(calls[2].color, RGB(1, 2, 3));
    recorder->Clear();
    EXPECT_EQ(recorder->Size(), 0u);
}

// A test chart: 40 candles, a moving average and a cross-hair drawn with XOR.
void DrawCandles(CDC& dc, int w, int h) {
    dc.FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
    CPen up(PS_SOLID, 1, RGB(255, 60, 60)), down(PS_SOLID, 1, RGB(0, 255, 255)),
        ma(PS_SOLID, 1, RGB(255, 255, 0));
    CBrush downBrush(RGB(0, 255, 255));
    std::vector<POINT> line;
    for (int i = 0; i < 40; ++i) {
        int x = 5 + i * 7;
        int open = 100 + ((i * 37) % 50), close = 100 + ((i * 53 + 11) % 50);
        int hi = std::min(open, close) - 8 - i % 5, lo = std::max(open, close) + 6 + i % 3;
        bool rising = close < open;  // screen y grows downwards
        dc.SelectObject(rising ? &up : &down);
        dc.MoveTo(x + 2, hi);
        dc.LineTo(x + 2, lo);
        CRect body(x, std::min(open, close), x + 5, std::max(open, close) + 1);
        if (rising) {
            dc.FillSolidRect(&body, RGB(0, 0, 0));
            dc.SelectStockObject(NULL_BRUSH);
            dc.Rectangle(&body);
        } else {
            dc.FillRect(&body, &downBrush);
        }
        line.push_back(POINT{x + 2, (open + close) / 2});
    }
    dc.SelectObject(&ma);
    dc.Polyline(line.data(), static_cast<int>(line.size()));
    dc.SelectStockObject(BLACK_PEN);
}

void CrossHair(CDC& dc, CPoint at, int w, int h) {
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* old = dc.SelectObject(&pen);
    int rop = dc.SetROP2(R2_XORPEN);
    dc.MoveTo(0, at.y);
    dc.LineTo(w, at.y);
    dc.MoveTo(at.x, 0);
    dc.LineTo(at.x, h);
    dc.SetROP2(rop);
    dc.SelectObject(old);
}

TEST(DcRecord, ChartWithCrossHairRendersToPng) {
    const int w = 300, h = 200;
    Canvas c(w, h);
    DrawCandles(c.dc, w, h);
    cairo_surface_t* surface = platform::BitmapSurface(static_cast<HBITMAP>(c.bmp.m_hObject));
    ASSERT_NE(surface, nullptr);
    std::vector<COLORREF> before;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) before.push_back(c.dc.GetPixel(x, y));

    CrossHair(c.dc, CPoint(150, 120), w, h);
    EXPECT_EQ(c.dc.GetPixel(10, 120), RGB(255, 255, 255));  // black background, inverted
    auto dir = testsupport::MakeTempDir("chart");
    std::string png = (dir / "chart.png").string();
    ASSERT_EQ(cairo_surface_write_to_png(surface, png.c_str()), CAIRO_STATUS_SUCCESS);

    // The PNG holds the chart, cross-hair included.
    cairo_surface_t* loaded = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(loaded), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(loaded), w);
    EXPECT_EQ(cairo_image_surface_get_height(loaded), h);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(loaded));
    int stride = cairo_image_surface_get_stride(loaded) / 4;
    EXPECT_EQ(px[120 * stride + 10] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(px[5 * stride + 150] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(px[5 * stride + 10] & 0xFFFFFF, 0u);
    cairo_surface_destroy(loaded);

    // Moving the cross-hair: erase (draw again) and draw elsewhere; erasing the last restores.
    CrossHair(c.dc, CPoint(150, 120), w, h);
    CrossHair(c.dc, CPoint(40, 60), w, h);
    CrossHair(c.dc, CPoint(40, 60), w, h);
    std::vector<COLORREF> after;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) after.push_back(c.dc.GetPixel(x, y));
    EXPECT_EQ(after, before);
}

}  // namespace
