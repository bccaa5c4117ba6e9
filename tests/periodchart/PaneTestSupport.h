#pragma once
// Shared pieces of the K-line pane tests: a child view with fixed metrics, registered
// indicators built from output lines, bar series and a drawing canvas written as PNG.
#include "PeriodTestSupport.h"

#include "ChildViewFixture.h"

#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"

#include "tests/support/TestSupport.h"

#include <cairo.h>

#include <algorithm>

#include <string>
#include <vector>

namespace panetest {

// One output line of a test indicator: style and one value per bar (kNoValue where absent).
struct Line {
    short style = 1;
    std::vector<float> values;
    std::vector<DrawRecord> records = {};
    short first = 0;
};

// An indicator with the given outputs and axis lines, its arrays filled as a calculation would.
inline CIndicator* MakeIndicator(const char* name, const std::vector<Line>& lines,
                                 std::vector<short> axes = {}, BYTE place = 0) {
    auto* ind = new CIndicator;
    ind->m_strName = name;
    ind->m_nPlace = place;
    for (short v : axes) {
        auto* a = new CAxeValue;
        a->m_nValue = v;
        ind->m_arAxe.Add(a);
    }
    for (const Line& l : lines) {
        auto* e = new CExpression;
        e->m_nStyle = l.style;
        e->AllocMem(static_cast<short>(l.values.size()));
        for (size_t i = 0; i < l.values.size(); ++i) e->m_pValue[i] = l.values[i];
        for (size_t i = 0; i < l.records.size(); ++i) e->m_pDrawRec[i] = l.records[i];
        e->m_nFirst = l.first;
        e->m_nEnd = static_cast<short>(l.values.size());
        e->m_bValid = 1;
        ind->m_arExp.Add(e);
    }
    return ind;
}

// Bars i = 0.. with the given closes, open = close - 0.1 on even bars, + 0.1 on odd, and a
// spread of 0.2 around the body.
inline std::vector<CHisDay> Bars(const std::vector<float>& closes, LONG firstDate = 20230102) {
    std::vector<CHisDay> out(closes.size());
    for (size_t i = 0; i < closes.size(); ++i) {
        CHisDay& b = out[i];
        b.m_lDate = firstDate + static_cast<LONG>(i);
        b.m_fClose = closes[i];
        b.m_fOpen = closes[i] + (i % 2 ? 0.1f : -0.1f);
        b.m_fHigh = std::max(b.m_fOpen, b.m_fClose) + 0.2f;
        b.m_fLow = std::min(b.m_fOpen, b.m_fClose) - 0.2f;
        b.m_fVolume = 1000.0f + static_cast<float>(i * 100);
        b.m_fAmount = b.m_fVolume * b.m_fClose;
    }
    return out;
}

// A 32-bit memory canvas filled with the scheme's background.
struct Canvas {
    Canvas(int w, int h, COLORREF fill) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    ~Canvas() { dc.SelectObject(old); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    bool Save(const std::string& name) {
        cairo_surface_t* s = platform::BitmapSurface(static_cast<HBITMAP>(bmp.m_hObject));
        if (!s) return false;
        cairo_surface_flush(s);
        const std::string path = (testsupport::PictureFolder() / name).string();
        return cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    }
    // Rows in column x whose pixel has the colour.
    std::vector<int> RowsOf(int x, COLORREF colour, int y0, int y1) {
        std::vector<int> out;
        for (int y = y0; y < y1; ++y)
            if (dc.GetPixel(x, y) == colour) out.push_back(y);
        return out;
    }
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
};

}  // namespace panetest
