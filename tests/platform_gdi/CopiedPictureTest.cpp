// Off-screen drawing made by hand (a memory context and a bitmap, then a blit) shows in a
// recorded window's drawing as the calls that drew it, at the place the copy puts them: moved,
// scaled, through key-colour copies and nested buffers; a buffer drawn again from scratch or given
// another bitmap starts afresh; contexts not made for a recorded window keep recording the blit
// alone.
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kCopiedRed = RGB(255, 0, 0);
constexpr COLORREF kCopiedKey = RGB(255, 0, 255);
constexpr COLORREF kCopiedGrey = RGB(90, 90, 90);

// A 200 x 120 bitmap with a window context over it whose device (0, 0) is the bitmap's
// (10, 4): the stand-in for a child window's paint context, recorded.
class CopiedPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bmp.CreateBitmap(200, 120, 1, 32, nullptr));
        HDC window = platform::CreateSurfaceDC(platform::BitmapSurface(static_cast<HBITMAP>(bmp.m_hObject)),
                                               POINT{10, 4}, RECT{0, 0, 200, 120});
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(wdc.Attach(window));
        recorder = std::make_shared<platform::DcRecorder>();
        wdc.SetRecorder(recorder);
    }
    void TearDown() override {
        wdc.SetRecorder(nullptr);
        wdc.DeleteDC();
    }

    // Texts recorded, with the reference point of each.
    struct Placed {
        std::string text;
        POINT at;
    };
    std::vector<Placed> Texts() const {
        std::vector<Placed> out;
        for (const auto& call : recorder->CallsOf(platform::DrawKind::Text))
            out.push_back({call.text, call.points.empty() ? POINT{-1, -1} : call.points[0]});
        return out;
    }

    CBitmap bmp;
    CDC wdc;
    std::shared_ptr<platform::DcRecorder> recorder;
};

// A buffer drawn at its own (0, 0) and copied somewhere else, the way windows paint by hand.
struct HandMadeBuffer {
    CDC mem;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    HandMadeBuffer(CDC* reference, int w, int h) {
        mem.CreateCompatibleDC(reference);
        bitmap.CreateCompatibleBitmap(reference ? reference : &mem, w, h);
        old = mem.SelectObject(&bitmap);
    }
    ~HandMadeBuffer() { mem.SelectObject(old); }
};

TEST_F(CopiedPictureTest, HandMadeBuffersRecordTheirCallsWhereTheCopyPutsThem) {
    struct Case {
        const char* name;
        std::function<void(CDC& target, CDC& mem)> copy;
        POINT textAt;    // where the buffer's text at (4, 3) lands, in device coordinates
        RECT fillAt;     // where its fill of (0, 0, 40, 20) lands
        bool keyFilled;  // whether the key-coloured fill shows in the recording
    };
    const Case cases[] = {
        {"a plain copy to another place",
         [](CDC& t, CDC& m) { t.BitBlt(50, 30, 40, 20, &m, 0, 0, SRCCOPY); },
         {54, 33},
         {50, 30, 90, 50},
         true},
        {"a copy of part of the buffer",
         [](CDC& t, CDC& m) { t.BitBlt(60, 10, 30, 20, &m, 2, 0, SRCCOPY); },
         {62, 13},
         {58, 10, 98, 30},
         true},
        {"a copy at double size",
         [](CDC& t, CDC& m) { t.StretchBlt(20, 20, 80, 40, &m, 0, 0, 40, 20, SRCCOPY); },
         {28, 26},
         {20, 20, 100, 60},
         true},
        {"a copy leaving out the key colour",
         [](CDC& t, CDC& m) { t.TransparentBlt(50, 30, 40, 20, &m, 0, 0, 40, 20, kCopiedKey); },
         {54, 33},
         {50, 30, 90, 50},
         false},
        {"a copy onto a window context whose origin moved",
         [](CDC& t, CDC& m) {
             t.SetWindowOrg(-5, -7);
             t.BitBlt(0, 0, 40, 20, &m, 0, 0, SRCCOPY);
             t.SetWindowOrg(0, 0);
         },
         {9, 10},
         {5, 7, 45, 27},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->Clear();
        {
            HandMadeBuffer buffer(&wdc, 40, 20);
            buffer.mem.FillSolidRect(0, 0, 40, 20, kCopiedGrey);
            buffer.mem.FillSolidRect(30, 0, 40, 20, kCopiedKey);
            buffer.mem.SetTextColor(kCopiedRed);
            buffer.mem.TextOut(4, 3, "600000", 6);
            // Nothing is recorded for the window until the copy.
            EXPECT_EQ(recorder->Size(), 0u) << recorder->Dump();
            c.copy(wdc, buffer.mem);
        }
        const auto texts = Texts();
        ASSERT_EQ(texts.size(), 1u) << recorder->Dump();
        EXPECT_EQ(texts[0].text, "600000");
        EXPECT_EQ(texts[0].at.x, c.textAt.x);
        EXPECT_EQ(texts[0].at.y, c.textAt.y);
        const auto calls = recorder->Calls();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front().kind, platform::DrawKind::FillRect);
        EXPECT_EQ(CRect(calls.front().rect), CRect(c.fillAt)) << recorder->Dump();
        EXPECT_EQ(calls.front().color, kCopiedGrey);
        // The copy itself comes last, as the window context drew it.
        EXPECT_EQ(calls.back().kind, platform::DrawKind::Blit);
        size_t keyFills = 0;
        for (const auto& call : recorder->CallsOf(platform::DrawKind::FillRect))
            keyFills += call.color == kCopiedKey;
        EXPECT_EQ(keyFills, c.keyFilled ? 1u : 0u) << recorder->Dump();
    }
}

TEST_F(CopiedPictureTest, NestedBuffersAndTheMemDCHelperFollowTheSameCopies) {
    // A hand-made buffer drawn inside a CMemDC, which lands at the window context's (20, 10).
    {
        CMemDC outer(&wdc, CRect(20, 10, 120, 60));
        outer.FillSolidRect(20, 10, 100, 50, kCopiedGrey);
        outer.TextOut(22, 12, "outer", 5);
        HandMadeBuffer inner(&outer, 30, 16);
        inner.mem.FillSolidRect(0, 0, 30, 16, kCopiedRed);
        inner.mem.TextOut(1, 2, "inner", 5);
        outer.BitBlt(70, 40, 30, 16, &inner.mem, 0, 0, SRCCOPY);
    }
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u) << recorder->Dump();
    EXPECT_EQ(texts[0].text, "outer");
    EXPECT_EQ(texts[0].at.x, 22);
    EXPECT_EQ(texts[0].at.y, 12);
    EXPECT_EQ(texts[1].text, "inner");
    EXPECT_EQ(texts[1].at.x, 71);
    EXPECT_EQ(texts[1].at.y, 42);
    // The pixels went the same way.
    EXPECT_EQ(wdc.GetPixel(70, 40), kCopiedRed);
    EXPECT_EQ(wdc.GetPixel(69, 40), kCopiedGrey);
    EXPECT_EQ(wdc.GetPixel(30, 50), kCopiedGrey);
}

TEST_F(CopiedPictureTest, ABufferDrawnAgainOrGivenAnotherBitmapStartsAfresh) {
    HandMadeBuffer buffer(&wdc, 40, 20);
    auto paint = [&](const char* text) {
        buffer.mem.FillSolidRect(0, 0, 40, 20, kCopiedGrey);
        buffer.mem.TextOut(2, 2, text, static_cast<int>(std::string(text).size()));
    };
    // A buffer kept from paint to paint and filled whole each time: each copy shows what is on
    // it now, not everything it ever held.
    paint("first");
    wdc.BitBlt(0, 0, 40, 20, &buffer.mem, 0, 0, SRCCOPY);
    paint("second");
    recorder->Clear();
    wdc.BitBlt(0, 0, 40, 20, &buffer.mem, 0, 0, SRCCOPY);
    ASSERT_EQ(Texts().size(), 1u) << recorder->Dump();
    EXPECT_EQ(Texts()[0].text, "second");
    // Drawing over part of it keeps what is still there.
    buffer.mem.TextOut(2, 10, "more", 4);
    recorder->Clear();
    wdc.BitBlt(0, 0, 40, 20, &buffer.mem, 0, 0, SRCCOPY);
    ASSERT_EQ(Texts().size(), 2u) << recorder->Dump();
    EXPECT_EQ(Texts()[1].text, "more");
    // Another bitmap selected: a picture of its own (a loaded image shows as the blit alone).
    CBitmap picture;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(&wdc, 40, 20));
    CBitmap* held = buffer.mem.SelectObject(&picture);
    recorder->Clear();
    wdc.BitBlt(0, 0, 40, 20, &buffer.mem, 0, 0, SRCCOPY);
    EXPECT_TRUE(Texts().empty()) << recorder->Dump();
    EXPECT_EQ(recorder->CallsOf(platform::DrawKind::Blit).size(), 1u);
    buffer.mem.SelectObject(held);
    // A buffer drawn on bit by bit for ever keeps a bounded picture, its latest drawing in it.
    for (int i = 0; i < 60000; ++i) buffer.mem.SetPixel(i % 40, (i / 40) % 20, kCopiedRed);
    buffer.mem.TextOut(2, 2, "last", 4);
    recorder->Clear();
    wdc.BitBlt(0, 0, 40, 20, &buffer.mem, 0, 0, SRCCOPY);
    EXPECT_LE(recorder->Size(), 50002u);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].text, "last");
}

TEST_F(CopiedPictureTest, OnlyBuffersMadeForARecordedWindowFollowTheirCopies) {
    // Made without a reference, or for a plain memory context: the copy alone is recorded.
    CDC canvas;
    ASSERT_TRUE(canvas.CreateCompatibleDC(nullptr));
    CBitmap canvasBitmap;
    ASSERT_TRUE(canvasBitmap.CreateBitmap(100, 50, 1, 32, nullptr));
    CBitmap* canvasOld = canvas.SelectObject(&canvasBitmap);
    for (CDC* reference : {static_cast<CDC*>(nullptr), &canvas}) {
        recorder->Clear();
        HandMadeBuffer buffer(reference, 40, 20);
        buffer.mem.TextOut(2, 2, "x", 1);
        wdc.BitBlt(0, 0, 40, 20, &buffer.mem, 0, 0, SRCCOPY);
        EXPECT_TRUE(Texts().empty()) << recorder->Dump();
        EXPECT_EQ(recorder->CallsOf(platform::DrawKind::Blit).size(), 1u);
    }
    // A recorded test canvas sees the copy alone as well, even of a buffer made for a window.
    auto canvasRecorder = std::make_shared<platform::DcRecorder>();
    canvas.SetRecorder(canvasRecorder);
    {
        HandMadeBuffer buffer(&wdc, 40, 20);
        buffer.mem.TextOut(2, 2, "x", 1);
        canvas.BitBlt(0, 0, 40, 20, &buffer.mem, 0, 0, SRCCOPY);
    }
    EXPECT_TRUE(canvasRecorder->CallsOf(platform::DrawKind::Text).empty()) << canvasRecorder->Dump();
    EXPECT_EQ(canvasRecorder->CallsOf(platform::DrawKind::Blit).size(), 1u);
    canvas.SetRecorder(nullptr);
    // And once the window stops recording, a buffer made for it records nothing there.
    wdc.SetRecorder(nullptr);
    recorder->Clear();
    {
        HandMadeBuffer buffer(&wdc, 40, 20);
        buffer.mem.TextOut(2, 2, "x", 1);
        wdc.BitBlt(0, 0, 40, 20, &buffer.mem, 0, 0, SRCCOPY);
    }
    EXPECT_EQ(recorder->Size(), 0u);
    canvas.SelectObject(canvasOld);
}

}  // namespace
