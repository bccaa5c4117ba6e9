// A sample dialog holding every standard and common control, rendered to gallery.png beside
// the test program (the build's tests folder) to look at.
#include "DialogTestSupport.h"

#include "support/TestSupport.h"
#include "Gallery.h"
#include "platform/display/Headless.h"

#include <unistd.h>

#include <string>

namespace hl = platform::display::headless;
using platform::ui::DialogItemTemplate;
using namespace uitest::gallery;

namespace {

class GalleryTest : public uitest::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        platform::ui::SetDialogTemplate(uitest::TestLibrary(), MAKEINTRESOURCE(kGallery), GalleryTemplate());
        m_old = AfxGetResourceHandle();
        AfxSetResourceHandle(uitest::TestLibrary());
    }
    void TearDown() override {
        AfxSetResourceHandle(m_old);
        ControlTest::TearDown();
    }
    HINSTANCE m_old = nullptr;
};

TEST_F(GalleryTest, EveryControlInOneDialog) {
    GalleryDialog dlg(&host);
    ASSERT_TRUE(dlg.Create(kGallery, &host));
    hl::PumpPending();
    // Every control was made, is visible and has a size.
    for (const DialogItemTemplate& item : GalleryTemplate().items) {
        if (static_cast<int>(item.id) == IDC_STATIC) continue;
        CWnd* control = dlg.GetDlgItem(static_cast<int>(item.id));
        ASSERT_NE(control, nullptr) << item.className << " " << item.id;
        EXPECT_TRUE(control->IsWindowVisible()) << item.className;
        CRect r;
        control->GetWindowRect(&r);
        EXPECT_GT(r.Width(), 0) << item.className;
        EXPECT_GT(r.Height(), 0) << item.className;
    }
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(kEdit)->m_hWnd);
    std::string path = (testsupport::PictureFolder() / "gallery.png").string();
    EXPECT_TRUE(hl::SaveWindowPng(dlg.m_hWnd, path)) << path;
    EXPECT_EQ(::access(path.c_str(), R_OK), 0);
    dlg.DestroyWindow();
}

}  // namespace
