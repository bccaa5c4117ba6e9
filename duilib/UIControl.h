#pragma once
// CControlUI: the base of every kit control. A control has a name, a text, user data, a
// position set by its parent's layout, a fixed size (0 = let the layout decide), an outer
// padding its parent keeps around it, a width or height proportion (percent of its parent),
// visibility, colours, images and a border, and the delegates OnInit, OnDestroy, OnSize (called
// with the control after every SetPos), OnEvent (sees each event before DoEvent; false
// consumes it) and OnNotify. Events a control leaves alone go on to its parent.
//
// Attributes (SetAttribute): name, text, userdata, tag, pos ("l,t,r,b": fixed size from it),
// width, height, padding, proportion, visible, enabled, mouse, bkcolor, bkimage, bordercolor,
// bordersize, trigger (the name of a control), triggerdata. A control naming a trigger target
// sets the target's user data to its trigger data when clicked and sends "trigger" with the
// target as sender. Unknown attributes are ignored.

#include "duilib/UIBase.h"

namespace DuiLib {

class CPaintManagerUI;

// Button states (CButtonUI and the list elements keep them).
constexpr UINT UISTATE_FOCUSED = 0x01;
constexpr UINT UISTATE_SELECTED = 0x02;
constexpr UINT UISTATE_DISABLED = 0x04;
constexpr UINT UISTATE_HOT = 0x08;
constexpr UINT UISTATE_PUSHED = 0x10;
constexpr UINT UISTATE_CAPTURED = 0x40;

class CControlUI {
public:
    CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;
    virtual ~CControlUI();

    virtual CDuiString GetName() const { return m_sName; }
    virtual void SetName(LPCTSTR name);
    virtual LPCTSTR GetClass() const { return "ControlUI"; }
    // This control as the named interface ("Control", "Button", "Option", ...), or null.
    virtual LPVOID GetInterface(LPCTSTR name);
    virtual bool Activate();

    CPaintManagerUI* GetManager() const { return m_pManager; }
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
    CControlUI* GetParent() const { return m_pParent; }

    virtual CDuiString GetText() const { return m_sText; }
    virtual void SetText(LPCTSTR text);
    CDuiString GetUserData() const { return m_sUserData; }
    void SetUserData(LPCTSTR text) { m_sUserData = text; }
    UINT_PTR GetTag() const { return m_uTag; }
    void SetTag(UINT_PTR tag) { m_uTag = tag; }

    DWORD GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(DWORD argb);
    CDuiString GetBkImage() const { return m_sBkImage; }
    void SetBkImage(LPCTSTR desc);
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD argb);
    RECT GetBorderSize() const { return m_rcBorderSize; }
    void SetBorderSize(RECT rc);

    // Position, in the window's client coordinates.
    virtual const RECT& GetPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc, bool needInvalidate = true);
    int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
    int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
    virtual RECT GetPadding() const { return m_rcPadding; }
    virtual void SetPadding(RECT rc);
    virtual SIZE GetFixedXY() const { return m_cXY; }
    virtual int GetFixedWidth() const { return m_cxyFixed.cx; }
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const { return m_cxyFixed.cy; }
    virtual void SetFixedHeight(int cy);
    int GetProportion() const { return m_nProportion; }
    void SetProportion(int percent);
    // The size the parent's layout gives a control that asks for one (its fixed size).
    virtual SIZE EstimateSize(SIZE available);

    virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    virtual void SetVisible(bool visible = true);
    // Visibility given by the parent (a hidden container hides its children).
    virtual void SetInternVisible(bool visible = true);
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enable = true);
    virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual void SetMouseEnabled(bool enable = true) { m_bMouseEnabled = enable; }

    // The deepest visible control under the point (client coordinates), or null.
    virtual CControlUI* FindControlAt(POINT pt);

    void Invalidate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate();
    void NeedParentUpdate();

    // Timers owned by this control: "timer" notifications with the id in wParam.
    bool SetTimer(UINT id, UINT elapse);
    void KillTimer(UINT id);

    virtual void Init();
    virtual void DoInit() {}
    // Runs the OnEvent delegates, then DoEvent unless one consumed the event.
    virtual void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);

    virtual void SetAttribute(LPCTSTR name, LPCTSTR value);
    CControlUI* ApplyAttributeList(LPCTSTR list);

    virtual void DoPaint(HDC hDC, const RECT& rcPaint);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC) {}
    virtual void PaintText(HDC) {}
    virtual void PaintBorder(HDC hDC);
    // Draws an image description within this control; false when the image is refused or missing.
    bool DrawImage(HDC hDC, LPCTSTR desc);

    CEventSource OnInit;
    CEventSource OnDestroy;
    CEventSource OnSize;
    CEventSource OnEvent;
    CEventSource OnNotify;

protected:
    // Sends "trigger" from the target this control names, after giving it the trigger data.
    void FireTrigger();

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CDuiString m_sName;
    CDuiString m_sText;
    CDuiString m_sUserData;
    UINT_PTR m_uTag = 0;
    CDuiString m_sTrigger;
    CDuiString m_sTriggerData;
    bool m_bUpdateNeeded = true;
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    RECT m_rcItem{};
    RECT m_rcPadding{};
    SIZE m_cXY{};
    SIZE m_cxyFixed{};
    int m_nProportion = 0;
    DWORD m_dwBackColor = 0;
    DWORD m_dwBorderColor = 0;
    RECT m_rcBorderSize{};
    CDuiString m_sBkImage;
};

}  // namespace DuiLib
