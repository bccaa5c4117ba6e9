#pragma once
// A chart drawn on its own: stocks in the table, a colour scheme with one distinct colour per
// entry, a chart sized in a rectangle, minutes fed as a data reply would leave them, and a
// canvas (a Cairo image) that records its drawing calls and can be written as PNG.

#include "src/intradaychart/OLQuotes.h"

#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Dc.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CStock;
typedef struct _cairo_surface cairo_surface_t;

namespace charttest {

constexpr LONG kShare = 600000;      // Shanghai A share
constexpr LONG kIndex = 1;           // Shanghai composite
constexpr LONG kBond = 10001;        // Shanghai bond (hand unit)
constexpr LONG kFund = 500001;       // Shanghai fund
constexpr LONG kHongKong = 2000700;  // Hong Kong stock
constexpr LONG kMetals = 3000001;    // precious-metals contract
constexpr LONG kOverlay = 600001;

CStock* AddStock(LONG id, DWORD type, float preClose);

// Scheme colours: entry i is RGB(i * 4 + 3, 255 - i * 3, i * 7 % 256) except the few the
// pictures want readable.
void InstallScheme();

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    CDC dc;
    std::shared_ptr<platform::DcRecorder> rec = std::make_shared<platform::DcRecorder>();
    bool WritePng(const std::string& name) const;
    COLORREF Pixel(int x, int y) const { return dc.GetPixel(x, y); }

private:
    cairo_surface_t* m_surface;
};

// The information bar's mode as the price pane's markers read it.
struct FakeInfoBar : IOLQuotesInfoBar {
    short get_main_type() override { return mainType; }
    short get_data_type() override { return dataType; }
    short mainType = 0, dataType = 0;
};

// Mine data of one stock: list 0 real-time mines, list 1 the trade log (times hhmmss); a
// caption names its list and index ("mine 0 2" is the third real-time mine).
struct FakeMines : IOLQuotesMineData {
    LONG GetStockID() override { return stock; }
    void SetStockID(LONG id) override { stock = id; }
    int GetCount(int list) override { return static_cast<int>(times[list].size()); }
    LONG GetTime(int list, int index) override { return times[list][static_cast<size_t>(index)]; }
    CString GetMineCaption(int diary, int history, int index) override {
        CString s;
        if (index >= 0 && index < GetCount(diary))
            s.Format("%s %d %d", history ? "past" : "mine", diary, index);
        return s;
    }
    LONG stock = kShare;
    std::vector<LONG> times[2] = {{93500, 140000}, {100000}};
};

class ChartDrawTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A chart of the stock with the data type, laid out in rc.
    std::unique_ptr<COLQuotes> Chart(LONG id, CRect rc, short type = 0, int days = 1);
    // Today's minutes 0 .. n - 1 from make(i), then the chart's calculation.
    static void Feed(COLQuotes& chart, int n, const std::function<Minute(int)>& make);
    // A stored past day of the chart (index 0 the previous trading day).
    static tagHISMINUTE* AddPastDay(COLQuotes& chart, LONG date, int n,
                                    const std::function<Minute(int)>& make);
    // A plausible minute of a day around 10.00 with cumulative volume and amount.
    static Minute DayMinute(int i, float preClose = 10.0f);
};

}  // namespace charttest
