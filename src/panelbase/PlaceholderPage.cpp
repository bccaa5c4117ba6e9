#include "src/panelbase/PlaceholderPage.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/Process.h"
#include "platform/gdi/GdiClasses.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr COLORREF kFrameColor = RGB(0x80, 0x00, 0x00);
constexpr COLORREF kTitleColor = RGB(0xFF, 0xFF, 0x00);
constexpr COLORREF kTextColor = RGB(0xC0, 0xC0, 0xC0);
constexpr int kLineHeight = 28;
// The sentence under the title.
constexpr const char* kNotOfferedText = "本终端不提供此视图。";

}  // namespace

IMPLEMENT_DYNAMIC(CPlaceholderPage, CPanelView)

std::vector<std::string>* CPlaceholderPage::s_pJournal = nullptr;

CPlaceholderPage::CPlaceholderPage(int viewType, const char* className, const char* title)
    : m_nViewType(viewType), m_strClass(className ? className : ""), m_strTitle(title ? title : "") {}

CPlaceholderPage::CPlaceholderPage(const char* caption, const char* className, const char* library)
    : m_nViewType(-1),
      m_strClass(className ? className : ""),
      m_strTitle(caption ? caption : ""),
      m_strLibrary(library ? library : "") {}

CPlaceholderPage::~CPlaceholderPage() = default;

void CPlaceholderPage::Record(std::string call) {
    if (s_pJournal) s_pJournal->push_back(std::string(m_strTitle.GetString()) + ": " + call);
    if (m_calls.size() >= 2 * kKeptCalls)
        m_calls.erase(m_calls.begin(),
                      m_calls.begin() + static_cast<std::ptrdiff_t>(m_calls.size() - kKeptCalls + 1));
    m_calls.push_back(std::move(call));
}

int CPlaceholderPage::CountCalls(const std::string& call) const {
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
}

void CPlaceholderPage::RequestData() {
    Record("RequestData");
}

void CPlaceholderPage::RemoveData(int nFlag) {
    Record("RemoveData " + std::to_string(nFlag));
}

void CPlaceholderPage::ProcData(int nFlag) {
    Record("ProcData " + std::to_string(nFlag));
}

void CPlaceholderPage::SetGroup(short nGroup) {
    Record("SetGroup " + std::to_string(nGroup));
}

void CPlaceholderPage::SetStockID(LONG lStockID) {
    CPanelView::SetStockID(lStockID);
    Record("SetStockID " + std::to_string(lStockID));
}

void CPlaceholderPage::MouseWheel(UINT, short zDelta, CPoint) {
    Record("MouseWheel " + std::to_string(zDelta));
}

int CPlaceholderPage::Input(CString text) {
    Record("Input " + std::string(text.GetString()));
    return 0;
}

int CPlaceholderPage::KeyDown(UINT nChar) {
    Record("KeyDown " + std::to_string(nChar));
    return 0;
}

void CPlaceholderPage::EndReview() {
    Record("EndReview");
    CPanelView::EndReview();
}

void CPlaceholderPage::StartReview() {
    Record("StartReview");
    CPanelView::StartReview();
}

void CPlaceholderPage::Review(LONG lTime) {
    Record("Review " + std::to_string(lTime));
}

void CPlaceholderPage::ApplyConfig() {
    Record("ApplyConfig");
}

void CPlaceholderPage::DoPaneViewMsg(ST_PANEVIEW_MSG* msg) {
    Record("DoPaneViewMsg " + std::to_string(msg ? msg->type : -1));
}

void CPlaceholderPage::layout_save(const char*, const char* section) {
    Record(std::string("layout_save ") + (section ? section : ""));
}

void CPlaceholderPage::layout_load(const char*, const char* section) {
    Record(std::string("layout_load ") + (section ? section : ""));
}

LRESULT CPlaceholderPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // What the page stands for, for whoever reads the debug trace.
        std::string trace = "stand-in page \"" + std::string(m_strTitle.GetString()) + "\" for " +
                            std::string(m_strClass.GetString());
        if (!m_strLibrary.IsEmpty())
            trace += " of " + std::string(m_strLibrary.GetString());
        else
            trace += ", view type " + std::to_string(m_nViewType);
        ::OutputDebugString(trace.c_str());
    }
    if (message == WM_KEYDOWN || message == WM_KEYUP) {
        Record(std::string(message == WM_KEYDOWN ? "WM_KEYDOWN " : "WM_KEYUP ") + std::to_string(wParam) +
               " " + std::to_string(lParam));
    }
    return CPanelView::WindowProc(message, wParam, lParam);
}

BOOL CPlaceholderPage::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CPlaceholderPage::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, g_MyUiColor[0]);

    // A frame one pixel inside the edges, so the page's extent shows.
    CPen pen(PS_SOLID, 1, kFrameColor);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    dc.Rectangle(client.left + 1, client.top + 1, client.right - 1, client.bottom - 1);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);

    CFont font;
    font.CreatePointFont(120, "宋体");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    // A person reads the page's name and that this terminal does not offer it; the class it
    // stands for goes to the debug trace when the page is made.
    const CString lines[2] = {m_strTitle, CString(kNotOfferedText)};
    const COLORREF colors[2] = {kTitleColor, kTextColor};
    const int first = m_strTitle.IsEmpty() ? 1 : 0;
    const int count = 2 - first;
    // Short panes (bands of a few text rows) get tighter lines, so every line still shows.
    const int lineHeight = std::clamp(client.Height() / count, 16, kLineHeight);
    int y = client.top + std::max(0, (client.Height() - count * lineHeight) / 2);
    for (int i = first; i < 2; ++i) {
        CRect line(client.left, y, client.right, y + lineHeight);
        dc.SetTextColor(colors[i]);
        dc.DrawText(lines[i], &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        y += lineHeight;
    }
    dc.SelectObject(oldFont);
}
