#pragma once
// The colour dialog: ChooseColor over CHOOSECOLOR, and CColorDialog.
//
// Drawn by us: the 48 basic colours, the 16 custom colours of lpCustColors, a preview of the
// current colour and its red, green and blue values (edits, 0-255). A click on a swatch makes
// its colour current; typed values change it; "添加到自定义颜色" puts the current colour into
// the custom colour picked last (or the next one), which updates lpCustColors in place. OK gives
// rgbResult. CC_RGBINIT starts from rgbResult. The common-dialog responder (CommonDialog.h) can
// answer instead of the user.

#include "platform/afx/CommonDialog.h"

using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // 16 colours
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
using CHOOSECOLORA = CHOOSECOLOR;
using LPCHOOSECOLOR = CHOOSECOLOR*;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_ENABLETEMPLATE = 0x00000020;
constexpr DWORD CC_ENABLETEMPLATEHANDLE = 0x00000040;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

BOOL ChooseColor(LPCHOOSECOLOR cc);
inline BOOL ChooseColorA(LPCHOOSECOLOR cc) {
    return ChooseColor(cc);
}

class CColorDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CColorDialog)

public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    CHOOSECOLOR m_cc{};

    // CDialog overrides
    INT_PTR DoModal() override;

    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
    // The custom colours every CColorDialog starts with (16, white at first), kept between runs.
    static COLORREF* PASCAL GetSavedCustomColors();
};
