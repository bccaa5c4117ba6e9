#pragma once
// CBigStockOwnerRatioChart: the share of the float held by a stock's ten largest float holders
// at each notice date, as a line of points with each value written beside it.
//
// Its data is a per-stock database the data server provides (in the program folder's
// data\info\perd\tenstockholderzpb folder as <stem>.db; table tenstockholderzpb: tsr_zpb the ratio in per
// cent, tsr_noticedate yyyymmdd), with the stem "B" + code for Shanghai and "A" + code for Shenzhen.
// SetStockID loads what is on disk; RequestData asks the quote-data download thread for a
// newer copy (request key 27, replacing a queued one) and loads the local file again; message
// 7024 with result 1 for the current file reloads it. A file that cannot be opened or read
// changes nothing shown. While there are no points and the download of the file failed, the
// chart says in its plot what happened, with a link that asks for the file again. A double click in the main
// quote page's tab opens the full shareholder page on the stock; in the full page it goes back.

#include "src/holderstats/ShareholderFiles.h"
#include "src/panelbase/ModuleWnd.h"

#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

#include <cstdint>
#include <string>
#include <vector>

class CDC;

struct BIGSTOCKOWNERCHART {
    double ratio;  // per cent of the float (tsr_zpb)
    int32_t date;  // notice date yyyymmdd (tsr_noticedate)
    int32_t unused;
};
static_assert(sizeof(BIGSTOCKOWNERCHART) == 16, "ratio, date and four spare bytes");

namespace holderstats {

constexpr int kRatioRequestKey = 27;

// The ratio points of a database file in notice-date order, with the axis range (the smallest
// and largest ratio, widened by a margin when the largest is above 0); rows whose ratio is no
// finite number are left out. kRatioNotOpened, with
// nothing changed, when the file cannot be opened; kRatioReadError keeps the points read before
// the error.
int LoadRatioPoints(const char* path, const char* key, std::vector<BIGSTOCKOWNERCHART>& points, double& top,
                    double& bottom);
// The file stem of a stock ("B" or "A" and the six-digit code); previous for other markets or
// an unknown stock. A Shanghai index stands for the Shenzhen security of the same code.
CString RatioStemOf(LONG stockId, const CString& previous);
// One anti-aliased line (Xiaolin Wu) in colour on the context's pixels.
void WuLine(CDC* dc, int x0, int y0, int x1, int y1, COLORREF colour);

}  // namespace holderstats

class CBigStockOwnerRatioChart : public CModuleWnd {
    DECLARE_DYNAMIC(CBigStockOwnerRatioChart)

public:
    CBigStockOwnerRatioChart();
    ~CBigStockOwnerRatioChart() override;

    // CModule overrides
    void RequestData() override;
    void ProcData(int) override {}
    void SetStockID(LONG lStockID) override;
    // Drops this window's queued downloads and empties the points.
    virtual void ClearData();

    CString LocalPath() const;
    CString ServerPath() const;
    // Loads the local file when it is there and not empty.
    void LoadLocal();
    // Draws the chart into dc for a client area of width x height.
    void Paint(CDC* dc, int width, int height);
    // The plot row of a ratio for a plot from plotTop to plotBottom.
    int RowOf(double ratio, int plotTop, int plotBottom) const;
    // Asks for the file again after a failed download (the notice's link); the notice says so
    // until the answer. Nothing when no download can be queued.
    void Retry();
    // Whether the notice stands where the points would be.
    bool NoticeShown() const { return m_notice.Shown() && m_points.empty(); }
    // Where the notice is drawn: the plot (empty while not shown).
    CRect NoticeRect() const;
    const holderstats::DownloadNotice& Notice() const { return m_notice; }

    CWnd* m_pParentWnd = nullptr;
    int m_nShowInFlag = 0;
    char m_szStem[10];
    std::vector<BIGSTOCKOWNERCHART> m_points;
    double m_dTop = 0;
    double m_dBottom = 0;
    CPen m_penDot;
    CPen m_penFrame;
    CFont m_fontLabel;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnDownloadFinished(WPARAM wParam, LPARAM lParam);

private:
    // The plot's frame in a client area of width x height.
    static CRect PlotRect(int width, int height);

    holderstats::DownloadNotice m_notice;
};
