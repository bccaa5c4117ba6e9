#include "src/webpanels/DuiYiJianXuanGu.h"

#include "src/basekit/DateUtil.h"
#include "src/basekit/TextUtil.h"
#include "src/panelbase/PanelView.h"
#include "src/webpanels/QuanJingView.h"

#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <cstdio>
#include <cstring>

using namespace DuiLib;

namespace webpanels {

namespace {

constexpr const char* kRootClass = "RootHorizontalLayoutUI";
constexpr const char* kStarClass = "Star";
constexpr const char* kMiddleTabSkin = "YiJianXuanGu/MiddleTab.xml";
constexpr const char* kLeftTabConstant = "con_left_tab";
constexpr int kLeftTabGrowth = 16;  // pixels per UTF-16 unit beyond the third

}  // namespace

std::array<int, kStarCount> StarStates(int level) {
    std::array<int, kStarCount> states{};
    for (int j = 0; j < kStarCount; ++j)
        states[static_cast<size_t>(j)] = level >= 2 * j + 2   ? kStarFull
                                         : level == 2 * j + 1 ? kStarHalf
                                                              : kStarEmpty;
    return states;
}

int LeftTabExtraHeight(const CString& name) {
    const int units = static_cast<int>(util::ANSIToUnicode(name.GetString()).size());
    return units > 3 ? (units - 3) * kLeftTabGrowth : 0;
}

std::optional<int> SplitterProportion(const RECT& container, int proportion, int x) {
    const int width = container.right - container.left;
    const int newWidth = container.right - x;
    if (newWidth <= 0 || width <= 0) return std::nullopt;
    const int percent = platform::ClampedTruncate<int>(static_cast<double>(newWidth) * proportion / width);
    return std::clamp(percent, kMinRightProportion, kMaxRightProportion);
}

}  // namespace webpanels

// ---- CRootHorizontalLayoutUI ------------------------------------------------------------------

void CRootHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CHorizontalLayoutUI::SetPos(rc, needInvalidate);
    // Sent, not posted: the page's views are placed inside this layout pass, before the paint.
    if (m_hParent && ::IsWindow(m_hParent)) ::SendMessage(m_hParent, webpanels::kLayoutMessage, 0, 0);
}

// ---- CYJXGStar --------------------------------------------------------------------------------

void CYJXGStar::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (std::strcmp(name, "fullimage") == 0)
        m_sFull = value;
    else if (std::strcmp(name, "halfimage") == 0)
        m_sHalf = value;
    else if (std::strcmp(name, "emptyimage") == 0)
        m_sEmpty = value;
    CControlUI::SetAttribute(name, value);
}

void CYJXGStar::SetState(int state) {
    if (state == m_nState) return;
    m_nState = state;
    Invalidate();
}

void CYJXGStar::PaintBkImage(HDC hDC) {
    const CDuiString* image = m_nState == webpanels::kStarFull    ? &m_sFull
                              : m_nState == webpanels::kStarHalf  ? &m_sHalf
                              : m_nState == webpanels::kStarEmpty ? &m_sEmpty
                                                                  : nullptr;
    if (image && !image->IsEmpty()) DrawImage(hDC, image->GetString());
}

// ---- CYJXGMiddleTab ---------------------------------------------------------------------------

CYJXGMiddleTab::CYJXGMiddleTab() {
    SetFixedHeight(webpanels::kMiddleTabHeight);
}

void CYJXGMiddleTab::DoInit() {
    CListContainerElementUI::DoInit();
    if (m_bBuilt || !m_pManager) return;  // built once, even when the row moves to another manager
    m_bBuilt = true;
    CDialogBuilder builder;
    CControlUI* content = builder.Create(webpanels::kMiddleTabSkin, nullptr, this, m_pManager);
    if (!content) {
        TRACE1("one-click picking: the strategy row skin %s could not be built\n", webpanels::kMiddleTabSkin);
        return;
    }
    Add(content);
    m_pTitle = m_pManager->FindSubControlByName(this, "title");
    m_pStockNum = m_pManager->FindSubControlByName(this, "stockNum");
    m_pChooseType = m_pManager->FindSubControlByName(this, "chooseType");
    if (CControlUI* stars = m_pManager->FindSubControlByName(this, "starParent"))
        m_pStarParent = static_cast<CContainerUI*>(stars->GetInterface("Container"));
}

CControlUI* CYJXGMiddleTab::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass && std::strcmp(pstrClass, webpanels::kStarClass) == 0) return new CYJXGStar;
    return nullptr;
}

void CYJXGMiddleTab::SetTitle(LPCTSTR text) {
    if (m_pTitle) m_pTitle->SetText(text);
}

void CYJXGMiddleTab::SetChooseType(LPCTSTR text) {
    if (m_pChooseType) m_pChooseType->SetText(text);
}

void CYJXGMiddleTab::SetStockNum(int count) {
    if (!m_pStockNum) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    m_pStockNum->SetText(text);
}

void CYJXGMiddleTab::SetStarLevel(int level) {
    if (!m_pStarParent || m_pStarParent->GetCount() != webpanels::kStarCount) return;
    const auto states = webpanels::StarStates(level);
    for (int j = 0; j < webpanels::kStarCount; ++j)
        if (auto* star = dynamic_cast<CYJXGStar*>(m_pStarParent->GetItemAt(j)))
            star->SetState(states[static_cast<size_t>(j)]);
}

// ---- CDuiYiJianXuanGu -------------------------------------------------------------------------

CDuiYiJianXuanGu::CDuiYiJianXuanGu() {
    webpanels::BuildYJXGServiceUrl();
    m_pLeftLoader = std::make_unique<CYJXGLeftTabParse>(
        [this](std::vector<t_YJXGLeftData>& tabs) { OnLeftTabs(tabs); }, webpanels::YJXGServiceUrl());
    m_PaintManager.SetUnfocus(true);
}

CDuiYiJianXuanGu::~CDuiYiJianXuanGu() {
    m_pOwner = nullptr;
    // No reply reaches the window once it is going.
    m_pStockLoader.reset();
    m_pMiddleLoader.reset();
    m_pLeftLoader.reset();
    DestroyDetached();
    m_PaintManager.AttachDialog(nullptr);
}

CControlUI* CDuiYiJianXuanGu::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass && std::strcmp(pstrClass, webpanels::kRootClass) == 0)
        return new CRootHorizontalLayoutUI(m_hWnd ? ::GetParent(m_hWnd) : nullptr);
    return nullptr;
}

void CDuiYiJianXuanGu::InitDefControl() {
    WindowBase::InitDefControl();
    auto container = [this](const char* name) -> CContainerUI* {
        CControlUI* control = m_PaintManager.FindControl(name);
        return control ? static_cast<CContainerUI*>(control->GetInterface("Container")) : nullptr;
    };
    m_pLeftTabParent = container("LefeTabParent");
    CControlUI* middle = m_PaintManager.FindControl("MiddleTabParent");
    m_pMiddleTabParent = middle ? static_cast<CListUI*>(middle->GetInterface("List")) : nullptr;
    m_pHide = m_PaintManager.FindControl("hide");
    m_pRightContainer = m_PaintManager.FindControl("right_container");
    m_pTitle = m_PaintManager.FindControl("title");
    m_pDescribe = m_PaintManager.FindControl("describe");
    m_pTime = m_PaintManager.FindControl("time");
    m_pDragTop = m_PaintManager.FindControl("rightdrag_top");
    m_pDragBottom = m_PaintManager.FindControl("rightdrag_bottom");
}

void CDuiYiJianXuanGu::InitWindow() {
    if (m_pLeftLoader) m_pLeftLoader->Request();
}

void CDuiYiJianXuanGu::OnLeftTabs(std::vector<t_YJXGLeftData>& tabs) {
    if (!m_pLeftTabParent) return;
    m_pLeftTabParent->RemoveAll();
    COptionUI* first = nullptr;
    const char* attributes = m_PaintManager.GetConstantAttributeList(webpanels::kLeftTabConstant);
    for (const t_YJXGLeftData& tab : tabs) {
        auto* option = new COptionUI;
        if (attributes) option->ApplyAttributeList(attributes);
        option->SetText(tab.strName);
        option->SetUserData(tab.strUrl);
        if (const int extra = webpanels::LeftTabExtraHeight(tab.strName))
            option->SetFixedHeight(option->GetFixedHeight() + extra);
        m_pLeftTabParent->Add(option);
        if (!first) first = option;
    }
    if (first) first->Selected(true);  // its notification loads the strategies
}

void CDuiYiJianXuanGu::SelectBigType(CControlUI* option) {
    m_pMiddleLoader = std::make_unique<CYJXGMiddleTabParse>(
        [this](std::vector<t_YJXGMiddleData>& strategies) { OnMiddleTabs(strategies); },
        option->GetUserData());
    m_pMiddleLoader->Request();
    if (m_pMiddleTabParent) m_pMiddleTabParent->RemoveAll();
    ClearRight();
    if (m_pOwner) m_pOwner->PlayWait(1);
}

void CDuiYiJianXuanGu::OnMiddleTabs(std::vector<t_YJXGMiddleData>& strategies) {
    if (m_pOwner) m_pOwner->StopWait(1);
    if (!m_pMiddleTabParent) return;
    m_pMiddleTabParent->RemoveAll();
    for (const t_YJXGMiddleData& strategy : strategies) {
        auto* row = new CYJXGMiddleTab;
        m_pMiddleTabParent->Add(row);
        // The row's content exists only once it has joined the list.
        row->SetTitle(strategy.strTypeName);
        row->SetChooseType(strategy.strChooseName);
        row->SetStockNum(strategy.nStockNum);
        row->SetStarLevel(strategy.nStarLevel);
        row->SetUserData(strategy.strUrl);
    }
    if (!strategies.empty()) m_pMiddleTabParent->SelectItem(0);
}

void CDuiYiJianXuanGu::SelectStrategy(int row) {
    CControlUI* element = m_pMiddleTabParent ? m_pMiddleTabParent->GetItemAt(row) : nullptr;
    if (!element) return;
    m_pStockLoader = std::make_unique<CYJXGStockListParse>(
        [this](t_YJXGListData& list) { OnStockList(list); }, element->GetUserData());
    m_pStockLoader->Request();
    ClearRight();
    if (m_pOwner) m_pOwner->PlayWait(2);
}

void CDuiYiJianXuanGu::OnStockList(t_YJXGListData& list) {
    if (m_pOwner) m_pOwner->StopWait(2);
    if (m_pTitle) m_pTitle->SetText(list.strTypeName);
    if (m_pDescribe) m_pDescribe->SetText(list.strTitle);
    if (m_pTime) {
        const int32_t date = static_cast<int32_t>(list.nChooseDate);
        m_pTime->SetText(util::GetDate("Y-m-d", &date).c_str());
    }
    if (m_pOwner) m_pOwner->ShowStockList(list.codes, &list.addon);
}

void CDuiYiJianXuanGu::ClearRight() {
    for (CControlUI* label : {m_pTitle, m_pDescribe, m_pTime})
        if (label) label->SetText("");
    if (m_pOwner) m_pOwner->EmptyStockList();
}

void CDuiYiJianXuanGu::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
        // Only the option that became selected loads (a skin without an option group also
        // reports the one that lost the selection).
        auto* option = static_cast<COptionUI*>(msg.pSender->GetInterface("Option"));
        if (m_pLeftTabParent && msg.pSender->GetParent() == m_pLeftTabParent && option &&
            option->IsSelected())
            SelectBigType(msg.pSender);
    } else if (msg.sType == DUI_MSGTYPE_ITEMSELECT) {
        if (m_pMiddleTabParent && msg.pSender == m_pMiddleTabParent)
            SelectStrategy(static_cast<int>(msg.wParam));
    } else if (msg.sType == DUI_MSGTYPE_CLICK) {
        if (m_pHide && msg.pSender == m_pHide && m_pRightContainer)
            m_pRightContainer->SetVisible(!m_pRightContainer->IsVisible());
    }
}

LRESULT CDuiYiJianXuanGu::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_MOUSEMOVE:
            SplitterMove(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            break;
        case WM_LBUTTONDOWN:
            SplitterDown();
            break;
        case WM_LBUTTONUP:
            SplitterUp();
            break;
        default:
            break;
    }
    return WindowBase::HandleMessage(uMsg, wParam, lParam);
}

void CDuiYiJianXuanGu::DrawSplitLine(int x) {
    panelbase::XorGuideLine(m_pOwner ? m_pOwner->HostWindow() : nullptr, true, x);
}

void CDuiYiJianXuanGu::SplitterMove(POINT pt) {
    if (m_bDragging) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        if (m_nDragX != 0) DrawSplitLine(m_nDragX);  // the previous line goes
        m_nDragX = pt.x;
        DrawSplitLine(m_nDragX);
    }
    if (m_pDragTop && m_pDragBottom) {
        const RECT top = m_pDragTop->GetPos();
        const RECT bottom = m_pDragBottom->GetPos();
        m_bHover = ::PtInRect(&top, pt) || ::PtInRect(&bottom, pt) ? 1 : 0;
        if (m_bHover) ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
    }
}

void CDuiYiJianXuanGu::SplitterDown() {
    if (m_bHover) m_bDragging = 1;
}

void CDuiYiJianXuanGu::SplitterUp() {
    if (!m_bDragging) return;
    // A press and release without a move drew no line and moves nothing.
    if (m_pRightContainer && m_nDragX != 0) {
        if (const auto percent = webpanels::SplitterProportion(m_pRightContainer->GetPos(),
                                                               m_pRightContainer->GetProportion(), m_nDragX))
            m_pRightContainer->SetProportion(*percent);
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if (m_nDragX != 0) DrawSplitLine(m_nDragX);
    m_nDragX = 0;
    m_bDragging = 0;
}
