/*
 * Draws a button as a line of text with an optional underline and shows a hand cursor over it.
 * Both fonts are made in the constructor, attaching to a window switches the button to owner
 * drawing, and DrawItem then reads the public members on each paint, so a changed member shows at
 * the next repaint.
 */
#include "src/datalink/ButtonHperlink.h"

#include "src/datalink/LoginResources.h"

#include "platform/controls/Button.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CButtonHperlink, CButton)

namespace {

constexpr const char* kLinkFace = "HelveticaNeueLT Pro 55 Roman";
// DrawItem adds one for the terminator, which gives a 200-byte buffer; longer window text is cut.
constexpr int kMaxText = 199;

void MakeLinkFont(CFont& font, int height) {
    // A positive height asks for the cell height, and width 0 lets the font mapper choose the
    // matching width.
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, kLinkFace);
}

}  // namespace

HCURSOR CButtonHperlink::HandCursor() {
    // Shared by every link; loaded when the library's cursor can be had (the images are drawn by
    // the build and may come after the first link).
    static HCURSOR hand = nullptr;
    // A failed load leaves the pointer null, so the next call tries again.
    if (!hand)
        hand = static_cast<HCURSOR>(::LoadImage(
            datalink::LoginResources(), MAKEINTRESOURCE(datalink::IDC_HAND_LINK), IMAGE_CURSOR, 0, 0, 0));
    return hand;
}

CButtonHperlink::CButtonHperlink() {
    MakeLinkFont(m_fontNormal, 13);
    MakeLinkFont(m_fontSmall, 9);
    HandCursor();
}

CButtonHperlink::~CButtonHperlink() = default;

void CButtonHperlink::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    // The button type is a value within the BS_TYPEMASK bits, not a flag, so the old type is
    // cleared first. Without BS_OWNERDRAW, DrawItem would not be called.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

BOOL CButtonHperlink::OnEraseBkgnd(CDC*) {
    // Reports the background as erased, which leaves the parent's picture visible behind the text.
    return TRUE;
}

BOOL CButtonHperlink::OnSetCursor(CWnd*, UINT, UINT) {
    if (HCURSOR hand = HandCursor()) ::SetCursor(hand);
    // TRUE ends the handling, so default processing does not replace the hand with the class
    // cursor.
    return TRUE;
}

void CButtonHperlink::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    // Selected before the text is measured, because the underline's place and length come from
    // this font's extent.
    dc->SelectObject(m_bSmallFont ? &m_fontSmall : &m_fontNormal);
    if (m_bUseColor == 1) dc->SetTextColor(m_clrText);

    char text[kMaxText + 1] = {};
    ::GetWindowText(m_hWnd, text, kMaxText + 1);
    CRect client;
    GetClientRect(&client);
    const CSize extent = dc->GetTextExtent(text, static_cast<int>(std::strlen(text)));
    dc->DrawText(text, -1, &client, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_END_ELLIPSIS);
    if (m_bNoUnderline == 0) {
        CPen pen(PS_SOLID, 1, m_bUseColor == 1 ? m_clrText : RGB(0, 0, 0));
        dc->SelectObject(&pen);
        const int y = extent.cy + 1;
        dc->MoveTo(0, y);
        // The line ends with the text or at the button's edge: a text 140 wide in a client area
        // 100 wide is underlined up to 100.
        dc->LineTo(std::min<int>(client.Width(), extent.cx), y);
        // Restored inside the block, so that the pen is out of the context before its destructor
        // runs.
        dc->RestoreDC(saved);
        return;
    }
    dc->RestoreDC(saved);
}
