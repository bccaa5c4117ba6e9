#pragma once
// Lists and trees.
//
// CListUI: a header (CListHeaderUI of CListHeaderItemUI columns; it may be hidden, the columns
// still give the cells their widths) over a scrolling body of list elements. Elements are
// CListTextElementUI (one text per column, or the list's text callback) or
// CListContainerElementUI (any controls). Pressing an element selects it ("itemselect" from the
// list with the row in wParam; SelectItem from code sends it as well) and sends "itemclick" from
// the element; a double click sends "dbclick" from the element. The wheel scrolls the body one
// row, or, in select-by-scroll mode, moves the selection. List attributes: header ("hidden"),
// itemtextcolor, itemselectedtextcolor, itemselectedbkcolor, itemhottextcolor, itemhotbkcolor,
// itembkcolor, itemfont, itemalign, itemtextpadding, itemheight, scrollselect.
//
// CTreeViewUI / CTreeNodeUI: a list whose elements are nodes with child nodes; a node shows its
// item text indented by its depth; a collapsed node hides its descendants; a click on a node
// with children toggles it.

#include "duilib/UIButton.h"
#include "duilib/UIContainer.h"

namespace DuiLib {

class CListUI;

// Cell texts supplied by the list's owner. The four-argument form may also choose the cell's
// text colour (ARGB; 0 keeps the list's).
class IListCallbackUI {
public:
    virtual ~IListCallbackUI() = default;
    virtual LPCTSTR GetItemText(CControlUI* pList, int iItem, int iSubItem) {
        (void)pList, (void)iItem, (void)iSubItem;
        return "";
    }
    virtual LPCTSTR GetItemText(CControlUI* pList, int iItem, int iSubItem, DWORD& dwTextColor) {
        (void)dwTextColor;
        return GetItemText(pList, iItem, iSubItem);
    }
};

struct TListInfoUI {
    int nColumns = 0;
    RECT rcColumn[32]{};
    int nFont = -1;
    UINT uTextStyle = DT_VCENTER | DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS;
    RECT rcTextPadding{2, 0, 2, 0};
    DWORD dwTextColor = 0xFF000000;
    DWORD dwBkColor = 0;
    DWORD dwSelectedTextColor = 0xFF000000;
    DWORD dwSelectedBkColor = 0xFFC1E3FF;
    DWORD dwHotTextColor = 0xFF000000;
    DWORD dwHotBkColor = 0xFFE9F5FF;
};

class CListHeaderItemUI : public CLabelUI {
public:
    LPCTSTR GetClass() const override { return "ListHeaderItemUI"; }
    LPVOID GetInterface(LPCTSTR name) override;
};

// Hiding the header hides only its row: its items keep their visibility, so they still give
// the columns.
class CListHeaderUI : public CHorizontalLayoutUI {
public:
    LPCTSTR GetClass() const override { return "ListHeaderUI"; }
    LPVOID GetInterface(LPCTSTR name) override;
    bool AddAt(CControlUI* control, int index) override;
    void SetVisible(bool visible = true) override { CControlUI::SetVisible(visible); }
    void SetInternVisible(bool visible = true) override { CControlUI::SetInternVisible(visible); }
};

// What every element of a list answers (interface "ListItem").
class IListItemUI {
public:
    virtual ~IListItemUI() = default;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual CListUI* GetOwner() = 0;
    virtual void SetOwner(CListUI* owner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool select = true) = 0;
};

// The body of a list: a scrolling vertical layout whose wheel goes to the list.
class CListBodyUI : public CVerticalLayoutUI {
public:
    explicit CListBodyUI(CListUI* owner) : m_pOwner(owner) { m_bVScroll = true; }
    int GetScrollLineSize() const override;
    void DoEvent(TEventUI& event) override;

private:
    CListUI* m_pOwner;
};

class CListUI : public CVerticalLayoutUI {
public:
    CListUI();
    LPCTSTR GetClass() const override { return "ListUI"; }
    LPVOID GetInterface(LPCTSTR name) override;

    CListHeaderUI* GetHeader() const { return m_pHeader; }
    CListBodyUI* GetList() const { return m_pList; }
    void SetTextCallback(IListCallbackUI* callback) { m_pCallback = callback; }
    IListCallbackUI* GetTextCallback() const { return m_pCallback; }
    TListInfoUI* GetListInfo() { return &m_ListInfo; }

    void SetItemTextColor(DWORD argb) { m_ListInfo.dwTextColor = argb; }
    void SetSelectedItemTextColor(DWORD argb) { m_ListInfo.dwSelectedTextColor = argb; }
    void SetSelectedItemBkColor(DWORD argb) { m_ListInfo.dwSelectedBkColor = argb; }
    void SetHotItemTextColor(DWORD argb) { m_ListInfo.dwHotTextColor = argb; }
    void SetHotItemBkColor(DWORD argb) { m_ListInfo.dwHotBkColor = argb; }
    void SetItemBkColor(DWORD argb) { m_ListInfo.dwBkColor = argb; }
    void SetItemFont(int font) { m_ListInfo.nFont = font; }
    void SetItemHeight(int cy) { m_nItemHeight = cy; }
    int GetItemHeight() const { return m_nItemHeight; }
    void SetScrollSelect(bool on) { m_bScrollSelect = on; }
    bool GetScrollSelect() const { return m_bScrollSelect; }

    int GetCurSel() const { return m_iCurSel; }
    // Selects a row (-1: none) and sends "itemselect"; false for a row that is not there.
    bool SelectItem(int index, bool takeFocus = false);
    // Moves the selection to the previous or next visible row.
    void SelectStep(int step);

    // Elements (header items go to the header).
    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    void LineUp() override;
    void LineDown() override;

    // CControlUI overrides
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void DoEvent(TEventUI& event) override;

protected:
    void Reindex();

    CListHeaderUI* m_pHeader;
    CListBodyUI* m_pList;
    IListCallbackUI* m_pCallback = nullptr;
    TListInfoUI m_ListInfo;
    int m_iCurSel = -1;
    int m_nItemHeight = 24;
    bool m_bScrollSelect = false;
};

// Shared behaviour of the two element kinds.
class CListElementCore : public IListItemUI {
public:
    // IListItemUI overrides
    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int index) override { m_iIndex = index; }
    CListUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CListUI* owner) override { m_pOwner = owner; }
    bool IsSelected() const override { return m_bSelected; }
    bool Select(bool select = true) override;

protected:
    // The element as a control.
    virtual CControlUI* ElementControl() = 0;
    // Handles the mouse for an element; true when the event was the element's.
    bool HandleElementEvent(CControlUI* self, TEventUI& event);
    void PaintElementBk(HDC hDC, const RECT& rc);
    DWORD ElementTextColor() const;

    int m_iIndex = -1;
    CListUI* m_pOwner = nullptr;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
};

class CListTextElementUI : public CControlUI, public CListElementCore {
public:
    LPCTSTR GetClass() const override { return "ListTextElementUI"; }
    LPVOID GetInterface(LPCTSTR name) override;

    LPCTSTR GetText(int column) const;
    void SetText(int column, LPCTSTR text);

    // CControlUI overrides
    using CControlUI::SetText;
    SIZE EstimateSize(SIZE available) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

private:
    CControlUI* ElementControl() override { return this; }
    std::vector<CDuiString> m_texts;
};

class CListContainerElementUI : public CHorizontalLayoutUI, public CListElementCore {
public:
    LPCTSTR GetClass() const override { return "ListContainerElementUI"; }
    LPVOID GetInterface(LPCTSTR name) override;

    // CControlUI overrides
    void DoEvent(TEventUI& event) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

private:
    CControlUI* ElementControl() override { return this; }
};

class CTreeViewUI;

class CTreeNodeUI : public CListContainerElementUI {
public:
    explicit CTreeNodeUI(CTreeNodeUI* parent = nullptr);
    ~CTreeNodeUI() override;
    LPCTSTR GetClass() const override { return "TreeNodeUI"; }
    LPVOID GetInterface(LPCTSTR name) override;

    void SetItemText(LPCTSTR text);
    CDuiString GetItemText() const { return m_sItemText; }
    CTreeNodeUI* GetParentNode() const { return m_pParentNode; }
    int GetCountChild() const { return static_cast<int>(m_children.size()); }
    CTreeNodeUI* GetChildNode(int index) const;
    // Adds a child node (its rows follow this node's in the tree).
    bool AddChildNode(CTreeNodeUI* node);
    int GetTreeLevel() const;
    bool IsExpanded() const { return m_bExpanded; }
    void SetExpand(bool expand);
    void SetTreeView(CTreeViewUI* tree) { m_pTreeView = tree; }
    CTreeViewUI* GetTreeView() const { return m_pTreeView; }
    // Whether every ancestor is expanded.
    bool IsShownByAncestors() const;

    // Add/Remove: a tree node as argument is a child node; anything else is content.
    bool Add(CControlUI* control) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void DoEvent(TEventUI& event) override;
    void PaintText(HDC hDC) override;

private:
    friend class CTreeViewUI;
    CTreeNodeUI* m_pParentNode;
    CTreeViewUI* m_pTreeView = nullptr;
    std::vector<CTreeNodeUI*> m_children;
    CDuiString m_sItemText;
    DWORD m_dwItemTextColor = 0;
    bool m_bExpanded = true;
};

class CTreeViewUI : public CListUI {
public:
    CTreeViewUI() { m_pHeader->SetVisible(false); }
    LPCTSTR GetClass() const override { return "TreeViewUI"; }
    LPVOID GetInterface(LPCTSTR name) override;

    // A node and its descendants become rows (after the row of its parent's last descendant).
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    void SetItemExpand(bool expand, CTreeNodeUI* node);
    // Shows each row whose ancestors are all expanded.
    void UpdateNodeVisibility();

private:
    friend class CTreeNodeUI;
    void InsertRows(CTreeNodeUI* node, int& index);
    int LastRowOf(CTreeNodeUI* node) const;
};

}  // namespace DuiLib
