// The drawn tab control in pixels: flat mode with no border paints flat areas only, the body
// border has no top edge, a tab under the mouse takes the hover colour until the mouse leaves,
// a tab's text is centred when it has no image, and an image sits left of the text.

#include "LegacyTestSupport.h"

#include "src/legacyctl/MyTabCtrl.h"

#include "platform/controls/ImageList.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

namespace hl = platform::display::headless;
using legacytest::HostWnd;
using legacytest::LegacyTest;
using legacytest::Near;

namespace {

constexpr COLORREF kStrip = RGB(0, 0, 200);
constexpr COLORREF kStripEnd = RGB(0, 0, 60);
constexpr COLORREF kBody = RGB(0, 200, 0);
constexpr COLORREF kNormal = RGB(200, 0, 0);
constexpr COLORREF kHover = RGB(200, 200, 0);
constexpr COLORREF kMyTabCtrlTestSelected = RGB(0, 200, 200);
constexpr COLORREF kMyTabCtrlTestText = RGB(255, 255, 255);
constexpr COLORREF kImage = RGB(250, 0, 250);

class MyTabCtrlTest : public LegacyTest {
protected:
    void SetUp() override {
        LegacyTest::SetUp();
        ASSERT_TRUE(host_.MakeTopLevel(CRect(100, 100, 500, 300)));
        ASSERT_TRUE(tab_.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 110), &host_, 1234));
        tab_.SetBtnColor(kNormal, kHover, kMyTabCtrlTestSelected);
        tab_.SetBtnText(kMyTabCtrlTestText, 12);
        for (const char* text : {"日线", "周线", "月线"}) tab_.InsertItem(tab_.GetItemCount(), text);
        tab_.SetCurSel(0);
    }
    void TearDown() override {
        host_.DestroyWindow();
        LegacyTest::TearDown();
    }
    COLORREF At(int x, int y) { return hl::ClientPixel(tab_.m_hWnd, POINT{x, y}); }
    CRect Tab(int index) {
        CRect r;
        tab_.GetItemRect(index, &r);
        return r;
    }
    // Left and right ends of the pixels of a head that are not its own colour (the text).
    std::pair<int, int> InkSpan(const CRect& head, COLORREF face) {
        int left = head.right, right = head.left - 1;
        for (int y = head.top; y < head.bottom; ++y)
            for (int x = head.left; x < head.right; ++x)
                if (!Near(At(x, y), face, 40)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }
    HostWnd host_;
    CMyTabCtrl tab_;
};

TEST_F(MyTabCtrlTest, CreatedByTheClassItIsOwnerDrawnButtons) {
    EXPECT_EQ(tab_.GetStyle() & (TCS_OWNERDRAWFIXED | TCS_BUTTONS), TCS_OWNERDRAWFIXED | TCS_BUTTONS);
}

TEST_F(MyTabCtrlTest, FlatWithoutBorderPaintsFlatAreasOnly) {
    tab_.SetBorderColor(kStrip, kBody, 0);
    tab_.Invalidate();
    Pump();
    CRect client;
    tab_.GetClientRect(&client);
    const CRect head = tab_.HeadArea();
    EXPECT_EQ(head.bottom, Tab(0).bottom);
    // Below the heads: the body colour everywhere, no border on any edge.
    for (int y = head.bottom; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) ASSERT_EQ(At(x, y), kBody) << x << "," << y;
    // The strip left of the first head and right of the last; the heads flat in their colours.
    EXPECT_EQ(At(0, 0), kStrip);
    EXPECT_EQ(At(client.right - 1, 0), kStrip);
    const CRect selected = Tab(0), other = Tab(1);
    EXPECT_EQ(At(selected.left + 2, selected.top), kMyTabCtrlTestSelected)
        << "the selected head is full height";
    EXPECT_EQ(At(selected.left + 1, selected.top + 4), kStrip) << "heads start 2 pixels right of their tab";
    EXPECT_EQ(At(other.left + 3, other.top + 1), kStrip) << "other heads start 2 pixels lower";
    EXPECT_EQ(At(other.left + 3, other.top + 2), kNormal);
    EXPECT_EQ(At(other.left + 3, other.bottom - 1), kNormal) << "flat: no gradient";
}

TEST_F(MyTabCtrlTest, BodyBorderHasNoTopEdge) {
    tab_.DeleteAllItems();  // only the body is painted
    tab_.SetBorderColor(kStripEnd, kStrip, kBody, 1);
    tab_.Invalidate();
    Pump();
    CRect client;
    tab_.GetClientRect(&client);
    const int midX = client.right / 2, midY = client.bottom / 2;
    EXPECT_EQ(At(0, midY), kStrip) << "left edge";
    EXPECT_EQ(At(client.right - 1, midY), kStrip) << "right edge";
    EXPECT_EQ(At(midX, client.bottom - 1), kStrip) << "bottom edge";
    EXPECT_EQ(At(midX, 0), kBody) << "no top edge";
    EXPECT_EQ(At(midX, midY), kBody);
    EXPECT_EQ(At(1, midY), kBody);
    // Width 0: no border at all.
    tab_.SetBorderColor(kStripEnd, kStrip, kBody, 0);
    tab_.Invalidate();
    Pump();
    EXPECT_EQ(At(0, midY), kBody);
    EXPECT_EQ(At(midX, client.bottom - 1), kBody);
}

TEST_F(MyTabCtrlTest, GradientHeadsRunIntoTheBody) {
    tab_.SetBorderColor(kStripEnd, kStrip, kBody, 1);
    tab_.Invalidate();
    Pump();
    const CRect other = Tab(2);
    EXPECT_TRUE(Near(At(other.left + 3, other.top + 2), kNormal, 16))
        << legacytest::Hex(At(other.left + 3, other.top + 2));
    EXPECT_TRUE(Near(At(other.left + 3, other.bottom - 1), kBody, 24))
        << legacytest::Hex(At(other.left + 3, other.bottom - 1));
    EXPECT_TRUE(Near(At(0, 0), kStrip, 16)) << "the strip from its colour at the top";
}

TEST_F(MyTabCtrlTest, TabUnderTheMouseChangesColourAndReturnsOnLeave) {
    tab_.SetBorderColor(kStrip, kBody, 0);
    tab_.Invalidate();
    Pump();
    const CRect other = Tab(1);
    const POINT probe{other.left + 3, other.top + 3};
    EXPECT_EQ(At(probe.x, probe.y), kNormal);
    hl::MoveToClient(tab_.m_hWnd, other.CenterPoint());
    Pump();
    EXPECT_EQ(At(probe.x, probe.y), kHover);
    EXPECT_EQ(At(Tab(2).left + 3, Tab(2).top + 3), kNormal) << "only the tab under the mouse";
    // Out of the control: the leave notice repaints the heads.
    hl::MoveToClient(host_.m_hWnd, POINT{380, 180});
    Pump();
    EXPECT_EQ(At(probe.x, probe.y), kNormal);
    // And again: tracking is asked for anew.
    hl::MoveToClient(tab_.m_hWnd, other.CenterPoint());
    Pump();
    EXPECT_EQ(At(probe.x, probe.y), kHover);
}

TEST_F(MyTabCtrlTest, TextIsCentredWithoutAnImageAndFollowsTheImageWithOne) {
    tab_.SetBorderColor(kStrip, kBody, 0);
    tab_.Invalidate();
    Pump();
    CRect head = Tab(1);
    head.left += 2;
    head.top += 2;
    const auto [left, right] = InkSpan(head, kNormal);
    ASSERT_LT(left, right) << "the text is drawn";
    EXPECT_LE(std::abs((left + right + 1) - (head.left + head.right)), 3)
        << "text " << left << "-" << right << " in " << head.left << "-" << head.right;

    // An image: drawn inside the head, left of the text.
    CImageList images;
    ASSERT_TRUE(images.Create(12, 12, ILC_COLOR32, 1, 1));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap square;
    square.CreateBitmap(12, 12, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&square);
    dc.FillSolidRect(0, 0, 12, 12, kImage);
    dc.SelectObject(old);
    images.Add(&square, static_cast<CBitmap*>(nullptr));
    tab_.SetImageList(&images);
    TCITEM item{};
    item.mask = TCIF_IMAGE;
    item.iImage = 0;
    tab_.SetItem(1, &item);
    tab_.Invalidate();
    Pump();
    head = Tab(1);
    head.left += 2;
    head.top += 2;
    int imageLeft = head.right;
    for (int y = head.top; y < head.bottom; ++y)
        for (int x = head.left; x < head.right; ++x)
            if (At(x, y) == kImage) imageLeft = std::min(imageLeft, x);
    ASSERT_LT(imageLeft, head.right) << "the image is drawn in its head";
    const auto [textLeft, textRight] =
        InkSpan(CRect(imageLeft + 12, head.top, head.right, head.bottom), kNormal);
    EXPECT_LT(imageLeft, textLeft);
    tab_.SetImageList(nullptr);
}

}  // namespace
