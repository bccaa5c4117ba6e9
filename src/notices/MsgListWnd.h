#pragma once
// The message list window's controls: the list of announcements (two columns, 时间 and 标题,
// rows drawn by the list itself on grey, a darker grey when selected), its flat header that
// cannot be resized, and the reading pane. The service dialog lays them out and fills them.
//
// Both draw their vertical scroll bar themselves (CWithMyScroll: dark RGB(44, 44, 44) with
// RGB(146, 146, 146) lines). In the list the Up and Down keys scroll a line at once and, held,
// every 500 ms (timers 21 and 22) until the key comes up. The classes live in this library's
// namespace so that other libraries' controls of the same names stay apart.

#include "platform/afx/Header.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/RichEdit.h"
#include "platform/gdi/GdiClasses.h"
#include "src/widgets/WithMyScroll.h"

// A flat header: grey, its texts 8 pixels in, a light line before the second column, 1.5 times
// the usual height, and no divider dragging.
class CmyHeadCtrl : public CHeaderCtrl {
public:
    CmyHeadCtrl();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

private:
    CFont m_font;
};

namespace notices {

class CWndWithMyScroll : public CWithMyScroll<CListCtrl> {
public:
    static constexpr COLORREF kRowColor = RGB(200, 200, 200);
    static constexpr COLORREF kSelectedColor = RGB(170, 170, 170);
    static constexpr UINT kKeyRepeatMs = 500;

    CWndWithMyScroll();

    // The rows' height (0: the system's); the list measures its rows again.
    void set_row_height(int height);
    int RowHeight() const { return m_nRowHeight; }
    CmyHeadCtrl& Header() { return m_header; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    void AttachHeader();

    CFont m_font;
    CmyHeadCtrl m_header;
    int m_nRowHeight = 0;
};

// The reading pane: a read-only rich edit with the drawn bar; no context menu.
class CRichEditWithMyScroll : public CWithMyScroll<CRichEditCtrl> {};

}  // namespace notices
