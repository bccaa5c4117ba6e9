// ColorEditWnd: creation, text and position operations, caret, scroll bars, mouse and focus.
#include "src/formulakit/ColorEditWnd.h"

#include "src/formulakit/FormulaDialogs.h"
#include "src/formulakit/FormulaResources.h"
#include "src/formulakit/FunctionTip.h"
#include "src/formulakit/Indicator.h"

#include "platform/afx/App.h"
#include "platform/afx/ListCtrl.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/ScrollBar.h"
#include "platform/core/Module.h"
#include "platform/core/Process.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Caret.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(ColorEditWnd, CWnd)

namespace {
constexpr int kWheelLines = 5;
}  // namespace

ColorEditWnd::ColorEditWnd() {
    InitDefaults(4, 0);
}

ColorEditWnd::ColorEditWnd(CWnd* parent, const CRect& rect, int id, int tabSize, int size, const char* face,
                           bool hScroll) {
    InitDefaults(tabSize, id);
    m_pDialog = dynamic_cast<IFormulaDialog*>(parent);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL;
    if (hScroll) style |= WS_HSCROLL;
    Create(style, parent, rect, id, size, 0, face);
    Reset();
}

ColorEditWnd::~ColorEditWnd() {
    if (m_bCaret && m_hWnd) ::DestroyCaret();
    if (m_hWnd) DestroyWindow();
}

void ColorEditWnd::InitDefaults(int tabSize, int id) {
    m_edit.m_tabSize = tabSize > 0 ? tabSize : 4;
    m_nId = id;
    m_crBackground = RGB(255, 255, 255);
    m_crText = RGB(0, 0, 0);
    m_crNumber = RGB(255, 128, 0);
    m_crKeyword = RGB(0, 150, 0);
    m_crFunction = RGB(0, 128, 192);
    m_crComment = RGB(200, 200, 200);
    m_crSelection = RGB(0, 0, 128);
    m_edit.Reset();
}

BOOL ColorEditWnd::Create(DWORD style, CWnd* parent, const CRect& rect, int id, int /*size*/,
                          int /*reserved*/, const char* /*face*/) {
    CreateEditFont();
    m_keyWords = CFormulaSyntax::LoadKeyWord();
    // The checker already holds the tokenizer module (loaded from the program folder by full
    // path); the painter takes the colouring entry from the same module.
    if (m_syntax.Module())
        m_paint = reinterpret_cast<MyPainLexicalAnalysisFn>(
            GetProcAddress(m_syntax.Module(), "MyPainLexicalAnalysis"));
    m_nId = id;
    return CWnd::Create(nullptr, nullptr, style, rect, parent, static_cast<UINT>(id));
}

int ColorEditWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_hIBeam = ::LoadCursor(nullptr, IDC_IBEAM);
    m_pTip = std::make_unique<CToolTipEx>();
    m_pTip->Create(this);
    m_pRefList = std::make_unique<CListCtrl>();
    m_pRefList->Create(WS_CHILD | WS_BORDER | WS_THICKFRAME | LVS_SMALLICON, CRect(0, 0, 0, 0), this, 0);
    m_pRefImages = std::make_unique<CImageList>();
    m_pRefImages->Create(13, 16, ILC_MASK | ILC_COLOR4, 3, 0);
    if (HICON icon = ::LoadIcon(formulakit::ResourceModule(), MAKEINTRESOURCE(formulakit::IDI_LINE_NAME)))
        m_pRefImages->Add(icon);
    m_pRefList->SetImageList(m_pRefImages.get(), LVSIL_SMALL);
    m_bPendingLead = false;
    m_pendingLead = 0;
    return 0;
}

// ---- Text ---------------------------------------------------------------------------------

CString ColorEditWnd::GetText() const {
    return CString(m_edit.GetText());
}

CString ColorEditWnd::GetLine(int line) const {
    return CString(m_edit.Line(line));
}

void ColorEditWnd::ReplaceSelText(const char* text) {
    m_edit.ReplaceSelText(text);
    AfterEdit();
    ShowEditCaret();
}

void ColorEditWnd::LoadText(const char* text) {
    Reset();
    m_edit.LoadText(text);
    m_nFirstColumn = m_nFirstLine = 0;
    UpdateScrollBars();
    if (m_hWnd) Invalidate(FALSE);
}

void ColorEditWnd::UnloadText(CString& out) const {
    out = CString(m_edit.UnloadText());
}

void ColorEditWnd::SetLine(const char* text, int line) {
    m_edit.m_text._SetLine(CString(text), line);
    UpdateScrollBars();
}

void ColorEditWnd::Reset() {
    m_edit.Reset();
    m_nFirstColumn = m_nFirstLine = 0;
    m_bSelected = false;
    m_bDragging = false;
    if (m_bCaret && m_hWnd) ::DestroyCaret();
    m_bCaret = false;
    Notify(EDN_RESET);
}

void ColorEditWnd::Recolorize() {
    m_edit.m_text.FindMaxLineLen();
    if (m_hWnd) Invalidate(FALSE);
}

void ColorEditWnd::Notify(int code) {
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    if (!parent) return;
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_nId), static_cast<WORD>(code)),
                        reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- Positions and view ---------------------------------------------------------------------

void ColorEditWnd::SetCursorPos(CPoint p) {
    m_edit.m_cursor = m_edit.Clip(p);
    ShowEditCaret();
    if (m_hWnd) Invalidate(FALSE);
}

void ColorEditWnd::SetAnchorPos(CPoint p) {
    m_edit.m_anchor = m_edit.Clip(p);
    ShowEditCaret();
    if (m_hWnd) Invalidate(FALSE);
}

void ColorEditWnd::SetSelection(int anchorColumn, int anchorLine, int cursorColumn, int cursorLine) {
    m_edit.m_anchor = m_edit.Clip(CPoint(anchorColumn, anchorLine));
    m_edit.m_cursor = m_edit.Clip(CPoint(cursorColumn, cursorLine));
    ShowEditCaret();
    if (m_hWnd) Invalidate(FALSE);
}

void ColorEditWnd::SelectTextRange(int offset, int length) {
    const CPoint from = m_edit.PositionOf(offset);
    const CPoint to = m_edit.PositionOf(offset + std::max(length, 0));
    SetSelection(from.x, from.y, to.x, to.y);
    ScrollToCursor();
}

int ColorEditWnd::VisibleLines(bool all) const {
    if (!m_hWnd) return 0;
    CRect rc;
    GetClientRect(&rc);
    const int lines = rc.Height() / std::max(1, m_nLineHeight);
    return all ? lines : std::min(lines, m_edit.LineCount());
}

int ColorEditWnd::LastVisibleLine() const {
    if (!m_hWnd) return -1;
    return std::min(m_nFirstLine + VisibleLines(false), m_edit.LineCount());
}

int ColorEditWnd::VisibleColumns() const {
    if (!m_hWnd) return -1;
    CRect rc;
    GetClientRect(&rc);
    return rc.Width() / std::max(1, m_nCharWidth) - 1;
}

CRect ColorEditWnd::GetLineRect(int line) const {
    return GetLineRect(line, line);
}

CRect ColorEditWnd::GetLineRect(int a, int b) const {
    if (!m_hWnd) return CRect(-1, -1, -1, -1);
    CRect rc;
    GetClientRect(&rc);
    const int first = std::min(a, b), last = std::max(a, b);
    return CRect(rc.left, (first - m_nFirstLine) * m_nLineHeight, rc.right,
                 (last - m_nFirstLine + 1) * m_nLineHeight);
}

void ColorEditWnd::SetFirstLine(int line) {
    if (line == m_nFirstLine) return;
    m_nFirstLine = line;
    if (!m_hWnd) return;
    SetScrollPos(SB_VERT, m_nFirstLine);
    Invalidate(FALSE);
}

void ColorEditWnd::SetFirstColumn(int column) {
    if (column == m_nFirstColumn) return;
    m_nFirstColumn = column;
    if (!m_hWnd) return;
    SetScrollPos(SB_HORZ, m_nFirstColumn);
    Invalidate(FALSE);
}

void ColorEditWnd::ScrollToLine(int line) {
    SetFirstLine(std::clamp(line, 0, std::max(0, m_edit.LineCount() - 1)));
}

void ColorEditWnd::SoftScrollToLine(int line) {
    if (line < m_nFirstLine || line >= m_nFirstLine + VisibleLines(true)) ScrollToLine(line);
}

bool ColorEditWnd::CutsDoubleByte(int column) const {
    for (int l = m_nFirstLine; l < LastVisibleLine(); ++l)
        if (!formulakit::IsCharBoundary(m_edit.Line(l), column)) return true;
    return false;
}

void ColorEditWnd::ScrollToCursor() {
    if (!m_hWnd) return;
    const CPoint cur = m_edit.m_cursor;
    const int fit = VisibleLines(true);
    if (cur.y >= m_nFirstLine + fit && fit > 0)
        SetFirstLine(std::max(0, static_cast<int>(cur.y) - fit + 1));
    else if (cur.y < m_nFirstLine)
        SetFirstLine(cur.y);
    const int v = std::max(0, VisibleColumns());
    int first = m_nFirstColumn;
    if (cur.x > first + v) {
        first = cur.x - v;
        if (CutsDoubleByte(first)) ++first;
    } else if (cur.x < first) {
        first = cur.x - v / 4;
        if (first > 0 && CutsDoubleByte(first)) --first;
        first = std::max(0, first);
    } else if (first > 0 && m_nFirstLine == 0 && cur.x <= v) {
        first = 0;
    }
    SetFirstColumn(first);
}

void ColorEditWnd::UpdateScrollBars() {
    if (!m_hWnd) return;
    const int lines = m_edit.LineCount();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = VisibleLines(true) >= lines ? 0 : lines - 1;
    si.nPage = static_cast<UINT>(std::max(0, VisibleLines(false)));
    si.nPos = m_nFirstLine;
    SetScrollInfo(SB_VERT, &si);
    EnableScrollBar(SB_VERT, si.nMax > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    if (GetStyle() & WS_HSCROLL) {
        const int longest = m_edit.m_text.m_nMaxLineLen;
        const int cols = std::max(0, VisibleColumns());
        si.nMax = longest <= cols ? 0 : longest - 1;
        si.nPage = static_cast<UINT>(cols);
        si.nPos = m_nFirstColumn;
        SetScrollInfo(SB_HORZ, &si);
        EnableScrollBar(SB_HORZ, si.nMax > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    }
}

// ---- Caret and selection state -------------------------------------------------------------

void ColorEditWnd::PlaceCaret() {
    ::SetCaretPos((m_edit.m_cursor.x - m_nFirstColumn) * m_nCharWidth - 1,
                  (m_edit.m_cursor.y - m_nFirstLine) * m_nLineHeight);
}

void ColorEditWnd::ShowEditCaret() {
    if (!m_hWnd || CWnd::GetFocus() != this) return;
    if (!m_bCaret) {
        CreateSolidCaret(2, m_nLineHeight);
        m_bCaret = true;
    }
    PlaceCaret();
    ShowCaret();
}

void ColorEditWnd::HideEditCaret() {
    if (!m_bCaret || !m_hWnd) return;
    HideCaret();
    ::DestroyCaret();
    m_bCaret = false;
}

void ColorEditWnd::KeyboardAnchorUpdate() {
    if (::GetKeyState(VK_SHIFT) < 0) {
        if (m_hWnd) Invalidate(FALSE);
        return;
    }
    m_edit.m_anchor = m_edit.m_cursor;
    Selected();
}

bool ColorEditWnd::Selected() {
    const bool now = m_edit.Selected();
    if (now != m_bSelected) {
        m_bSelected = now;
        if (m_hWnd) Invalidate(FALSE);
    }
    return now;
}

void ColorEditWnd::AfterEdit() {
    m_edit.m_anchor = m_edit.m_cursor;
    m_edit.m_text.FindMaxLineLen();
    Selected();
    UpdateScrollBars();
    if (m_hWnd) Invalidate(FALSE);
}

// ---- Scroll bars and the wheel --------------------------------------------------------------

void ColorEditWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
    HideFunctionTip();  // the tip would stay where the call was
    const int lines = m_edit.LineCount();
    const int fit = VisibleLines(true);
    const int bottom = std::max(0, lines - fit);
    int first = m_nFirstLine;
    switch (nSBCode) {
        case SB_LINEUP:
            first = std::max(0, first - 1);
            break;
        case SB_LINEDOWN:
            if (first < bottom) ++first;
            break;
        case SB_PAGEUP:
            first = std::max(0, first - fit * 3 / 4);
            break;
        case SB_PAGEDOWN:
            first = std::min(bottom, first + fit * 3 / 4);
            break;
        case SB_TOP:
            first = 0;
            break;
        case SB_BOTTOM:
            first = bottom;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            first = std::min(static_cast<int>(nPos), std::max(0, lines - 1));
            break;
        default:
            return;
    }
    SetFirstLine(first);
    UpdateWindow();
    ShowEditCaret();
}

void ColorEditWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
    HideFunctionTip();
    const int cols = std::max(0, VisibleColumns());
    const int right = std::max(0, static_cast<int>(m_edit.m_text.m_nMaxLineLen) - cols);
    CRect rc;
    GetClientRect(&rc);
    const int page = rc.Width() / std::max(1, m_nCharWidth) * 3 / 4;
    int first = m_nFirstColumn;
    switch (nSBCode) {
        case SB_LINELEFT:
            first = first - 1;
            if (first > 0 && CutsDoubleByte(first)) --first;
            first = std::max(0, first);
            break;
        case SB_LINERIGHT:
            if (first < right) {
                ++first;
                if (CutsDoubleByte(first)) ++first;
            }
            break;
        case SB_PAGELEFT:
            first = std::max(0, first - page);
            break;
        case SB_PAGERIGHT:
            first = std::min(right, first + page);
            break;
        case SB_LEFT:
            first = 0;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            first = std::min(static_cast<int>(nPos), right);
            if (CutsDoubleByte(first)) ++first;
            break;
        default:
            break;  // the right end only repaints
    }
    SetFirstColumn(first);
    Invalidate(FALSE);
    ShowEditCaret();
}

BOOL ColorEditWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint /*pt*/) {
    HideFunctionTip();
    if (nFlags & (MK_SHIFT | MK_CONTROL)) return FALSE;
    if (!(GetStyle() & (WS_VSCROLL | WS_HSCROLL))) return FALSE;
    const int notches = MulDiv(-zDelta, 1, WHEEL_DELTA);
    int step = notches == -1 ? -kWheelLines : std::min(notches * kWheelLines, kWheelLines);
    const int bottom = std::max(0, m_edit.LineCount() - VisibleLines(true));
    const int first = std::clamp(m_nFirstLine + step, 0, bottom);
    SetFirstLine(first);
    ShowEditCaret();
    return TRUE;
}

void ColorEditWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    UpdateScrollBars();
}

// ---- Mouse -------------------------------------------------------------------------------------

CPoint ColorEditWnd::PointToPosition(CPoint point) const {
    const int line = std::min(point.y / std::max(1, m_nLineHeight) + m_nFirstLine, m_edit.LineCount() - 1);
    const int raw = (point.x + m_nCharWidth / 2) / std::max(1, m_nCharWidth) + m_nFirstColumn;
    return CPoint(m_edit.ClickColumn(std::max(0, line), raw), std::max(0, line));
}

void ColorEditWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bDragging = true;
    m_dragStart = point;
    SetFocus();
    SetCapture();
    HideEditCaret();
    m_edit.m_cursor = PointToPosition(point);
    if (nFlags & MK_SHIFT) {
        Invalidate(FALSE);
    } else {
        m_edit.m_anchor = m_edit.m_cursor;
        Selected();
    }
    ShowEditCaret();
}

void ColorEditWnd::OnMouseMove(UINT /*nFlags*/, CPoint point) {
    if (!m_bDragging) return;
    const int cw = std::max(1, m_nCharWidth);
    const int line = std::clamp(point.y / std::max(1, m_nLineHeight) + m_nFirstLine, 0,
                                std::max(0, m_edit.LineCount() - 1));
    const std::string text = m_edit.Line(line);
    int column;
    if (point.x > m_dragStart.x) {
        column = static_cast<int>(std::floor(static_cast<double>(point.x + cw) / cw)) + m_nFirstColumn - 1;
        column = formulakit::MoveOffDoubleByte(text, column, +1);
    } else {
        column = static_cast<int>(std::ceil(static_cast<double>(point.x - cw) / cw)) + m_nFirstColumn;
        column = formulakit::MoveOffDoubleByte(text, column, -1);
    }
    column = std::clamp(column, 0, static_cast<int>(text.size()));
    if (CPoint(column, line) == m_edit.m_cursor) return;
    HideEditCaret();
    m_edit.m_cursor = CPoint(column, line);
    Selected();
    Invalidate(FALSE);
    ShowEditCaret();
}

void ColorEditWnd::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/) {
    m_bDragging = false;
    if (CWnd::GetCapture() == this) ::ReleaseCapture();
}

void ColorEditWnd::OnLButtonDblClk(UINT /*nFlags*/, CPoint point) {
    m_bDragging = false;
    SetFocus();
    HideEditCaret();
    m_edit.SelectWordAt(PointToPosition(point));
    Selected();
    Invalidate(FALSE);
    ShowEditCaret();
}

BOOL ColorEditWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT && m_hIBeam) {
        ::SetCursor(m_hIBeam);
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void ColorEditWnd::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    ShowEditCaret();
    Notify(EDN_SETFOCUS);
}

void ColorEditWnd::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    if (CWnd::GetCapture() == this) ::ReleaseCapture();
    m_bDragging = false;
    HideEditCaret();
    // No tip is left standing over the dialog once the user works elsewhere.
    HideFunctionTip();
    Notify(EDN_KILLFOCUS);
}

UINT ColorEditWnd::OnGetDlgCode() {
    return DLGC_WANTALLKEYS;
}

// ---- Checker and translator ----------------------------------------------------------------

SYNTestResult ColorEditWnd::GetTestResult(std::vector<CParam>& params) {
    SYNTestResult result = m_syntax.GetTestResult(m_edit.GetText(), params);
    return result;
}

CString ColorEditWnd::GetTranslate() {
    return CString(m_syntax.GetTranslate(m_edit.GetText()));
}
