#pragma once
// Text and button controls.
//
// CLabelUI draws its text as it is (no markup) in one of the manager's fonts. Attributes: font,
// align (left, center, right, top, vcenter, bottom), textpadding, textcolor, disabledtextcolor,
// endellipsis.
// CButtonUI adds hot and pushed looks (normalimage, hotimage, pushedimage, disabledimage,
// hotbkcolor, pushedbkcolor, hottextcolor, pushedtextcolor) and sends "click" when the left
// button is released over it after a press on it (a double click counts as a press).
// COptionUI adds a selected state: in an option group (attribute group) one option at most is
// selected; selecting one, by mouse or by Selected(true), sends "selectchanged" from it
// (leaving a group's option deselected sends nothing; outside a group both directions do).
// Attributes: group, selected, selectedimage, selectedbkcolor, selectedtextcolor.

#include "duilib/UIControl.h"

namespace DuiLib {

class CLabelUI : public CControlUI {
public:
    CLabelUI();
    LPCTSTR GetClass() const override { return "LabelUI"; }
    LPVOID GetInterface(LPCTSTR name) override;

    void SetFont(int index);
    int GetFont() const { return m_iFont; }
    void SetTextStyle(UINT style);
    UINT GetTextStyle() const { return m_uTextStyle; }
    void SetTextColor(DWORD argb);
    DWORD GetTextColor() const { return m_dwTextColor; }
    void SetDisabledTextColor(DWORD argb) { m_dwDisabledTextColor = argb; }
    RECT GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc);

    // CControlUI overrides
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void PaintText(HDC hDC) override;

protected:
    // Draws the text in a colour (the label's own unless the state gives another).
    void DrawLabelText(HDC hDC, DWORD argb);

    int m_iFont = -1;
    UINT m_uTextStyle;
    DWORD m_dwTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    RECT m_rcTextPadding{};
};

class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    LPCTSTR GetClass() const override { return "ButtonUI"; }
    LPVOID GetInterface(LPCTSTR name) override;
    bool Activate() override;

    CDuiString GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(LPCTSTR desc);
    CDuiString GetHotImage() const { return m_sHotImage; }
    void SetHotImage(LPCTSTR desc);
    CDuiString GetPushedImage() const { return m_sPushedImage; }
    void SetPushedImage(LPCTSTR desc);
    void SetDisabledImage(LPCTSTR desc);
    void SetHotBkColor(DWORD argb) { m_dwHotBkColor = argb; }
    DWORD GetHotBkColor() const { return m_dwHotBkColor; }
    void SetHotTextColor(DWORD argb) { m_dwHotTextColor = argb; }
    DWORD GetHotTextColor() const { return m_dwHotTextColor; }
    void SetPushedTextColor(DWORD argb) { m_dwPushedTextColor = argb; }
    DWORD GetPushedTextColor() const { return m_dwPushedTextColor; }
    UINT GetButtonState() const { return m_uButtonState; }

    // CControlUI overrides
    void SetEnabled(bool enable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

protected:
    UINT m_uButtonState = 0;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sDisabledImage;
    DWORD m_dwHotBkColor = 0;
    DWORD m_dwPushedBkColor = 0;
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwPushedTextColor = 0;
};

class COptionUI : public CButtonUI {
public:
    COptionUI() = default;
    ~COptionUI() override;
    LPCTSTR GetClass() const override { return "OptionUI"; }
    LPVOID GetInterface(LPCTSTR name) override;
    bool Activate() override;

    LPCTSTR GetGroup() const { return m_sGroupName.GetString(); }
    void SetGroup(LPCTSTR group = nullptr);
    bool IsSelected() const { return m_bSelected; }
    virtual void Selected(bool selected);
    // Clears the selection of every option of this option's group (this one included) without
    // notifications.
    void AllNoSelect();
    void SetSelectedImage(LPCTSTR desc) { m_sSelectedImage = desc; }
    void SetSelectedBkColor(DWORD argb) { m_dwSelectedBkColor = argb; }
    void SetSelectedTextColor(DWORD argb) { m_dwSelectedTextColor = argb; }

    // CControlUI overrides
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

protected:
    CDuiString m_sGroupName;
    bool m_bSelected = false;
    CDuiString m_sSelectedImage;
    DWORD m_dwSelectedBkColor = 0;
    DWORD m_dwSelectedTextColor = 0;
};

}  // namespace DuiLib
