// What a person sees of a stand-in page: its Chinese title and one sentence saying the terminal
// does not offer the view; never the class or library it stands for, on a full page or a short
// band of a layout cell.
#include "ChildViewFixture.h"
#include "ShellhostTest.h"

#include "src/panelbase/PlaceholderPage.h"
#include "support/TestSupport.h"

#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/PaintRecording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

class PlaceholderLookTest : public UiFixture {};

TEST_F(PlaceholderLookTest, ShowsTheTitleAndOneSentenceWithoutClassNames) {
    struct Case {
        const char* png;
        int viewType;  // -1: a panel of an outside library
        const char* title;
        const char* className;
        const char* library;
        CRect rect;
    } cases[] = {
        // A page whose library is absent.
        {"placeholder_page_absent_view.png", 99, "示例视图", "CAbsentView", nullptr, CRect(0, 0, 800, 500)},
        // A panel whose outside library is absent: a short band and a larger pane.
        {"placeholder_panel_band.png", -1, "示例面板", "CAbsentPanel", "absentlib", CRect(0, 0, 400, 60)},
        {"placeholder_panel_pane.png", -1, "示例窗格", "CAbsentPane", "absentlib", CRect(0, 0, 600, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        HostWnd host;
        ASSERT_TRUE(host.Make(CRect(100, 100, 100 + c.rect.Width(), 100 + c.rect.Height())));
        auto* page = c.library ? new CPlaceholderPage(c.title, c.className, c.library)
                               : new CPlaceholderPage(c.viewType, c.className, c.title);
        ASSERT_TRUE(page->Create(c.rect, &host, 100));
        page->SetStockID(600000);
        Drain();
        const auto recorder = platform::ui::RecordRepaint(page->GetSafeHwnd());
        const std::vector<std::string> texts = recorder->Texts();
        // The recording holds UTF-8 text.
        EXPECT_EQ(texts, (std::vector<std::string>{platform::GbkToUtf8(c.title),
                                                   testsupport::U8(u8"本终端不提供此视图。")}))
            << recorder->Dump();
        // Both lines inside the page, the title above the sentence.
        const auto calls = recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_LT(CRect(calls[0].rect).top, CRect(calls[1].rect).top);
        for (const auto& call : calls) {
            EXPECT_GE(CRect(call.rect).top, 0);
            EXPECT_LE(CRect(call.rect).bottom, c.rect.Height());
        }
        EXPECT_TRUE(hl::SaveWindowPng(host.GetSafeHwnd(), PngFolder() + "/" + c.png));
        page->DestroyWindow();
        delete page;
        host.DestroyWindow();
    }
}

}  // namespace
}  // namespace shelltest
