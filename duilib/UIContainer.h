#pragma once
// Containers: CContainerUI (children stacked over its inner rectangle), CHorizontalLayoutUI
// and CVerticalLayoutUI (children side by side / one under another).
//
// Layout along the main axis: a child with a fixed size gets it, a child with a proportion gets
// that percentage of the inner size, the others share what is left equally; each child's outer
// padding is kept around it (a negative padding moves it and its followers back); hidden
// children take no room. Across the axis a child gets its fixed size or the inner size less
// its padding. Attributes: inset ("l,t,r,b" inner margin), childpadding, autodestroy,
// vscrollbar / hscrollbar (scrolling by the wheel and LineUp/LineDown).
//
// A container owns its children while auto-destroy is on (the default): removing one deletes
// it once the current message is handled; with auto-destroy off a removed child is only taken
// out and stays the caller's.

#include "duilib/UIControl.h"

#include <vector>

namespace DuiLib {

class IContainerUI {
public:
    virtual ~IContainerUI() = default;
    virtual CControlUI* GetItemAt(int index) const = 0;
    virtual int GetItemIndex(CControlUI* control) const = 0;
    virtual bool SetItemIndex(CControlUI* control, int index) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* control) = 0;
    virtual bool AddAt(CControlUI* control, int index) = 0;
    virtual bool Remove(CControlUI* control, bool doNotDestroy = false) = 0;
    virtual bool RemoveAt(int index, bool doNotDestroy = false) = 0;
    virtual void RemoveAll() = 0;
};

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI() = default;
    ~CContainerUI() override;

    LPCTSTR GetClass() const override { return "ContainerUI"; }
    LPVOID GetInterface(LPCTSTR name) override;

    // IContainerUI overrides
    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }
    bool IsAutoDestroy() const { return m_bAutoDestroy; }
    RECT GetInset() const { return m_rcInset; }
    void SetInset(RECT rc);
    int GetChildPadding() const { return m_iChildPadding; }
    void SetChildPadding(int padding);

    // Scrolling (when enabled): the offset of the content and its largest value.
    void EnableScrollBar(bool vertical, bool horizontal = false);
    SIZE GetScrollPos() const { return m_szScrollPos; }
    SIZE GetScrollRange() const { return m_szScrollRange; }
    virtual void SetScrollPos(SIZE pos);
    virtual int GetScrollLineSize() const { return 8; }
    virtual void LineUp();
    virtual void LineDown();

    // CControlUI overrides
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    CControlUI* FindControlAt(POINT pt) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

protected:
    // The inner rectangle (position less inset).
    RECT InnerRect() const;
    void Detach(CControlUI* control, bool doNotDestroy);

    std::vector<CControlUI*> m_items;
    RECT m_rcInset{};
    int m_iChildPadding = 0;
    bool m_bAutoDestroy = true;
    bool m_bVScroll = false;
    bool m_bHScroll = false;
    SIZE m_szScrollPos{};
    SIZE m_szScrollRange{};
};

class CVerticalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override { return "VerticalLayoutUI"; }
    LPVOID GetInterface(LPCTSTR name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override { return "HorizontalLayoutUI"; }
    LPVOID GetInterface(LPCTSTR name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

}  // namespace DuiLib
