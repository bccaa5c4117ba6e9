// The grid library's status-bar number: its text for the decimals and sign flags, and how it is
// drawn (one line, left-aligned, vertically centred, in the colour given, the selected font kept
// unless one is given).
#include "outside/tablectl/Field.h"

#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(FieldTest, StatusBarTextFollowsTheDecimalsAndSignFlags) {
    const struct {
        float value;
        int three;
        int sign;
        const char* text;
    } cases[] = {
        {3012.346f, 0, 0, "3012.35"}, {3012.346f, 1, 0, "3012.346"}, {12.5f, 0, 1, "+12.50"},
        {-12.5f, 0, 1, "-12.50"},     {-0.125f, 1, 0, "-0.125"},     {0.0f, 0, 1, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(static_cast<LPCTSTR>(CField::StatusBarFloatText(c.value, c.three, c.sign)), c.text)
            << c.value << " " << c.three << " " << c.sign;
}

class FieldDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(200, 40, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        dc.SetRecorder(recorder);
    }
    void TearDown() override {
        dc.SetRecorder(nullptr);
        dc.SelectObject(old);
    }
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();
};

TEST_F(FieldDrawTest, DrawsOneLeftAlignedCentredLineInTheColourAndKeepsTheContext) {
    CFont selected;
    selected.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    CFont* before = dc.SelectObject(&selected);
    dc.SetTextColor(RGB(1, 2, 3));
    CField::DrawStatusBarFloat(&dc, 8.5f, CRect(10, 5, 120, 29), RGB(255, 0, 0), nullptr, nullptr, 0, 1);

    auto texts = recorder->CallsOf(platform::DrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "+8.50");
    EXPECT_EQ(texts[0].textColor, RGB(255, 0, 0));
    EXPECT_EQ(texts[0].fontHeight, -12) << "no font given: the selected one is used";
    EXPECT_EQ(texts[0].flags & (DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_RIGHT),
              DT_SINGLELINE | DT_VCENTER);
    EXPECT_EQ(texts[0].rect.left, 10);
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3)) << "the context's colour comes back";

    // A given font is used for the call only.
    CFont other;
    other.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    recorder->Clear();
    CField::DrawStatusBarFloat(&dc, 1.0f, CRect(0, 0, 100, 20), RGB(0, 255, 0), &other, nullptr, 1, 0);
    texts = recorder->CallsOf(platform::DrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "1.000");
    EXPECT_EQ(texts[0].fontHeight, -20);
    EXPECT_EQ(dc.SelectObject(before), &selected);

    CField::DrawStatusBarFloat(nullptr, 1.0f, CRect(0, 0, 1, 1), 0, nullptr, nullptr, 0,
                               0);  // no context: nothing
}

}  // namespace
