// A change inside one layout lays out again only that layout, at the next paint, and repaints
// only its rectangle: the controls end where a whole layout of the window puts them, and the
// picture shows them there.

#include "DuiTestSupport.h"

#include "platform/user/Paint.h"

#include <functional>
#include <string>
#include <vector>

using namespace DuiLib;
using duitest::TestWindow;
namespace hl = platform::display::headless;

namespace {

// The side control takes 60 pixels and the frame, having no width, takes the rest. The two items,
// 50 and 70 wide, differ in colour, so a single pixel tells which one is drawn there.
const char8_t* kRelayoutTestSkin =
    u8R"(<Window>
  <HorizontalLayout bkcolor="0xFF000000">
    <Control name="side" width="60" bkcolor="0xFF202020"/>
    <HorizontalLayout name="frame">
      <HorizontalLayout name="row">
        <Control name="a" width="50" bkcolor="0xFFFF0000"/>
        <Control name="b" width="70" bkcolor="0xFF00FF00"/>
      </HorizontalLayout>
    </HorizontalLayout>
  </HorizontalLayout>
</Window>)";

class RelayoutTest : public duitest::DuiTest {
protected:
    // The skin must be on disk before Open reads it. The closing Pump lets the first paint finish,
    // so that an update rectangle seen later stems from the change under test.
    void SetUp() override {
        DuiTest::SetUp();
        WriteSkin("Relayout.xml", kRelayoutTestSkin);
        ASSERT_TRUE(wnd.Open(100, 100, 400, 20));
        Pump();
    }
    CHorizontalLayoutUI* Row() { return static_cast<CHorizontalLayoutUI*>(wnd.Find("row")); }
    // The three named places come first, then the items in their present order. The length follows
    // the row's item count, so two lists are comparable only while the row's content stays the
    // same.
    std::vector<RECT> Places() {
        std::vector<RECT> places;
        for (const char* name : {"side", "frame", "row"}) places.push_back(wnd.Find(name)->GetPos());
        for (int i = 0; i < Row()->GetCount(); ++i) places.push_back(Row()->GetItemAt(i)->GetPos());
        return places;
    }
    TestWindow wnd{"Relayout.xml"};
};

bool SameRects(const std::vector<RECT>& x, const std::vector<RECT>& y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i].left != y[i].left || x[i].top != y[i].top || x[i].right != y[i].right ||
            x[i].bottom != y[i].bottom)
            return false;
    return true;
}

}  // namespace

TEST_F(RelayoutTest, AChangeInTheRowRepaintsTheFrameOnlyAndLaysOutAsTheWholeWindowWould) {
    // The cases run on one window and add up. After the fourth the row holds b and then the hidden
    // a, still 30 pixels to the left; the fifth puts the new item before them. Reordering the
    // cases changes what "first item" means.
    struct Case {
        const char* what;
        std::function<void(CHorizontalLayoutUI*)> change;
    };
    const std::vector<Case> cases = {
        {"row padding moves left",
         [](CHorizontalLayoutUI* row) {
             row->SetPadding(RECT{-30, 0, 0, 0});
         }},
        {"first item wider", [](CHorizontalLayoutUI* row) { row->GetItemAt(0)->SetFixedWidth(90); }},
        {"first item hidden", [](CHorizontalLayoutUI* row) { row->GetItemAt(0)->SetVisible(false); }},
        {"first item moved to the end",
         [](CHorizontalLayoutUI* row) {
             CControlUI* first = row->GetItemAt(0);
             // With auto-destroy off, RemoveAt leaves the control alive for the Add below. It is
             // switched on again before that, so the row owns the item as before.
             row->SetAutoDestroy(false);
             row->RemoveAt(0, true);
             row->SetAutoDestroy(true);
             row->Add(first);
         }},
        {"an item added",
         [](CHorizontalLayoutUI* row) {
             auto* c = new CControlUI;
             c->SetFixedWidth(40);
             c->SetBkColor(0xFF0000FF);
             row->AddAt(c, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(Row());
        // Read before UpdateWindow, since painting validates the window and would leave no update
        // rectangle to look at.
        RECT dirty{};
        ASSERT_TRUE(::GetUpdateRect(wnd.GetHWND(), &dirty, FALSE));
        const RECT frame = wnd.Find("frame")->GetPos();
        EXPECT_GE(dirty.left, frame.left);  // the side control is not painted again
        EXPECT_LE(dirty.right, frame.right);
        ::UpdateWindow(wnd.GetHWND());
        // Taken after the paint, which did the partial layout. UpdateLayout then lays out the
        // whole window, and equal places show that the short way gave the same result.
        const std::vector<RECT> partial = Places();
        wnd.GetPaintManager().UpdateLayout();
        EXPECT_TRUE(SameRects(partial, Places()));
        // The first visible item shows its colour where it now is.
        for (int i = 0; i < Row()->GetCount(); ++i) {
            CControlUI* item = Row()->GetItemAt(i);
            if (!item->IsVisible()) continue;
            const RECT p = item->GetPos();
            // Moved left by 30, the first item begins outside the frame, where the side control is
            // drawn. Taking the larger left edge brings the point back: of the 40-pixel item 10
            // pixels remain inside, and the point lies 2 pixels in.
            const POINT at{std::max<LONG>(p.left, frame.left) + 2, 5};
            EXPECT_EQ(hl::ClientPixel(wnd.GetHWND(), at), CRenderEngine::ToColorRef(item->GetBkColor()));
            break;
        }
    }
    EXPECT_EQ(hl::ClientPixel(wnd.GetHWND(), POINT{10, 5}), RGB(0x20, 0x20, 0x20));
}
