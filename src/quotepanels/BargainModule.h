#pragma once
// CBargainModule: the tick-by-tick trade list of one stock for the current day. The day's
// trades live in one array indexed from 0 (the first trade) to total - 1 (the newest), filled
// page by page: on the quote server by the 2007 request for the newest `wanted` trades (the
// answers and then the pushed new trades under the same data id), on the precious-metals server
// by tick answers and quote pushes turned into ticks by CTickBuilder.
//
// The page shows first shown ... end shown - 1 in four column blocks; the last page starts on
// a whole column and ends with the newest trade. Paging back grows `wanted` and asks again; the
// page follows pushed trades only while it shows the newest one.
//
// Bounds: a reply whose records do not lie inside its body is dropped whole; the array never
// grows past kMaxTicks records.

#include "src/quotepanels/TickListModule.h"

#include "platform/core/WinDef.h"

#include <vector>

constexpr UINT ID_BARGAIN_PAGE_UP = 34000;
constexpr UINT ID_BARGAIN_PAGE_DOWN = 34001;
constexpr UINT ID_BARGAIN_FIRST_PAGE = 34002;
constexpr UINT ID_BARGAIN_LAST_PAGE = 34003;

class CFont;
class CMenu;
namespace quotepanels {
// Appends a separator and the four paging commands above (上一页, 下一页, 最前一页, 最后一页).
void AppendPageMenu(CMenu* pMenu);
// The key a paging command above stands for (VK_PRIOR, VK_NEXT, VK_HOME, VK_END); 0 for any
// other id.
UINT PageCommandKey(UINT nID);
// Whether the key pages a list: Page Up or Up, Page Down or Down, Home, End.
bool IsPageKey(UINT nChar);
// The title font of the tick and daily-bar lists: 宋体, 16 pixels, normal weight.
void CreateListTitleFont(CFont& font);
}  // namespace quotepanels

class CBargainModule : public CTickListModule {
public:
    CBargainModule();
    ~CBargainModule() override;

    // CModule overrides
    void Draw(CDC* pDC, int flag) override;
    void Size(CRect rc) override;
    // Page Up/Up, Page Down/Down, Home, End: 1 when taken.
    int KeyDown(UINT nChar) override;
    void RemoveData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void AddMenu(CMenu* pMenu, CPoint pt) override;
    int OnCmdMsg(UINT nID) override;

    // ---- Own operations ---------------------------------------------------------------------
    virtual void MergeTicks(int redraw, const quotepanels::TickBatch& batch,
                            const std::vector<quotepanels::tagBargainTick>& ticks);
    virtual void RemoveGjsData(int unused);
    // One page per notch: Page Down when the 16-bit value is negative, else Page Up.
    virtual void WheelScroll(int wheel);

    // CTickListModule overrides
    bool ReadTickReply(const char* body, size_t length, int redraw) override;

    // Brings first shown onto a page the list can show and sets end shown.
    void NormalisePage();
    void UpdateWanted();
    const quotepanels::tagBargainTick* Tick(int index) const;

    // ---- State ------------------------------------------------------------------------------
    int m_nFirstShown = 0;
    int m_nEndShown = 0;
    int m_nRowsPerPage = 4;
    int m_nColumns = 4;
    int m_nRowsPerColumn = 1;
    int m_nHeaderHeight = 16;
    int m_nRowHeight = 8;
    // How often the module repainted itself: whole pages and single pushed rows.
    int m_nWholeRepaints = 0;
    int m_nRowRepaints = 0;

protected:
    // CTickListModule overrides
    // Merges the batch (MergeTicks).
    void TakeGjsBatch(int redraw, const quotepanels::TickBatch& batch,
                      const std::vector<quotepanels::tagBargainTick>& ticks) override;

private:
    void Reset();
    // Sets the total from an answer (the page follows the newest trades while it shows them);
    // true when the page moved.
    bool UpdateTotal(int total);
    bool Reserve(int total);
    void RepaintAll();
    void PaintRows(int from, int to);
    void DrawRow(CDC* pDC, int index, bool amounts);

    CFont m_fontTitle;
};
