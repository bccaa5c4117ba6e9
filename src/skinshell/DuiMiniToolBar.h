#pragma once
// CDuiMiniToolBar: the main frame's row of image-and-text buttons, a kit window on the skin
// "MiniToolBar.xml" (a horizontal layout "horTools" holding the buttons and a button "btnMore").
// Each button sends WM_COMMAND with its command id (its user data) and lParam 0 to the bar's
// parent. When the window is narrower than the last button's right edge, "btnMore" shows; it
// lists the buttons that do not fit (within 16 pixels of the right edge counts as not fitting)
// in a popup menu whose choice goes to the parent the same way.

#include "duilib/UIlib.h"

#include <utility>
#include <vector>

class CDuiMiniToolBar : public DuiLib::WindowBase {
public:
    CDuiMiniToolBar();
    ~CDuiMiniToolBar() override;

    LPCTSTR GetWindowClassName() const override { return "MiniToolBar"; }
    DuiLib::CDuiString GetSkinFile() override { return "MiniToolBar.xml"; }
    void InitDefControl() override;

    // Adds a button: width -1 means 85 pixels; the 22-pixel icon is centred at y 3 to 25, the
    // hot image serving as the pushed image too; the text sits at the bottom.
    void AddBarItem(const char* text, UINT id, const char* normalImage, const char* hotImage, int width);
    // Size delegate of the last button: shows "btnMore" while the client width is less than
    // the control's right edge. Always true.
    bool LastBtnOnSize(void* control);

    // INotifyUI overrides
    void Notify(DuiLib::TNotifyUI& msg) override;

    // The buttons the last "more" menu listed: (text, command id).
    const std::vector<std::pair<CString, UINT>>& HiddenItems() const { return m_vecHideItems; }

protected:
    // WindowBase overrides
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void OpenMoreToolMenu();
    // The window that receives the bar's commands.
    HWND CommandTarget() const;

    std::vector<std::pair<CString, UINT>> m_vecHideItems;
    DuiLib::CHorizontalLayoutUI* m_pHorTools = nullptr;  // the skin's "horTools"; not owned
    DuiLib::CButtonUI* m_pBtnMore = nullptr;             // the skin's "btnMore"; not owned
    DuiLib::CButtonUI* m_pLastBtn = nullptr;             // the button added last; not owned
};
