#pragma once
// CStockThemeView: the theme ("题材") panel of the main quote page and of layout pane type 83.
// Its module window, CStockThemeModule, shows the current stock's themes (industry, region, the
// concept and style groups whose block files hold it) with the rise and rise speed of the
// industry and concept indices (one 2004 snapshot by a named id list), and below them the
// stock's hot news in a grid. A double-click on an industry or concept name opens that index.

#include "src/newsmarks/MineRecord.h"
#include "src/newsmarks/DrawnModuleWnd.h"
#include "src/newsmarks/ModulePanelView.h"
#include "src/panelbase/PanelView.h"

#include "outside/tablectl/DataGrid.h"
#include "platform/afx/RichEdit.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CStock;

// One theme of a stock.
struct tagStocTacticss {
    char name[32];     // zero-padded
    int32_t block_id;  // the theme index's stock id; 0 none
    float rise;        // field 63
    float speed;       // field 69
    int32_t kind;      // kThemeIndustry … kThemeStyle
    RECT rect;         // where the name was drawn last
};
static_assert(sizeof(tagStocTacticss) == 64);

using TOPIC_INDEX_RECORD = MINE_INDEX_RECORD;

namespace newsmarks {

enum ThemeKind : int32_t { kThemeIndustry = 0, kThemeRegion = 1, kThemeConcept = 2, kThemeStyle = 3 };

constexpr WORD kThemeRequestType = 2004;
constexpr const char* kThemeListName = "自选行业概念";
constexpr const char* kConceptIndexClass = "Talmere指数";
constexpr const char* kConceptIndexGroup = "概念指数";
constexpr DWORD kConceptIndexBit = 0x40000000;
constexpr int kBlockHeaderBytes = 84;

// Industry and concept themes are quoted (their rise and rise speed are asked for).
bool IsQuoted(const tagStocTacticss& item);

// The concept indices: the stocks of the concept-index group, or, when it is empty, every stock
// of the table carrying the concept-index type bit, in table order.
std::vector<CStock*> CollectConceptIndexes();

// True when the block file at path (84-byte header, then 4-byte stock ids) holds stockId. A
// missing file, one holding only its header, or a cut last id never match.
bool BlockFileHolds(const char* path, LONG stockId);

// The themes of stockId: region, concept and style groups in class and group order, then the
// industry when the stock's industry index is a known stock.
std::vector<tagStocTacticss> BuildThemeItems(LONG stockId, const std::vector<CStock*>& conceptIndexes);

// The request body for the industry and concept items; empty when there is none.
std::string ThemeRequestBody(const std::vector<tagStocTacticss>& items);

enum class ThemeReply { kIgnored, kRedraw, kUpdated };
// Reads a reply into the items' values. kIgnored: not this list, a later page, an error flag, a
// cut body or an id matching no item (values read before it stay); kRedraw: a row count other
// than the number of requested items (nothing changed); kUpdated: every row was taken.
ThemeReply ApplyThemeReply(const char* body, size_t length, std::vector<tagStocTacticss>& items);

}  // namespace newsmarks

class CStockThemeModule : public CDrawnModuleWnd {
    DECLARE_DYNAMIC(CStockThemeModule)

public:
    static constexpr UINT kGridId = 1;
    static constexpr UINT kContentId = 101;
    static constexpr const char* kNotAShare = "此功能只适用于A股!";

    CStockThemeModule();
    ~CStockThemeModule() override;

    // CModule overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;

    virtual void DownloadHotData();

    // Reads a reply body as ProcData does and redraws as it asks.
    newsmarks::ThemeReply TakeReply(const char* body, size_t length);
    // CDrawnModuleWnd overrides
    void DrawPanel(CDC* dc, const CRect& client) override;
    // The news-area rectangle for the client rectangle.
    CRect NewsArea(const CRect& client) const;

    std::vector<tagStocTacticss> m_items;
    CDataGrid m_grid;
    std::vector<CStock*> m_conceptIndexes;
    std::vector<WORD> m_fieldIds;
    int m_dataId = 0;
    int m_hoverItem = -1;
    std::vector<TOPIC_INDEX_RECORD> m_news;
    CRichEditCtrl* m_pContent = nullptr;
    int m_rowHeight = 15;
    int m_showContent = 0;
    RECT m_rcBack{};

protected:
    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnDownloadMessage(WPARAM wParam, LPARAM lParam);
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    void OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult);
    void LoadNews(LONG stockId);
    void LayoutNews();
    int HitItem(CPoint point) const;
    CFont* CommonFont() const;
};

class CStockThemeView : public CModulePanelView<CStockThemeModule> {
    DECLARE_DYNAMIC(CStockThemeView)

public:
    void ApplyConfig() override;
};
