#pragma once
// legacyctl::CMenuBar: the older 30-pixel bar that stands in for a caption. It holds a title
// button (id 104, "pro title" until the owner sets its title) that drags the window the bar
// sits in, and a close button (id 102) drawn from the library's bitmaps 7000-7002, laid out
// from the right edge. Its background is the colour record's vertical gradient. A left press
// anywhere on the bar drags its parent (WM_SYSCOMMAND 0xF012); the buttons' commands 100-102
// minimise, maximise or restore, and close (WM_CLOSE posted) the parent.
//
// This bar loads no menu and adds no right-hand buttons: neither operation exists here, so the
// menu tracking of the newer bar has nothing to act on and is left out.

#include "src/legacyctl/PictureButton.h"
#include "src/legacyctl/TitleButton.h"

#include "src/skinshell/base/CaptionParts.h"

#include "platform/core/CString.h"

#include <vector>

namespace legacyctl {

class CMenuBar : public skinshell::CCaptionBar {
public:
    static constexpr UINT kTitleId = 104;

    CMenuBar() = default;
    ~CMenuBar() override;

    // Shows the text in the title button once it has a window.
    void SetTitleText(const CString& text);
    CPictureButton& CloseButton() { return m_btnClose; }
    CTitleButton& TitleButton() { return m_btnTitle; }

    // CCmdTarget overrides: the frame commands of the bar's buttons.
    const platform::ui::MessageTable* GetMessageTable() const override;
    // The caption buttons: minimise, maximise or restore, close.
    void OnCaptionButton(UINT nID);

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

    void LayoutButtons(int right);

    CPictureButton m_btnClose;
    CTitleButton m_btnTitle;
    std::vector<CWnd*> m_rightButtons;  // never filled here; kept for the layout's shape
    int m_nTitleLeft = 0;
};

}  // namespace legacyctl
