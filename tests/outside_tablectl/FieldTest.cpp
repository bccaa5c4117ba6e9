// The grid library's status-bar number: its text for the decimals and sign flags, and how it is
// drawn (one line, left-aligned, vertically centred, in the colour given, the selected font kept
// unless one is given).
#include "outside/tablectl/Field.h"

#include "platform/core/CodePage.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sign flag concerns the plus alone: 12.5 becomes "+12.50" with it, -0.125 keeps its minus
// without it, and 0 stays "0.00" although the flag is set. The other flag changes two decimals to
// three, so 3012.346 shows as "3012.35" or "3012.346".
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

// Every form is the number rounded as written (the float's exact value, halves to even), and the
// unit changes at its bounds; no form shows "-0".
TEST(FieldTest, NumberFormsRoundAsWrittenAndChangeUnitAtTheirBounds) {
    // Puts a bar after each form, so one string comparison checks the texts, their number and
    // their order. A missing or extra form changes the count of bars even if it is empty.
    auto joined = [](const std::vector<CString>& forms) {
        std::string s;
        for (const CString& f : forms) s += std::string(static_cast<LPCTSTR>(f)) + "|";
        return s;
    };
    // The forms drop decimals within one unit, then go on to the next larger unit with two
    // decimals and with one. 12345678 gives 1234.6万, 1235万, 0.12亿 and 0.1亿. 99999 still has no
    // unit, 100000 has 万. 2.5 is an exact tie and goes to the even 2.
    const struct {
        double units;
        const char* forms;
    } volumes[] = {
        {2.5, "2|"},
        {99999, "99999|"},
        {100000, "10.00万|10.0万|10万|"},
        {12345678, "1234.6万|1235万|0.12亿|0.1亿|"},
        {123456789, "1.23亿|1.2亿|1亿|0.00万亿|0.0万亿|"},
        {1e12, "1.00万亿|1.0万亿|1万亿|"},
    };
    for (const auto& c : volumes) EXPECT_EQ(joined(tablectl::VolumeForms(c.units)), c.forms) << c.units;
    // 15000000 / 10000 is 1500.0 with one decimal, and 250000000 / 100000000 is 2.50 with two: a
    // longer figure before the unit gets fewer decimals.
    EXPECT_STREQ(static_cast<LPCTSTR>(tablectl::VolumeText(15000000)), "1500.0万");
    EXPECT_STREQ(static_cast<LPCTSTR>(tablectl::VolumeText(2.5e8)), "2.50亿");

    EXPECT_EQ(joined(tablectl::FloatForms(2.675f, 0, 0)), "2.67|2.7|3|");  // 2.675f lies below 2.675
    // Each form is rounded from the value itself, not from the form before it. 12.3456 gives 12.35
    // and then 12.3; rounding the text 12.35 once more would give 12.4.
    EXPECT_EQ(joined(tablectl::FloatForms(12.3456f, 1, 1)), "+12.346|+12.35|+12.3|+12|");
    // The sign flag is set, yet no sign appears: the sign goes by the rounded digits, and -0.004
    // leaves nothing but zeros.
    EXPECT_EQ(joined(tablectl::FloatForms(-0.004f, 0, 1)), "0.00|0.0|0|");
    // 9.995f is stored slightly below 9.995, so two decimals give 9.99 while one decimal already
    // reaches 10.0.
    EXPECT_EQ(joined(tablectl::PercentForms(9.995f, 1)), "+9.99%|+10.0%|+10%|");
    // -3.25 is exact in binary, so one decimal is a real tie and goes to the even digit: -3.2 and
    // not -3.3.
    EXPECT_EQ(joined(tablectl::PercentForms(-3.25f, 1)), "-3.25%|-3.2%|-3%|");
}

// Gives a test a memory context with a bitmap and a recorder of the drawing calls. The tests read
// back texts, flags, colours and rectangles, so they check what was asked of the context rather
// than pixels. Clearing the recorder before a draw makes the counts refer to that draw.
class FieldDrawTest : public ::testing::Test {
protected:
    // The headless display is installed before the context is created, and the recorder is
    // attached last, so the setup leaves no calls in it. The bitmap is larger than the rectangles
    // the tests draw in.
    void SetUp() override {
        platform::display::InstallHeadless();
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(200, 40, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        dc.SetRecorder(recorder);
    }
    // Members are destroyed in reverse order, so bmp goes before dc. The old bitmap must be back
    // in the context by then, or bmp would be deleted while still selected.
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
    // Differs from the colour drawn with, so a painter that leaves its own colour behind is
    // noticed below.
    dc.SetTextColor(RGB(1, 2, 3));
    CField::DrawStatusBarFloat(&dc, 8.5f, CRect(10, 5, 120, 29), RGB(255, 0, 0), nullptr, nullptr, 0, 1);

    auto texts = recorder->CallsOf(platform::DrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "+8.50");
    EXPECT_EQ(texts[0].textColor, RGB(255, 0, 0));
    EXPECT_EQ(texts[0].fontHeight, -12) << "no font given: the selected one is used";
    // DT_LEFT is zero and cannot be tested as a bit. The mask therefore takes in DT_CENTER and
    // DT_RIGHT, and the comparison fails if either is set.
    EXPECT_EQ(texts[0].flags & (DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_RIGHT),
              DT_SINGLELINE | DT_VCENTER);
    EXPECT_EQ(texts[0].rect.left, 10);
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3)) << "the context's colour comes back";

    // A given font is used for the call only.
    CFont other;
    other.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    // Without this the first text would still be in the list and size() would be 2.
    recorder->Clear();
    CField::DrawStatusBarFloat(&dc, 1.0f, CRect(0, 0, 100, 20), RGB(0, 255, 0), &other, nullptr, 1, 0);
    texts = recorder->CallsOf(platform::DrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "1.000");
    EXPECT_EQ(texts[0].fontHeight, -20);
    // SelectObject returns the object it replaces, so this line proves that the first font came
    // back after the other was used. It also takes that font out of the context before both local
    // fonts are destroyed.
    EXPECT_EQ(dc.SelectObject(before), &selected);

    // There is nothing to read back: the check is that the call returns without using the null
    // pointer.
    CField::DrawStatusBarFloat(nullptr, 1.0f, CRect(0, 0, 1, 1), 0, nullptr, nullptr, 0,
                               0);  // no context: nothing
}

using testsupport::U8;
using namespace tablectl;

// One cell's inputs and what it must show.
struct CellCase {
    // Picks the rule for format, unit and colour. Negative ids are in use as well, such as -2 for
    // the code and -3 to -5 for an index's member counts.
    short id;
    float value;
    // Goes into m_fPreClose and decides the colour of a price. The rows for changes, volumes and
    // finance figures leave it at 0.
    float reference;
    // Copied to m_bPrice3Decimal, m_bHandUnit and m_bZQ in this order. For a volume the last two
    // choose the divisor: 100 with neither, 1 with handUnit, 10 with bond.
    int threeDecimals, handUnit, bond;
    std::string text;  // UTF-8
    COLORREF colour;
};

TEST_F(FieldDrawTest, CellsFormatAndColourByFieldId) {
    // A change over a zero close is NaN for 0 / 0 and infinite for other numerators; both have to
    // show "-".
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // For id 5, 12345 / 100 is 123.45, shown as 123; as a bond 12345 / 10 is 1234.5, a tie that
    // goes to the even 1234. For id 90, 13635 x 10000 is 136350000, shown as 1.36亿; for id 94, 9.5
    // x 10000 is 95000, below 100000 and so without a unit. Colour goes by the rounded text: 0.004
    // has the rise colour with three decimals, -0.004 the flat one with two.
    const CellCase cases[] = {
        // prices against the reference price, two or three decimals; nothing to show is "-"
        {2, 10.5f, 10.0f, 0, 0, 0, "10.50", kRiseColour},
        {2, 9.5f, 10.0f, 0, 0, 0, "9.50", kFallColour},
        {8, 10.0f, 10.0f, 1, 0, 0, "10.000", kFlatColour},
        {2, 0.0f, 10.0f, 0, 0, 0, "-", kFlatColour},
        {26, -1.0f, 10.0f, 0, 0, 0, "-", kFlatColour},
        // signed change and percentages, coloured by sign; a change % over a zero close
        {62, 0.5f, 0, 0, 0, 0, "+0.50", kRiseColour},
        {62, -0.5f, 0, 0, 0, 0, "-0.50", kFallColour},
        {63, 1.234f, 0, 0, 0, 0, "+1.23%", kRiseColour},
        {63, -2.0f, 0, 0, 0, 0, "-2.00%", kFallColour},
        {63, nan, 0, 0, 0, 0, "-", kFlatColour},
        {63, std::numeric_limits<float>::infinity(), 0, 0, 0, 0, "-", kFlatColour},
        // volumes in hands (shares / 100, bond / 10, hand-unit as is), 万 and 亿 from 100000
        {5, 12345.0f, 0, 0, 0, 0, "123", kVolumeColour},
        {5, 12345.0f, 0, 0, 0, 1, "1234", kVolumeColour},
        {9, 99999.0f, 0, 0, 1, 0, "99999", kVolumeColour},
        {5, 123456700.0f, 0, 0, 0, 0, U8(u8"123.46万"), kVolumeColour},
        {6, 10667300.0f, 0, 0, 0, 0, U8(u8"1066.7万"), kFlatColour},
        {5, 5e9f, 0, 0, 1, 0, U8(u8"50.00亿"), kVolumeColour},
        {5, 3e12f, 0, 0, 0, 0, U8(u8"300.00亿"), kVolumeColour},  // beyond an int
        {19, -100.0f, 0, 0, 0, 0, "-", kFlatColour},
        {6, 1.5e9f, 0, 0, 0, 0, U8(u8"15.00亿"), kFlatColour},
        {70, 12.5f, 0, 0, 0, 0, "12.50", kFlatColour},
        // a value that rounds to zero shows no sign and the flat colour
        {69, -0.001f, 0, 0, 0, 0, "0.00%", kFlatColour},
        {62, -0.004f, 0, 0, 0, 0, "0.00", kFlatColour},
        {62, 0.004f, 0, 1, 0, 0, "+0.004", kRiseColour},
        // 委差: whole hands by the unit flags, coloured by sign
        {65, -200000.0f, 0, 0, 0, 0, "-2000", kFallColour},
        {65, 1250.0f, 0, 0, 0, 1, "125", kRiseColour},
        {65, 30.0f, 0, 0, 0, 0, "0", kFlatColour},
        {65, -1.5e8f, 0, 0, 0, 0, U8(u8"-150.00万"), kFallColour},
        // an index's member counts are whole numbers
        {-3, 75.0f, 0, 0, 0, 0, "75", kRiseColour},
        {-4, 1203.0f, 0, 0, 0, 0, "1203", kFallColour},
        {-5, 8.0f, 0, 0, 0, 0, "8", kFlatColour},
        // share capital, kept in 10,000 shares, with its unit
        {90, 13635.0f, 0, 0, 0, 0, U8(u8"1.36亿"), kFlatColour},
        {94, 8000.0f, 0, 0, 0, 0, U8(u8"8000.0万"), kFlatColour},
        {94, 9.5f, 0, 0, 0, 0, U8(u8"95000"), kFlatColour},
        // the finance figures kept in 10,000 yuan, with their unit
        {98, 40714.2f, 0, 0, 0, 0, U8(u8"4.07亿"), kFlatColour},
        {95, 356.5f, 0, 0, 0, 0, U8(u8"356.50万"), kFlatColour},
        {99, -523.5f, 0, 0, 0, 0, U8(u8"-523.50万"), kFlatColour},
        {101, 0.194f, 0, 0, 0, 0, "0.19", kFlatColour},  // per share: a plain number
        {-2, 600000.0f, 0, 0, 0, 0, "600000", kNameColour},
        {-2, 1.0f, 0, 0, 0, 0, "000001", kNameColour},
    };
    for (const CellCase& c : cases) {
        // A new cell for each case, so no flag or value is carried over from the case before.
        CField cell;
        cell.m_nFieldID = c.id;
        cell.m_fValue = c.value;
        cell.m_fPreClose = c.reference;
        cell.m_bPrice3Decimal = c.threeDecimals;
        cell.m_bHandUnit = c.handUnit;
        cell.m_bZQ = c.bond;
        // 120 pixels leave room for the usual form of these values, so no shorter form is taken
        // here.
        cell.Size(CRect(0, 0, 120, 20));
        recorder->Clear();
        cell.Draw(&dc, 0, 0);
        const auto texts = recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_EQ(texts.size(), 1u) << c.id << " " << c.value << "\n" << recorder->Dump();
        EXPECT_EQ(texts[0].text, c.text) << c.id << " " << c.value;
        EXPECT_EQ(texts[0].textColor, c.colour) << c.id << " " << c.value;
        // Alignment is checked for numbers with ordinary ids; cells with negative ids may differ,
        // as names do.
        if (c.id >= 0) {
            EXPECT_EQ(texts[0].flags & (DT_RIGHT | DT_CENTER), static_cast<UINT>(DT_RIGHT));
        }
        EXPECT_TRUE(recorder->CallsOf(platform::DrawKind::FillRect).empty()) << "fill 0 paints no background";
    }
}

TEST_F(FieldDrawTest, NameCarriesItsMarkAndCodeItsStatus) {
    // Marks 1, 3 and 6 show their circled number, 7 shows a T, and 0 and 8 show nothing, so 8 is
    // already past the marks that have a glyph. The favourite flag changes the colour of the name
    // and leaves the mark alone.
    const struct {
        int mark;
        int favourite;
        std::string glyph;  // empty: no mark
    } marks[] = {{0, 0, ""},        {1, 0, U8(u8"①")}, {3, 1, U8(u8"③")},
                 {6, 0, U8(u8"⑥")}, {7, 0, "T"},       {8, 0, ""}};
    const std::string name = U8(u8"浦发银行");
    for (const auto& m : marks) {
        CField cell;
        cell.m_nFieldID = -1;
        std::string gbk = platform::Utf8ToGbk(name);
        // Copies 8 bytes, two for each of the four characters, and no terminator. The name ends in
        // the right place because the rest of a new cell's m_szName is zero.
        std::memcpy(cell.m_szName, gbk.data(), gbk.size());
        cell.m_nMarkType = m.mark;
        cell.m_bFavorite = m.favourite;
        cell.Size(CRect(10, 0, 150, 20));
        recorder->Clear();
        cell.Draw(&dc, 0, 0);
        const auto texts = recorder->CallsOf(platform::DrawKind::Text);
        // The mark is drawn before the name, so the name is the last text with or without a mark.
        const auto nameCall = texts.back();
        EXPECT_EQ(nameCall.text, name);
        EXPECT_EQ(nameCall.textColor, m.favourite ? kFavouriteColour : kNameColour);
        EXPECT_EQ(nameCall.flags & (DT_RIGHT | DT_CENTER), 0u) << "names are left-aligned";
        if (m.glyph.empty()) {
            EXPECT_EQ(texts.size(), 1u) << m.mark;
            EXPECT_TRUE(cell.m_rcMark.IsRectEmpty()) << m.mark;
        } else {
            ASSERT_EQ(texts.size(), 2u) << m.mark;
            EXPECT_EQ(texts[0].text, m.glyph);
            EXPECT_EQ(texts[0].textColor, kMarkColour);
            EXPECT_FALSE(cell.m_rcMark.IsRectEmpty());
            // The cell's right edge, 150, less the two pixels of padding.
            EXPECT_EQ(cell.m_rcMark.right, 148) << "at the right end of the cell";
            // In a name cell m_rcSecond bounds the name; in the code cell below it bounds the
            // level-2 status.
            EXPECT_LE(cell.m_rcSecond.right, cell.m_rcMark.left) << "the name stays left of the mark";
        }
    }

    // The level-2 status after the code, reported as the second rectangle.
    CField code;
    code.m_nFieldID = -2;
    code.m_fValue = 600000;
    code.m_nL2Status = 2;
    code.Size(CRect(0, 0, 100, 20));
    recorder->Clear();
    code.Draw(&dc, 0, 0);
    // Comparing the whole list also fixes the order: the status is drawn first, then the code.
    ASSERT_EQ(recorder->Texts(), (std::vector<std::string>{"L2", "600000"}));
    EXPECT_EQ(code.m_rcSecond.right, 98);
    EXPECT_TRUE(code.m_rcMark.IsRectEmpty());

    // A quote-table row's code comes from its stock id (the server's rows carry no code value),
    // with the leading zeros of a Shenzhen code.
    CField row;
    row.m_nFieldID = -22;
    // The id is 1000000 times a leading number plus the code. 1000002 leaves 2 after division by
    // 1000000, which is padded to six digits. m_fValue is not set, so the text cannot come from
    // there.
    row.m_lStockID = 1 * 1000000 + 2;
    row.Size(CRect(0, 0, 100, 20));
    recorder->Clear();
    row.Draw(&dc, 0, 0);
    EXPECT_EQ(recorder->Texts(), (std::vector<std::string>{"000002"}));
}

TEST_F(FieldDrawTest, FillAndEmphasisCodes) {
    // Draw is called as (dc, highlight, 0), (dc, 0, code) and (dc, erase, 0): the first int fills
    // the background, the second frames the cell in the value's colour for codes 1 and 2.
    const struct {
        // The two numbers act independently: fill 1 with code 2 paints both the background and the
        // frame, while code 3 draws no frame.
        int fill, code;
        bool filled, framed;
    } cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, 1, false, true},
                 {0, 2, false, true},  {1, 2, true, true},  {0, 3, false, false}};
    for (const auto& c : cases) {
        CField cell;
        cell.m_nFieldID = 8;
        // 11 against a reference of 10 is a rise, which fixes the colour expected of the frame.
        cell.m_fValue = 11;
        cell.m_fPreClose = 10;
        cell.m_crBack = RGB(9, 8, 7);
        cell.Size(CRect(5, 5, 80, 25));
        recorder->Clear();
        cell.Draw(&dc, c.fill, c.code);
        const auto fills = recorder->CallsOf(platform::DrawKind::FillRect);
        ASSERT_EQ(fills.size(), c.filled ? 1u : 0u) << c.fill << " " << c.code;
        if (c.filled) {
            EXPECT_EQ(fills[0].color, RGB(9, 8, 7));
            // The fill runs from edge to edge of the cell, without the padding that the text
            // keeps.
            EXPECT_EQ(fills[0].rect.left, 5);
            EXPECT_EQ(fills[0].rect.right, 80);
        }
        const auto frames = recorder->CallsOf(platform::DrawKind::FrameRect);
        ASSERT_EQ(frames.size(), c.framed ? 1u : 0u) << c.fill << " " << c.code;
        if (c.framed) {
            EXPECT_EQ(frames[0].brushColor, kRiseColour);
        }
    }
}

// A cell or painter too narrow for a number's usual form takes the first shorter form that
// fits: fewer decimals first, then a larger unit; the number keeps every digit of its size.
TEST_F(FieldDrawTest, NarrowRectanglesTakeTheFirstShorterFormThatFits) {
    // Widths depend on the font, so one font stays selected for the whole test and serves both for
    // measuring and for drawing.
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    CFont* before = dc.SelectObject(&font);
    // The text is converted to GBK before it is measured, because 万 has two bytes there but three
    // in UTF-8 and would otherwise get a wrong width.
    auto width = [&](const std::string& utf8) {
        const CString text(platform::Utf8ToGbk(utf8).c_str());
        return dc.GetTextExtent(text).cx;
    };
    struct Case {
        const char* what;
        short id;  // a cell of this field id; 0 with painter set
        float value;
        std::string fits;  // the form the rectangle is made to hold (UTF-8)
        std::string shown;
    };
    // 9.9996e7 has the forms 9999.6万, 10000万 and 1.00亿; the first two are too wide for a cell made
    // for the third, so the larger unit is taken. 11476.98 becomes 11477.0 and then 11477 as the
    // cell shrinks. The last case has room for the usual form and must not be shortened.
    const Case cases[] = {
        {"amount drops the decimal", 6, 9.0327e7f, U8(u8"9033万"), U8(u8"9033万")},
        {"amount in a larger unit", 6, 9.9996e7f, U8(u8"1.00亿"), U8(u8"1.00亿")},
        {"index amount", 6, 9.8766e11f, U8(u8"9877亿"), U8(u8"9877亿")},
        {"index volume in hands", 5, 1.7e10f, U8(u8"170亿"), U8(u8"170亿")},
        {"price", 2, 11476.98f, U8(u8"11477.0"), U8(u8"11477.0")},
        {"price whole", 2, 11476.98f, U8(u8"11477"), U8(u8"11477")},
        {"change", 62, 196.26f, U8(u8"+196.3"), U8(u8"+196.3")},
        {"percent", 63, -12.345f, U8(u8"-12.3%"), U8(u8"-12.3%")},
        {"room for all", 6, 9.0327e7f, U8(u8"9032.7万"), U8(u8"9032.7万")},
    };
    for (const Case& c : cases) {
        CField cell;
        cell.m_nFieldID = c.id;
        cell.m_fValue = c.value;
        cell.m_fPreClose = 10;
        // With the flag 1.7e10 counts as hands already and shows as 170亿; without it the value
        // would first be divided by 100.
        cell.m_bHandUnit = c.id == 5;
        cell.Size(CRect(0, 0, width(c.fits) + 4, 20));  // the cell keeps two pixels each side
        recorder->Clear();
        cell.Draw(&dc, 0, 0);
        const auto texts = recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_EQ(texts.size(), 1u) << c.what;
        EXPECT_EQ(texts[0].text, c.shown) << c.what;
    }
    // The static painters fit their rectangles the same way.
    recorder->Clear();
    // The painters add no padding, so these rectangles are exactly as wide as the expected text,
    // without the 4 extra pixels of a cell.
    CField::DrawFloat(&dc, 11476.98f, CRect(0, 0, width("11477.0"), 20), 0, nullptr, nullptr, 0, 0);
    CField::DrawPercent(&dc, 123.456f, CRect(0, 0, width("123%"), 20), 0, nullptr);
    CField::DrawStatusBarFloat(&dc, 10240.06f, CRect(0, 0, width("10240.1"), 20), 0, nullptr, nullptr, 0, 0);
    const auto texts = recorder->CallsOf(platform::DrawKind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "11477.0");
    EXPECT_EQ(texts[1].text, "123%");
    EXPECT_EQ(texts[2].text, "10240.1");
    // Takes the local font out of the context before it is destroyed.
    dc.SelectObject(before);
}

// A line still waiting for its row (no stock, no value) shows no code, rather than "000000".
TEST_F(FieldDrawTest, ALineWithoutAStockShowsNoCode) {
    // Just the id and the size are set; the case rests on a new cell having zero as its value and
    // its stock id.
    CField cell;
    cell.m_nFieldID = -2;
    cell.Size(CRect(0, 0, 120, 20));
    recorder->Clear();
    cell.Draw(&dc, 0, 0);
    EXPECT_TRUE(recorder->CallsOf(platform::DrawKind::Text).empty());
}

// The value is a valid number, so the "-" comes from m_bIndex and not from the rule for empty
// values.
TEST_F(FieldDrawTest, AnIndexShowsNoOrderBook) {
    for (short id : {8, 9, 18, 19, 64, 65}) {
        CField cell;
        cell.m_nFieldID = id;
        cell.m_fValue = 3110.2f;
        cell.m_fPreClose = 3070.0f;
        cell.m_bIndex = 1;
        cell.Size(CRect(0, 0, 120, 20));
        recorder->Clear();
        cell.Draw(&dc, 0, 0);
        const auto texts = recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_EQ(texts.size(), 1u) << id;
        EXPECT_EQ(texts[0].text, "-") << id;
    }
    // Its own figures are drawn as for a stock.
    CField cell;
    cell.m_nFieldID = 2;
    cell.m_fValue = 3110.2f;
    cell.m_fPreClose = 3070.0f;
    cell.m_bIndex = 1;
    cell.Size(CRect(0, 0, 120, 20));
    recorder->Clear();
    cell.Draw(&dc, 0, 0);
    // at() throws on an empty list, so a cell that draws nothing fails the test instead of reading
    // past the end.
    EXPECT_EQ(recorder->CallsOf(platform::DrawKind::Text).at(0).text, "3110.20");
}

TEST_F(FieldDrawTest, StaticPaintersDrawNumbersMarksAndSides) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Passed to the painters and expected back on the number; the side mark has a colour of its
    // own.
    const COLORREF colour = RGB(1, 2, 3);
    const CRect rc(0, 0, 150, 20);
    struct Case {
        const char* what;
        std::function<void()> draw;
        std::vector<std::string> texts;
        std::vector<COLORREF> colours;
    };
    // The last three flags of DrawBS are hand unit, bond and Hong Kong. 12345 becomes 123 with
    // none of them, 1234 with bond, and stays 12345 with Hong Kong. A blank side draws no mark,
    // and a negative volume shows "-" alone even with side 'B'.
    const Case cases[] = {
        {"float",
         [&] { CField::DrawFloat(&dc, 12.3456f, rc, colour, nullptr, nullptr, 0, 0); },
         {"12.35"},
         {colour}},
        {"float 3",
         [&] { CField::DrawFloat(&dc, 12.3456f, rc, colour, nullptr, nullptr, 1, 0); },
         {"12.346"},
         {colour}},
        {"float nan",
         [&] { CField::DrawFloat(&dc, nan, rc, colour, nullptr, nullptr, 0, 0); },
         {"-"},
         {colour}},
        {"zero", [&] { CField::DrawZero(&dc, rc, colour, nullptr); }, {"-"}, {colour}},
        {"percent", [&] { CField::DrawPercent(&dc, -1.5f, rc, colour, nullptr); }, {"-1.50%"}, {colour}},
        {"percent nan", [&] { CField::DrawPercent(&dc, nan, rc, colour, nullptr); }, {"-"}, {colour}},
        {"buy",
         [&] { CField::DrawBS(&dc, 12345, 'B', rc, colour, nullptr, 0, 0, 0); },
         {"123", "B"},
         {colour, kRiseColour}},
        {"sell bond",
         [&] { CField::DrawBS(&dc, 12345, 'S', rc, colour, nullptr, 0, 1, 0); },
         {"1234", "S"},
         {colour, kFallColour}},
        {"hong kong",
         [&] { CField::DrawBS(&dc, 12345, ' ', rc, colour, nullptr, 0, 0, 1); },
         {"12345"},
         {colour}},
        {"hands big",
         [&] { CField::DrawBS(&dc, 2.5e7f, 'B', rc, colour, nullptr, 1, 0, 0); },
         {U8(u8"2500.0万"), "B"},
         {colour, kRiseColour}},
        {"negative", [&] { CField::DrawBS(&dc, -5, 'B', rc, colour, nullptr, 0, 0, 0); }, {"-"}, {colour}},
    };
    for (const Case& c : cases) {
        recorder->Clear();
        c.draw();
        const auto texts = recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_EQ(texts.size(), c.texts.size()) << c.what << "\n" << recorder->Dump();
        // The order counts: DrawBS draws the number first and the side second, the reverse of a
        // name cell, where the mark comes first.
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, c.texts[i]) << c.what;
            EXPECT_EQ(texts[i].textColor, c.colours[i]) << c.what;
            EXPECT_EQ(texts[i].flags & (DT_RIGHT | DT_CENTER), static_cast<UINT>(DT_RIGHT)) << c.what;
        }
        if (texts.size() == 2) {
            EXPECT_EQ(texts[1].rect.right, rc.right) << "the side mark ends the cell";
            EXPECT_LE(texts[0].rect.right, texts[1].rect.left) << "number left of the mark";
            // The mark stands apart from the volume: half a digit at least between the two.
            const int markInk = dc.GetTextExtent(texts[1].text.c_str()).cx;
            EXPECT_GE(texts[1].rect.right - markInk - texts[0].rect.right, dc.GetTextExtent("0").cx / 2)
                << c.what;
        }
    }
}

TEST_F(FieldDrawTest, TitleAlignsAndCarriesTheSortArrow) {
    const struct {
        // 1 gives the up arrow and -1 the down arrow; 0 and 5 give none. The grid's m_nSortDir
        // counts differently, 0 for descending and 1 for ascending, so the two are not
        // interchangeable.
        int arrow;
        // Centring is accepted in lower case as well, and 0 falls back to right alignment.
        char align;
        UINT flags;
        const char8_t* mark;  // nullptr: none
    } cases[] = {{0, 'L', DT_LEFT, nullptr}, {1, 'L', DT_LEFT, u8"↑"},  {-1, 'R', DT_RIGHT, u8"↓"},
                 {1, 'C', DT_CENTER, u8"↑"}, {0, 0, DT_RIGHT, nullptr}, {5, 'c', DT_CENTER, nullptr}};
    for (const auto& c : cases) {
        CField title;
        title.Size(CRect(0, 0, 100, 20));
        recorder->Clear();
        title.DrawTitle(&dc, CString("CODE"), c.arrow, c.align);
        const auto texts = recorder->CallsOf(platform::DrawKind::Text);
        ASSERT_EQ(texts.size(), c.mark ? 2u : 1u) << c.arrow << c.align;
        EXPECT_EQ(texts.back().text, "CODE");
        EXPECT_EQ(texts.back().flags & (DT_RIGHT | DT_CENTER), c.flags) << c.arrow << c.align;
        if (c.mark) {
            EXPECT_EQ(texts[0].text, U8(c.mark));
            EXPECT_EQ(texts[0].textColor, kMarkColour);
            // With a left-aligned title the arrow comes behind the text. With the other alignments
            // the title's rectangle ends before the arrow, so a long title cannot run into it.
            if (c.align == 'L') {
                EXPECT_GE(texts[0].rect.left, 20) << "the arrow follows a left title";
            } else {
                EXPECT_LE(texts.back().rect.right, texts[0].rect.left) << "the arrow keeps its own place";
            }
        }
    }
}

}  // namespace
