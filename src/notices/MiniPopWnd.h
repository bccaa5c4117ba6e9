#pragma once
// CMiniPopWnd: the toast of the pop-up message service, a caption-less pop-up of the size of its
// background (bitmap 5606) at the bottom-right corner of the work area, 5 pixels in, top-most
// and shown without activation. It shows the caption "小秘书消息", the message's title (control
// 5303, dark red, bold) and its summary wrapped into the text rectangle (10, 60) to (width - 12,
// height - 35); the last line that fits ends in ".." when text remains. The top 30 pixels drag
// the toast; a click on the text, the title or "查看" opens the message's page through the
// service; the close button (5505) hides it. It has no timer: it stays until closed or replaced.

#include "platform/afx/Dialog.h"
#include "platform/afx/Static.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

#include "src/notices/SkinButtons.h"

#include <functional>
#include <string>
#include <vector>

class CPopMsgDlg;
class CPopMsgFilterRule;

namespace notices {

// The widths the wrapping rule measures with.
struct WrapMetrics {
    int narrow = 0;  // "w": a byte below 129
    int wide = 0;    // "文": a double-byte character
    int height = 0;  // the line height
};
// The lines of a summary in a rectangle of width x height with a gap of `gap` pixels between
// lines (see the file comment).
std::vector<std::string> WrapSummary(const std::string& text, int width, int height,
                                     const WrapMetrics& metrics, int gap = 5);
// The toast's top-left corner in a work area.
POINT ToastPlace(const RECT& workArea, SIZE size);
// The summary's rectangle in a client area of that size.
RECT SummaryRect(SIZE client);

}  // namespace notices

class CMiniPopWnd : public CDialog {
public:
    static constexpr UINT IDD = 5404;
    static constexpr UINT kTitleId = 5303;
    static constexpr UINT kCloseId = 5505;
    static constexpr UINT kViewId = 5702;
    static constexpr int kDragBand = 30;

    explicit CMiniPopWnd(CWnd* pParent);
    ~CMiniPopWnd() override;

    void SetFilterRule(CPopMsgFilterRule* rule) { m_pFilterRule = rule; }
    void SetService(CPopMsgDlg* service) { m_pService = service; }
    void show_message(const CString& title, const CString& summary, const CString& url);
    void open_message();

    const CString& Summary() const { return m_strSummary; }
    const CString& Url() const { return m_strUrl; }
    CString TitleText() const;
    bool HasBackground() const { return m_bmpBack.GetSafeHandle() != nullptr; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    LRESULT OnNcHitTest(CPoint point) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    void OnCloseClicked();
    void OnNothing() {}
    void OnOK() override {}
    void OnCancel() override {}

private:
    void Place();
    // The background, its picture, the caption and the wrapped summary, in client coordinates.
    void Paint(CDC& dc);

    CBitmap m_bmpBack;
    CmyBitmapButton m_btnClose;
    CmyTransparentBkButton m_btnView;
    CFont m_fontSmall;
    CFont m_fontBold;
    CPopMsgFilterRule* m_pFilterRule = nullptr;  // the service's
    CStatic m_title;
    CString m_strSummary;
    CString m_strUrl;
    CPopMsgDlg* m_pService = nullptr;
};
