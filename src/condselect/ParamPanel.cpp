/*
 * Draws layout text in which each "Param" marks the place of an editable indicator parameter.
 * SplitLayoutText cuts the text into lines, and DrawLine has SplitLayoutLine cut each line into
 * positioned pieces, draws the plain ones and puts an edit with a spin button on the others. The
 * slot counter is passed by reference, so numbering can run on from line to line. Create must have
 * made the controls before Place can show them. TakeTypedDefault carries typed text back into the
 * parameter.
 */
#include "src/condselect/ParamPanel.h"

#include "src/condselect/SelRules.h"

#include "src/formulakit/Indicator.h"

#include "platform/afx/Wnd.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"

namespace condselect {

namespace {

// Slot k uses two ids, 1024 + 2k for the edit and the next one for its spin button: slot 3 has
// 1030 and 1031.
constexpr UINT kFirstSlotId = 1024;
constexpr const char* kPlaceholder = "Param";

}  // namespace

// Works from left to right with cx as the running position. With x 10, a leading text 12 wide and
// slotWidth 60, the text sits at 10, the placeholder at 22 and whatever follows at 82. An empty
// line gives no pieces.
std::vector<LayoutPiece> SplitLayoutLine(const CString& line, int x, int y, int slotWidth,
                                         const std::function<int(const CString&)>& measure) {
    std::vector<LayoutPiece> pieces;
    int start = 0;
    int cx = x;
    const int length = line.GetLength();
    for (int pos = line.Find(kPlaceholder, start); pos >= 0; pos = line.Find(kPlaceholder, start)) {
        // A placeholder at the start of the line or directly after another one produces no empty
        // text piece.
        if (pos > start) {
            LayoutPiece text{LayoutPiece::Text, line.Mid(start, pos - start), cx, y, 0};
            text.width = measure(text.text);
            cx += text.width;
            pieces.push_back(text);
        }
        pieces.push_back(LayoutPiece{LayoutPiece::Param, line.Mid(pos, kPlaceholderChars), cx, y, slotWidth});
        cx += slotWidth;
        start = pos + kPlaceholderChars;
        // Near the end of the line the fixed step can carry start past the length, so the search
        // must not go on from there.
        if (start >= length) break;
    }
    if (start < length) {
        LayoutPiece text{LayoutPiece::Text, line.Mid(start), cx, y, 0};
        text.width = measure(text.text);
        pieces.push_back(text);
    }
    return pieces;
}

// Runs of line breaks count as one separator, so blank lines vanish: "A\r\n\r\nB" gives two lines.
std::vector<CString> SplitLayoutText(const CString& text) {
    std::vector<CString> lines;
    const char* p = text.GetString();
    const char* end = p + text.GetLength();
    while (p < end) {
        while (p < end && (*p == '\r' || *p == '\n')) ++p;
        const char* from = p;
        while (p < end && *p != '\r' && *p != '\n') ++p;
        if (p > from) lines.emplace_back(from, static_cast<int>(p - from));
    }
    return lines;
}

void ParamSlots::Create(CWnd* parent) {
    for (int k = 0; k < kParamSlots; ++k) {
        // Lets Create be called again without making a second set of controls.
        if (m_edits[k]) continue;
        m_edits[k] = std::make_unique<CEdit>();
        m_spins[k] = std::make_unique<CSpinButtonCtrl>();
        const CRect empty(0, 0, 0, 0);
        m_edits[k]->Create(WS_CHILD, empty, parent, kFirstSlotId + 2 * k);
        m_spins[k]->Create(WS_CHILD | UDS_SETBUDDYINT, empty, parent, kFirstSlotId + 2 * k + 1);
        // Needs the edit window to exist already; from then on the spin button writes its position
        // into that edit.
        m_spins[k]->SetBuddy(m_edits[k].get());
        if (CFont* font = parent->GetFont()) m_edits[k]->SetFont(font, FALSE);
    }
}

// Only hides the windows: their text stays readable through Text, and Place shows them again.
void ParamSlots::HideAll() {
    for (int k = 0; k < kParamSlots; ++k) {
        if (m_edits[k] && m_edits[k]->GetSafeHwnd()) m_edits[k]->ShowWindow(SW_HIDE);
        if (m_spins[k] && m_spins[k]->GetSafeHwnd()) m_spins[k]->ShowWindow(SW_HIDE);
    }
}

// Null for a slot out of range or not yet created. Text then yields an empty string and SetText
// does nothing.
CEdit* ParamSlots::Edit(int slot) const {
    return slot >= 0 && slot < kParamSlots ? m_edits[slot].get() : nullptr;
}

CSpinButtonCtrl* ParamSlots::Spin(int slot) const {
    return slot >= 0 && slot < kParamSlots ? m_spins[slot].get() : nullptr;
}

CString ParamSlots::Text(int slot) const {
    CString text;
    if (CEdit* edit = Edit(slot); edit && edit->GetSafeHwnd()) edit->GetWindowText(text);
    return text;
}

void ParamSlots::SetText(int slot, const CString& text) {
    if (CEdit* edit = Edit(slot); edit && edit->GetSafeHwnd()) edit->SetWindowText(text);
}

namespace {

// Moves and shows a child only when it is not there yet, so that repainting the panel does not
// make its parent paint again.
void PlaceChild(CWnd* child, const CRect& rect) {
    CRect now;
    child->GetWindowRect(&now);
    // GetWindowRect gives screen coordinates while rect is in the parent's, so they are converted
    // before the comparison.
    if (CWnd* parent = child->GetParent()) parent->ScreenToClient(&now);
    if (now != rect) child->MoveWindow(&rect, FALSE);
    if (!child->IsWindowVisible()) child->ShowWindow(SW_SHOW);
}

}  // namespace

// The parameter's default is the master value: typed text that TakeTypedDefault has not yet stored
// is replaced here at the next drawing. The caller ensures that slot is valid for both the
// controls and m_arParam.
void ParamSlots::Place(int slot, const LayoutPiece& piece, const CIndicator* indicator) {
    const CParam* param = indicator->m_arParam[slot];
    CEdit* edit = m_edits[slot].get();
    CSpinButtonCtrl* spin = m_spins[slot].get();
    if (!edit || !edit->GetSafeHwnd() || !param) return;
    PlaceChild(edit, CRect(CPoint(piece.x, piece.y - 2), CSize(piece.width - kSpinWidth, kSlotHeight)));
    CString value;
    value.Format("%d", param->m_nDefault);
    // Written only when different, since setting the text also resets the caret and sends a change
    // notification.
    if (Text(slot) != value) edit->SetWindowText(value);
    PlaceChild(
        spin, CRect(CPoint(piece.x + piece.width - kSpinWidth, piece.y - 2), CSize(kSpinWidth, kSlotHeight)));
    // The range must precede the position, which the control clips to it.
    spin->SetRange(param->m_nMin, param->m_nMax);
    spin->SetPos(param->m_nDefault);
}

void ParamSlots::DrawLine(CDC* dc, int x, int y, const CString& line, int& slot,
                          const CIndicator* indicator) {
    auto measure = [dc](const CString& text) { return dc->GetTextExtent(text).cx; };
    for (const LayoutPiece& piece : SplitLayoutLine(line, x, y, m_slotWidth, measure)) {
        if (piece.kind == LayoutPiece::Text) {
            dc->TextOut(piece.x, piece.y, piece.text);
            continue;
        }
        // A placeholder beyond the slots or the parameters stays text.
        if (slot < kParamSlots && indicator && slot < indicator->m_arParam.GetSize())
            Place(slot, piece, indicator);
        else
            dc->TextOut(piece.x, piece.y, piece.text);
        // Counts placeholders left as text too. With two parameters, a third placeholder has slot
        // 2 and is drawn as text.
        ++slot;
    }
}

// After a successful store the edit is rewritten from the parameter, so both show the same number;
// otherwise the typed text stays.
void ParamSlots::TakeTypedDefault(int slot, CParam& param) {
    if (!StoreParamDefault(param, ParseParamText(Text(slot).GetString()))) return;
    CString value;
    value.Format("%d", param.m_nDefault);
    SetText(slot, value);
}

PanelDrawing::PanelDrawing(CDC* dc) : m_dc(dc) {
    m_oldMode = dc->SetBkMode(TRANSPARENT);
    m_font.CreateFont(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
    m_oldFont = dc->SelectObject(&m_font);
}

PanelDrawing::~PanelDrawing() {
    // The old font goes back before m_font is destroyed, as GDI must not delete a font still
    // selected. The device context must therefore outlive this object.
    m_dc->SelectObject(m_oldFont);
    m_dc->SetBkMode(m_oldMode);
}

}  // namespace condselect
