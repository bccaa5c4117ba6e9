/*
 * Shows a modal colour picker built from an in-memory dialog template and returns the chosen
 * colour through the caller's CHOOSECOLOR. ChooseColor first lets the common-dialog responder
 * answer; with no reply it fills a ColorState on its stack and runs ColorProc with a pointer to
 * it. Swatch clicks and typed values both meet in the state's current colour, from which the edits
 * and the preview are refreshed. Custom colours are worked on in a copy and written back when one
 * is added, while rgbResult is written only on OK. CColorDialog wraps this and shares one custom
 * palette among its instances.
 */
#include "platform/afx/ColorDialog.h"

#include "platform/afx/Button.h"
#include "platform/afx/Edit.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/afx/Static.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdlib>
#include <string>

IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

namespace platform::ui {

namespace {

constexpr int kRed = 1101;
constexpr int kGreen = 1102;
constexpr int kBlue = 1103;
constexpr int kAddCustom = 1104;

// Turns the usual red-first notation into a COLORREF, which keeps red in the lowest byte:
// Hex(0xFF8040) becomes RGB(255, 128, 64), stored as 0x004080FF.
constexpr COLORREF Hex(unsigned rrggbb) {
    return RGB((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF);
}

// The basic colours, eight to a row.
const COLORREF kBasic[48] = {
    Hex(0xFF8080), Hex(0xFFFF80), Hex(0x80FF80), Hex(0x00FF80), Hex(0x80FFFF), Hex(0x0080FF), Hex(0xFF80C0),
    Hex(0xFF80FF), Hex(0xFF0000), Hex(0xFFFF00), Hex(0x80FF00), Hex(0x00FF40), Hex(0x00FFFF), Hex(0x0080C0),
    Hex(0x8080C0), Hex(0xFF00FF), Hex(0x804040), Hex(0xFF8040), Hex(0x00FF00), Hex(0x008080), Hex(0x004080),
    Hex(0x8080FF), Hex(0x800040), Hex(0xFF0080), Hex(0x800000), Hex(0xFF8000), Hex(0x008000), Hex(0x008040),
    Hex(0x0000FF), Hex(0x0000A0), Hex(0x800080), Hex(0x8000FF), Hex(0x400000), Hex(0x804000), Hex(0x004000),
    Hex(0x004040), Hex(0x000080), Hex(0x000040), Hex(0x400040), Hex(0x400080), Hex(0x000000), Hex(0x808000),
    Hex(0x808040), Hex(0x808080), Hex(0x408080), Hex(0xC0C0C0), Hex(0x400040), Hex(0xFFFFFF),
};

// Swatch grids in dialog units: left, top, swatch width and height, gaps.
constexpr int kGridX = 6, kBasicY = 16, kCustomY = 104, kCellW = 14, kCellH = 11, kGapX = 4, kGapY = 4;

// State of one dialog run. It must outlive the dialog, since the window keeps just a pointer to
// it. An index of -1 means no swatch of that grid is marked, and at most one of the two indices is
// set at a time.
struct ColorState {
    CHOOSECOLOR* cc = nullptr;
    COLORREF current = 0;
    COLORREF custom[16] = {};
    int selectedBasic = -1;
    int selectedCustom = -1;
    int nextCustom = 0;
    // True while the program itself fills the edits, so that their EN_CHANGE notifications aren't
    // taken for typing.
    bool updatingEdits = false;
};

// Used by both painting and hit testing, so a click lands on what was drawn. Index 10 is row 1,
// column 2: in the basic grid left is 6 + 2 * 18 = 42 and top 16 + 15 = 31, giving 42, 31, 56, 42
// in dialog units before the mapping to pixels.
RECT Swatch(HWND dlg, bool custom, int index) {
    int row = index / 8, col = index % 8;
    RECT r{kGridX + col * (kCellW + kGapX), (custom ? kCustomY : kBasicY) + row * (kCellH + kGapY), 0, 0};
    r.right = r.left + kCellW;
    r.bottom = r.top + kCellH;
    ::MapDialogRect(dlg, &r);
    return r;
}

RECT Preview(HWND dlg) {
    RECT r{160, 16, 210, 56};
    ::MapDialogRect(dlg, &r);
    return r;
}

void ShowValues(HWND dlg, ColorState* s) {
    // SetDlgItemInt makes an edit send EN_CHANGE before it returns. Without the flag, going from
    // black to (255, 128, 64) would rebuild the colour after the red write, with green and blue
    // still 0, and the target would be lost.
    s->updatingEdits = true;
    ::SetDlgItemInt(dlg, kRed, GetRValue(s->current), FALSE);
    ::SetDlgItemInt(dlg, kGreen, GetGValue(s->current), FALSE);
    ::SetDlgItemInt(dlg, kBlue, GetBValue(s->current), FALSE);
    s->updatingEdits = false;
    ::InvalidateRect(dlg, nullptr, FALSE);
}

void Paint(HDC dc, HWND dlg, ColorState* s) {
    for (int i = 0; i < 48; ++i) {
        RECT r = Swatch(dlg, false, i);
        FillSolid(dc, r, kBasic[i]);
        FrameSolid(dc, r, skin::kBorder);
        // The mark is a second, black frame 2 pixels outside the swatch, so it doesn't cover the
        // colour.
        if (i == s->selectedBasic)
            FrameSolid(dc, RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}, RGB(0, 0, 0));
    }
    for (int i = 0; i < 16; ++i) {
        RECT r = Swatch(dlg, true, i);
        FillSolid(dc, r, s->custom[i]);
        FrameSolid(dc, r, skin::kBorder);
        if (i == s->selectedCustom)
            FrameSolid(dc, RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}, RGB(0, 0, 0));
    }
    RECT p = Preview(dlg);
    FillSolid(dc, p, s->current);
    FrameSolid(dc, p, skin::kBorder);
}

INT_PTR ColorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer. Messages can arrive before that, which is
    // why the cases below test it.
    auto* s = reinterpret_cast<ColorState*>(::GetWindowLongPtr(dlg, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG:
            s = reinterpret_cast<ColorState*>(lParam);
            ::SetWindowLongPtr(dlg, DWLP_USER, lParam);
            // Three digits are enough for 255; larger entries such as 999 are still possible and
            // are capped when read.
            for (int id : {kRed, kGreen, kBlue}) ::SendDlgItemMessage(dlg, id, EM_LIMITTEXT, 3, 0);
            for (int i = 0; i < 48; ++i) {
                // The search doesn't stop at the first match, so for a colour listed twice the
                // later swatch is marked: 0x400040 stands at 38 and 46, and 46 wins.
                if (kBasic[i] == s->current) s->selectedBasic = i;
            }
            ShowValues(dlg, s);
            return TRUE;
        case WM_PAINT: {
            if (!s) return FALSE;
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(dlg, &ps);
            Paint(dc, dlg, s);
            ::EndPaint(dlg, &ps);
            return TRUE;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (!s) return FALSE;
            // The signed macros matter, as client coordinates can be negative while LOWORD and
            // HIWORD would yield large positive numbers.
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            for (int i = 0; i < 48; ++i) {
                RECT r = Swatch(dlg, false, i);
                if (::PtInRect(&r, pt)) {
                    s->current = kBasic[i];
                    s->selectedBasic = i;
                    s->selectedCustom = -1;
                    ShowValues(dlg, s);
                    // The colour is already current here, so the double click can take the same
                    // path as the OK button.
                    if (msg == WM_LBUTTONDBLCLK) ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
                    return TRUE;
                }
            }
            for (int i = 0; i < 16; ++i) {
                RECT r = Swatch(dlg, true, i);
                if (::PtInRect(&r, pt)) {
                    s->current = s->custom[i];
                    s->selectedCustom = i;
                    s->selectedBasic = -1;
                    ShowValues(dlg, s);
                    return TRUE;
                }
            }
            return FALSE;
        }
        case WM_COMMAND: {
            if (!s) return FALSE;
            int id = LOWORD(wParam);
            switch (id) {
                case kRed:
                case kGreen:
                case kBlue:
                    if (HIWORD(wParam) == EN_CHANGE && !s->updatingEdits) {
                        auto value = [&](int which) {
                            BOOL ok = FALSE;
                            UINT v = ::GetDlgItemInt(dlg, which, &ok, FALSE);
                            // An empty or unreadable edit counts as 0 and anything above 255 as
                            // 255, which keeps RGB from cutting a value down to its low byte.
                            return ok ? static_cast<int>(std::min<UINT>(v, 255)) : 0;
                        };
                        s->current = RGB(value(kRed), value(kGreen), value(kBlue));
                        // A typed colour belongs to no swatch, so both marks go. The edits aren't
                        // rewritten, which would disturb the caret.
                        s->selectedBasic = s->selectedCustom = -1;
                        ::InvalidateRect(dlg, nullptr, FALSE);
                    }
                    return TRUE;
                case kAddCustom: {
                    int slot = s->selectedCustom >= 0 ? s->selectedCustom : s->nextCustom;
                    s->custom[slot] = s->current;
                    // The slot after the one just filled comes next, wrapping from 15 to 0, so
                    // steady adding ends by overwriting the oldest entries.
                    s->nextCustom = (slot + 1) % 16;
                    s->selectedCustom = -1;
                    // Written at once and not on OK, so colours added before a Cancel are kept by
                    // the caller.
                    if (s->cc->lpCustColors) std::copy(s->custom, s->custom + 16, s->cc->lpCustColors);
                    ::InvalidateRect(dlg, nullptr, FALSE);
                    return TRUE;
                }
                case IDOK:
                    // The one place where the dialog writes the result; Cancel leaves the caller's
                    // value as it was.
                    s->cc->rgbResult = s->current;
                    ::EndDialog(dlg, IDOK);
                    return TRUE;
                case IDCANCEL:
                    ::EndDialog(dlg, IDCANCEL);
                    return TRUE;
                default:
                    return FALSE;
            }
        }
        default:
            return FALSE;
    }
}

// Items are created in the order they are added, which is also the tab order. Each channel label
// comes directly before its edit because a label's mnemonic moves the focus to the next control
// that accepts it.
DialogTemplate ColorTemplate() {
    DialogTemplate t;
    t.caption = "颜色";
    t.fontName = "宋体";
    t.fontSize = 9;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE | DS_CENTER;
    t.rect = DlgRect(0, 0, 222, 160);
    auto add = [&](const char* cls, int id, const char* text, RECT r, DWORD style) {
        t.items.push_back(DialogItemTemplate{cls, static_cast<UINT>(id), text, r, style | WS_VISIBLE, 0});
    };
    add("Static", IDC_STATIC, "基本颜色(&B):", DlgRect(6, 4, 100, 10), SS_LEFT);
    add("Static", IDC_STATIC, "自定义颜色(&C):", DlgRect(6, 92, 100, 10), SS_LEFT);
    add("Static", IDC_STATIC, "颜色", DlgRect(160, 4, 50, 10), SS_LEFT);
    add("Static", IDC_STATIC, "红(&R):", DlgRect(160, 64, 24, 10), SS_LEFT);
    add("Edit", kRed, "", DlgRect(186, 62, 26, 12), ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP);
    add("Static", IDC_STATIC, "绿(&G):", DlgRect(160, 80, 24, 10), SS_LEFT);
    add("Edit", kGreen, "", DlgRect(186, 78, 26, 12), ES_NUMBER | WS_BORDER | WS_TABSTOP);
    add("Static", IDC_STATIC, "蓝(&U):", DlgRect(160, 96, 24, 10), SS_LEFT);
    add("Edit", kBlue, "", DlgRect(186, 94, 26, 12), ES_NUMBER | WS_BORDER | WS_TABSTOP);
    add("Button", kAddCustom, "添加到自定义颜色(&A)", DlgRect(6, 140, 140, 14),
        BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP);
    add("Button", IDOK, "确定", DlgRect(160, 122, 54, 14), BS_DEFPUSHBUTTON | WS_TABSTOP);
    add("Button", IDCANCEL, "取消", DlgRect(160, 140, 54, 14), BS_PUSHBUTTON | WS_TABSTOP);
    return t;
}

}  // namespace

}  // namespace platform::ui

// Returns TRUE only for an accepted colour. A null argument, a cancelling reply, Cancel and a
// dialog that can't be created (any result but IDOK) all give FALSE.
BOOL ChooseColor(LPCHOOSECOLOR cc) {
    if (!cc) return FALSE;
    platform::ui::CommonDialogRequest request;
    request.kind = platform::ui::CommonDialogRequest::Kind::Color;
    request.owner = cc->hwndOwner;
    request.flags = cc->Flags;
    // Without CC_RGBINIT the caller's rgbResult is ignored and the start is black.
    request.color = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0;
    if (auto reply = platform::ui::AskCommonDialogResponder(request)) {
        if (reply->cancel) return FALSE;
        // A reply replaces the whole dialog, so the custom colours stay untouched on this path.
        cc->rgbResult = reply->answer.color;
        return TRUE;
    }
    // A local is enough: the dialog call below is modal and returns only when the window has
    // finished with the state.
    platform::ui::ColorState s;
    s.cc = cc;
    s.current = request.color;
    if (cc->lpCustColors)
        std::copy(cc->lpCustColors, cc->lpCustColors + 16, s.custom);
    else
        std::fill(s.custom, s.custom + 16, RGB(255, 255, 255));
    platform::ui::DialogTemplate t = platform::ui::ColorTemplate();
    INT_PTR r = ::DialogBoxIndirectParam(nullptr, &t, cc->hwndOwner, &platform::ui::ColorProc,
                                         reinterpret_cast<LPARAM>(&s));
    return r == IDOK ? TRUE : FALSE;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
    m_cc.lStructSize = sizeof m_cc;
    // Points at the shared array itself, so an added colour shows up in the next CColorDialog
    // without any copying back.
    m_cc.lpCustColors = GetSavedCustomColors();
    m_cc.Flags = dwFlags;
    if ((m_cc.rgbResult = clrInit) != 0) m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
    // An owner set in m_cc by the caller has priority over the constructor's parent, and the main
    // window is the last choice. The handle found is stored, so later runs use it again.
    if (!m_cc.hwndOwner) {
        CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
        m_cc.hwndOwner = SafeHwnd(parent);
    }
    // A second run starts from the colour chosen in the first.
    m_cc.Flags |= CC_RGBINIT;
    return ::ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}

COLORREF* PASCAL CColorDialog::GetSavedCustomColors() {
    // A function-local static lives until the program ends, so pointers handed out stay valid; its
    // white fill happens once, on the first call.
    static COLORREF saved[16] = {
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return saved;
}
