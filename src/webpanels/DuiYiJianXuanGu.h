#pragma once
// The one-click stock picking window: three levels of choice over the picking service.
//
//   left tabs (LefeTabParent)      the big types, one option each (skin constant "con_left_tab")
//   middle list (MiddleTabParent)  the strategies of the chosen big type, one CYJXGMiddleTab
//                                  (skin "YiJianXuanGu/MiddleTab.xml") each, with stars
//   right side (right_container)   the chosen strategy: title, describe, time, and its stocks,
//                                  shown by the owner page's quote table
//
// Choosing a level's row replaces that level's loader (a late reply of the old choice is
// dropped with it), clears the right side and plays the level's wait picture. The chain of loads
// runs by itself from InitWindow: the first big type, then its first strategy are selected.
//
// The right part's width is dragged on the splitter (rightdrag_top or rightdrag_bottom): an XOR
// line follows the mouse across the owner page, and the release sets right_container's
// proportion, kept within 20 to 60 percent. The "hide" button shows or hides the right part.
//
// Skin contract: a root of class "RootHorizontalLayoutUI" (every placement of it sends message
// 1147 to the window's parent, the owner page, which then moves its views onto the skin's
// placeholders); the controls named above; "Star" controls in the middle element's skin.

#include "src/webpanels/YJXGParse.h"

#include "duilib/UIlib.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CWnd;

// What the window asks of the page it lies on.
class IYJXGHost {
public:
    virtual ~IYJXGHost() = default;
    // The picked stocks (codes as the service sends them) and their add-on values (may be null).
    virtual void ShowStockList(const std::vector<int32_t>& codes,
                               const std::map<uint32_t, addon_value_s>* addon) = 0;
    virtual void EmptyStockList() = 0;
    // Wait picture 1 (over the middle list) or 2 (over the stock list).
    virtual void PlayWait(int picture) = 0;
    virtual void StopWait(int picture) = 0;
    // The page's window, across which the splitter line is drawn.
    virtual CWnd* HostWindow() = 0;
};

namespace webpanels {

constexpr int kStarCount = 5;
constexpr int kStarFull = 0;
constexpr int kStarHalf = 1;
constexpr int kStarEmpty = 2;
// The five star states of a level in half stars.
std::array<int, kStarCount> StarStates(int level);
// What a left tab grows by for its name: 16 pixels per UTF-16 unit beyond the third.
int LeftTabExtraHeight(const CString& name);
// The right part's proportion after a splitter release at x, or nothing when the release lies
// at or right of the part's right edge (or the part has no width).
std::optional<int> SplitterProportion(const RECT& container, int proportion, int x);
constexpr int kMinRightProportion = 20;
constexpr int kMaxRightProportion = 60;
constexpr int kMiddleTabHeight = 76;

}  // namespace webpanels

// The skin's root: tells the window's parent after every placement.
class CRootHorizontalLayoutUI : public DuiLib::CHorizontalLayoutUI {
public:
    explicit CRootHorizontalLayoutUI(HWND parent) : m_hParent(parent) {}
    void SetPos(RECT rc, bool needInvalidate = true) override;

private:
    HWND m_hParent;
};

// One star: attributes "fullimage", "halfimage", "emptyimage"; the state picks the image
// (0 full, 1 half, 2 empty; any other state draws none).
class CYJXGStar : public DuiLib::CControlUI {
public:
    LPCTSTR GetClass() const override { return "YJXGStarUI"; }
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void PaintBkImage(HDC hDC) override;

    void SetState(int state);
    int GetState() const { return m_nState; }

private:
    DuiLib::CDuiString m_sFull;
    DuiLib::CDuiString m_sHalf;
    DuiLib::CDuiString m_sEmpty;
    int m_nState = webpanels::kStarEmpty;
};

// One strategy row of the middle list (76 pixels high), its content built from the skin
// "YiJianXuanGu/MiddleTab.xml" when it joins the list.
class CYJXGMiddleTab : public DuiLib::CListContainerElementUI, public DuiLib::IDialogBuilderCallback {
public:
    CYJXGMiddleTab();

    // CControlUI overrides
    void DoInit() override;
    // IDialogBuilderCallback overrides
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

    void SetTitle(LPCTSTR text);
    void SetChooseType(LPCTSTR text);
    void SetStockNum(int count);
    // Sets the five stars of starParent; another number of stars is left alone.
    void SetStarLevel(int level);

    DuiLib::CControlUI* Title() const { return m_pTitle; }
    DuiLib::CControlUI* StockNum() const { return m_pStockNum; }
    DuiLib::CControlUI* ChooseType() const { return m_pChooseType; }
    DuiLib::CContainerUI* StarParent() const { return m_pStarParent; }

private:
    bool m_bBuilt = false;
    DuiLib::CControlUI* m_pTitle = nullptr;
    DuiLib::CControlUI* m_pStockNum = nullptr;
    DuiLib::CControlUI* m_pChooseType = nullptr;
    DuiLib::CContainerUI* m_pStarParent = nullptr;
};

class CDuiYiJianXuanGu : public DuiLib::WindowBase {
public:
    CDuiYiJianXuanGu();
    ~CDuiYiJianXuanGu() override;

    // DuiLib::WindowBase overrides
    LPCTSTR GetWindowClassName() const override { return "DuiYiJianXuanGu"; }
    DuiLib::CDuiString GetSkinFile() override { return "DuiYiJianXuanGu.xml"; }
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    void InitWindow() override;
    void InitDefControl() override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    void SetOwner(IYJXGHost* owner) { m_pOwner = owner; }

    // The loaders' completions.
    void OnLeftTabs(std::vector<t_YJXGLeftData>& tabs);
    void OnMiddleTabs(std::vector<t_YJXGMiddleData>& strategies);
    void OnStockList(t_YJXGListData& list);
    // Empties title, describe and time and the page's stock list.
    void ClearRight();

    CYJXGLeftTabParse* LeftLoader() const { return m_pLeftLoader.get(); }
    CYJXGMiddleTabParse* MiddleLoader() const { return m_pMiddleLoader.get(); }
    CYJXGStockListParse* StockLoader() const { return m_pStockLoader.get(); }
    DuiLib::CContainerUI* LeftTabParent() const { return m_pLeftTabParent; }
    DuiLib::CListUI* MiddleTabParent() const { return m_pMiddleTabParent; }
    DuiLib::CControlUI* RightContainer() const { return m_pRightContainer; }
    DuiLib::CControlUI* TitleLabel() const { return m_pTitle; }
    DuiLib::CControlUI* DescribeLabel() const { return m_pDescribe; }
    DuiLib::CControlUI* TimeLabel() const { return m_pTime; }
    bool IsDragging() const { return m_bDragging != 0; }
    bool IsHovering() const { return m_bHover != 0; }
    int LastDragX() const { return m_nDragX; }

protected:
    // DuiLib::WindowBase overrides
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void SelectBigType(DuiLib::CControlUI* option);
    void SelectStrategy(int row);
    void SplitterMove(POINT pt);
    void SplitterDown();
    void SplitterUp();
    void DrawSplitLine(int x);

    std::unique_ptr<CYJXGLeftTabParse> m_pLeftLoader;
    std::unique_ptr<CYJXGMiddleTabParse> m_pMiddleLoader;
    std::unique_ptr<CYJXGStockListParse> m_pStockLoader;
    IYJXGHost* m_pOwner = nullptr;
    DuiLib::CContainerUI* m_pLeftTabParent = nullptr;
    DuiLib::CListUI* m_pMiddleTabParent = nullptr;
    DuiLib::CControlUI* m_pHide = nullptr;
    DuiLib::CControlUI* m_pRightContainer = nullptr;
    DuiLib::CControlUI* m_pTitle = nullptr;
    DuiLib::CControlUI* m_pDescribe = nullptr;
    DuiLib::CControlUI* m_pTime = nullptr;
    DuiLib::CControlUI* m_pDragTop = nullptr;
    DuiLib::CControlUI* m_pDragBottom = nullptr;
    int m_bHover = 0;
    int m_bDragging = 0;
    int m_nDragX = 0;
};
