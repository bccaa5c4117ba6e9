/*
 * Implements the "SysTreeView32" tree-view control. A window procedure template creates one
 * TreeViewState for a window, and its Proc offers each message to four group handlers before the
 * default handling. The items form a tree of Node objects, looked up by handle. A flat list of the
 * rows left open by expansion is rebuilt on demand and serves painting, hit testing, scrolling and
 * the keyboard. Structural changes go through Changed(), which marks that list stale before the
 * scroll bars are worked out again. The parent window is asked or told by notifications, and its
 * answers can refuse an expansion, a selection or a label edit.
 */
#include "platform/controls/TreeCtrl.h"

#include "platform/core/CString.h"
#include "platform/core/Mbcs.h"
#include "platform/user/BufferedPaint.h"
#include "platform/controls/ControlBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/controls/ImageList.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/controls/ScrollBar.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::ui {

namespace {

constexpr const char* kTreeClassName = "SysTreeView32";
// The window property set on the label editor that holds the tree's HWND. EditSubclassProc uses it
// to get from the edit window back to the tree's state.
constexpr const char* kEditProp = "TreeViewEditOwner";
// Sizes here are in pixels. The indent and the item height can be changed by messages; the check
// box, button and padding sizes are fixed.
constexpr int kDefaultIndent = 19;
constexpr int kTreeCheckSize = 13;
constexpr int kStateWidth = 16;
constexpr int kButtonSize = 9;
constexpr int kTreeLabelPad = 2;
constexpr int kTreeDispTextMax = 260;
constexpr int kMaxDepth = 1000;  // deeper trees are refused rather than risking the stack
// Timer that delays label editing after a click, so that a double click can still cancel it.
constexpr UINT_PTR kEditTimer = 0x7E01;

// One item. The pointers in parent and children do not own anything: m_nodes owns the items, and
// m_root is a plain member. Both links and the map entry must be changed together, as Insert and
// Remove do.
struct Node {
    HTREEITEM handle = nullptr;
    Node* parent = nullptr;
    std::vector<Node*> children;
    std::string text;
    // Set when the item was given the text pointer -1. The text member is then left empty and
    // Text() asks the parent each time.
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    int childrenHint = 0;  // cChildren; I_CHILDRENCALLBACK asks the parent
    UINT state = 0;
    LPARAM lParam = 0;
    // Depth below the hidden root: top-level items are 0, since m_root is -1. It is fixed at
    // insertion and sets the item's horizontal position.
    int level = 0;
    // Row in m_visible, or -1 while an ancestor is collapsed. It is trustworthy only after
    // Visible() has run, so read it through VisibleIndex().
    int visibleIndex = -1;
};

bool TreeKeyDown(int vk) {
    return (::GetKeyState(vk) & 0x8000) != 0;
}
// The GET_X/GET_Y macros keep the sign. While the mouse is captured the pointer can be left of or
// above the window, and the coordinates are then negative.
POINT TreePointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}
// Right and bottom edges are outside, so neighbouring parts of a row do not both claim a pixel,
// and an empty rectangle contains no point.
bool TreePtIn(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

LRESULT CALLBACK EditSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class TreeViewState final : public ControlState {
public:
    explicit TreeViewState(HWND hwnd) : ControlState(hwnd) { m_root.level = -1; }

    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The messages by group; each answers those it knows and nothing otherwise.
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> InputMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> ViewMessage(UINT msg, WPARAM wParam, LPARAM lParam);

public:
    // Called by the label editor's subclass procedure.
    void EndEdit(bool save);
    WNDPROC EditSuper() const { return m_editSuper; }

private:
    // ---- Items -------------------------------------------------------------------------
    Node* Find(HTREEITEM h) {
        // Turns a handle from a caller into a node by looking it up, without dereferencing the
        // handle. Null and unknown handles give nullptr; TVI_ROOT gives the hidden root.
        if (!h) return nullptr;
        if (h == TVI_ROOT) return &m_root;
        auto it = m_nodes.find(h);
        return it == m_nodes.end() ? nullptr : it->second.get();
    }
    const Node* Find(HTREEITEM h) const { return const_cast<TreeViewState*>(this)->Find(h); }
    // For messages that need a real item. TVI_ROOT counts as not found here, which keeps the
    // hidden root from being edited, expanded or deleted as if it were an item.
    Node* FindItem(HTREEITEM h) { return h == TVI_ROOT ? nullptr : Find(h); }

    // Position among the siblings, found by a linear search. The node must have a parent, so this
    // must not be called with m_root.
    static int IndexIn(const Node* n) {
        const auto& sibs = n->parent->children;
        return static_cast<int>(std::find(sibs.begin(), sibs.end(), n) - sibs.begin());
    }

    // Asks the parent for the item values that are supplied on request. The mask says what is
    // wanted, and a null output pointer is skipped. The call runs the parent's handler
    // synchronously, so painting, measuring and sorting can all enter the parent's code through
    // here.
    void DispInfo(const Node* n, UINT mask, std::string* text, int* image, int* children) const {
        NMTVDISPINFO di{};
        char buffer[kTreeDispTextMax + 1] = {};
        di.item.mask = mask;
        di.item.hItem = n->handle;
        di.item.state = n->state;
        di.item.lParam = n->lParam;
        di.item.pszText = buffer;
        di.item.cchTextMax = kTreeDispTextMax;
        NotifyParent(m_hwnd, TVN_GETDISPINFO, &di.hdr);
        if (text && (mask & TVIF_TEXT)) {
            // The handler may either fill the buffer or point pszText at a string of its own. The
            // buffer is read with a length limit in case it was filled without a terminator; a
            // string of the handler's own must be terminated. A null or -1 pointer counts as empty
            // text.
            const char* src =
                di.item.pszText && di.item.pszText != reinterpret_cast<LPSTR>(-1) ? di.item.pszText : "";
            *text =
                src == buffer ? std::string(buffer, ::strnlen(buffer, kTreeDispTextMax)) : std::string(src);
        }
        if (image && (mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)))
            *image = (mask & TVIF_SELECTEDIMAGE) ? di.item.iSelectedImage : di.item.iImage;
        if (children && (mask & TVIF_CHILDREN)) *children = di.item.cChildren;
    }

    std::string Text(const Node* n) const {
        if (!n->textCallback) return n->text;
        std::string t;
        DispInfo(n, TVIF_TEXT, &t, nullptr, nullptr);
        return t;
    }

    int ImageOf(const Node* n, bool selected) const {
        int image = selected ? n->selectedImage : n->image;
        if (image == I_IMAGECALLBACK)
            DispInfo(n, selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE, nullptr, &image, nullptr);
        return image;
    }

    // Decides whether an item has a button and can expand. Real children count first. Otherwise
    // the hint given by the owner decides, so an item can show a button before its children exist
    // and the owner can insert them during TVN_ITEMEXPANDING.
    bool HasChildren(const Node* n) const {
        if (!n->children.empty()) return true;
        if (n->childrenHint == I_CHILDRENCALLBACK) {
            int c = 0;
            DispInfo(n, TVIF_CHILDREN, nullptr, nullptr, &c);
            return c != 0;
        }
        return n->childrenHint > 0;
    }

    bool Expanded(const Node* n) const { return (n->state & TVIS_EXPANDED) != 0; }
    bool Checkboxes() const { return (Style() & TVS_CHECKBOXES) != 0; }
    bool HasFocus() const { return ::GetFocus() == m_hwnd; }

    // Fills the item record sent in notifications. A null node leaves it zeroed, which stands for
    // "no item". Image and child values are the stored ones, so callback markers are passed on
    // unresolved, and the text is not included; the label edit code adds it itself.
    void FillItem(const Node* n, TVITEM& it, UINT action) const {
        std::memset(&it, 0, sizeof it);
        if (!n) return;
        it.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
        it.hItem = n->handle;
        it.state = n->state;
        it.stateMask = 0xFFFF;
        it.lParam = n->lParam;
        it.iImage = n->image;
        it.iSelectedImage = n->selectedImage;
        it.cChildren = n->children.empty() ? n->childrenHint : 1;
        (void)action;
    }

    // Sends a notification about an old and a new item and returns the parent's answer. For the
    // "-ING" codes the callers treat a non-zero answer as a refusal.
    LRESULT NotifyTree(UINT code, UINT action, const Node* oldNode, const Node* newNode,
                       POINT drag = POINT{0, 0}) const {
        NMTREEVIEW nm{};
        nm.action = action;
        FillItem(oldNode, nm.itemOld, action);
        FillItem(newNode, nm.itemNew, action);
        nm.ptDrag = drag;
        return NotifyParent(m_hwnd, code, &nm.hdr);
    }

    // Adds an item and returns its handle, or nullptr for a null record, an unknown parent or too
    // great a depth. A null hParent means the top level, like TVI_ROOT.
    HTREEITEM Insert(const TVINSERTSTRUCT* tis) {
        if (!tis) return nullptr;
        Node* parent = tis->hParent && tis->hParent != TVI_ROOT ? FindItem(tis->hParent) : &m_root;
        // Levels run from 0 to 999: a parent at level 999 gives 999 + 1 >= 1000 and is refused.
        // This bounds the recursive walks over the tree.
        if (!parent || parent->level + 1 >= kMaxDepth) return nullptr;
        auto node = std::make_unique<Node>();
        Node* n = node.get();
        // Handles come from a counter, not from the node's address, so the handle of a deleted
        // item is not given to a later one. The first is 3 << 40 with 1 << 4 added, that is
        // 0x30000000010.
        n->handle = reinterpret_cast<HTREEITEM>((uintptr_t{3} << 40) | (m_nextHandle++ << 4));
        n->parent = parent;
        n->level = parent->level + 1;
        const TVITEM& it = tis->item;
        if (it.mask & TVIF_TEXT) {
            n->textCallback = it.pszText == reinterpret_cast<LPSTR>(-1);
            if (it.pszText && !n->textCallback) n->text = it.pszText;
        }
        if (it.mask & TVIF_IMAGE) n->image = it.iImage;
        if (it.mask & TVIF_SELECTEDIMAGE) n->selectedImage = it.iSelectedImage;
        if (it.mask & TVIF_CHILDREN) n->childrenHint = it.cChildren;
        if (it.mask & TVIF_PARAM) n->lParam = it.lParam;
        // The selected and drop-highlight bits are dropped because they go with m_caret and
        // m_drop, which an insertion does not change.
        if (it.mask & TVIF_STATE) n->state = it.state & it.stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
        // With check boxes on, an item without a state image starts as image 1, the unchecked box.
        // ToggleCheck swaps between 1 and 2.
        if (Checkboxes() && !(n->state & TVIS_STATEIMAGEMASK)) n->state |= INDEXTOSTATEIMAGEMASK(1);

        auto& sibs = parent->children;
        size_t at = sibs.size();
        HTREEITEM after = tis->hInsertAfter;
        // The default position is the end, which also covers TVI_LAST, a null handle, and an
        // hInsertAfter that is unknown or belongs to another parent. TVI_SORT stops before the
        // first sibling that compares greater, so equal texts keep insertion order: "b" put among
        // "a", "b", "c" goes to index 2. It relies on the siblings being sorted already.
        if (after == TVI_FIRST) {
            at = 0;
        } else if (after == TVI_SORT) {
            std::string key = Text(n);
            at = 0;
            while (at < sibs.size() && platform::CompareNoCaseGbk(Text(sibs[at]), key) <= 0) ++at;
        } else if (after && after != TVI_LAST) {
            Node* a = FindItem(after);
            if (a && a->parent == parent) at = static_cast<size_t>(IndexIn(a)) + 1;
        }
        sibs.insert(sibs.begin() + static_cast<std::ptrdiff_t>(at), n);
        // The map takes ownership here. The raw pointer n stays valid, because moving the
        // unique_ptr does not move the node it points to.
        m_nodes.emplace(n->handle, std::move(node));
        Changed();
        return n->handle;
    }

    // Removes a node and its subtree, telling the parent about each item.
    void Remove(Node* n, bool notify) {
        // The label editor keeps a pointer to its node, so an edit on this item or below it is
        // cancelled while that node still exists.
        if (m_editing && (m_editNode == n || IsAncestor(n, m_editNode))) EndEdit(false);
        std::vector<Node*> order;
        // Children are put in the list before their parent, so the parent window hears about the
        // items of a subtree from the bottom up, ending with the item itself.
        std::function<void(Node*)> collect = [&](Node* x) {
            for (Node* c : x->children) collect(c);
            order.push_back(x);
        };
        collect(n);
        bool caretGone = m_caret && std::find(order.begin(), order.end(), m_caret) != order.end();
        // The item that takes the selection when the caret is removed: the next sibling, else the
        // previous one, else the parent if that is a real item. It must be chosen before the node
        // is unlinked, since it depends on the node's position. Emptying the whole tree picks
        // none.
        Node* fallback = nullptr;
        if (caretGone && n != &m_root && notify) {
            int i = IndexIn(n);
            auto& sibs = n->parent->children;
            if (static_cast<size_t>(i) + 1 < sibs.size())
                fallback = sibs[static_cast<size_t>(i) + 1];
            else if (i > 0)
                fallback = sibs[static_cast<size_t>(i) - 1];
            else if (n->parent != &m_root)
                fallback = n->parent;
        }
        // Notifications go out before anything is unlinked or freed, so the handler still gets the
        // item's lParam and can release what it refers to.
        for (Node* x : order) {
            if (x == &m_root) continue;
            if (notify) NotifyTree(TVN_DELETEITEM, 0, x, nullptr);
        }
        // The members that point at nodes are cleared before the nodes are freed below. A new
        // member that holds a Node pointer needs the same treatment here.
        if (caretGone) m_caret = nullptr;
        if (m_drop && std::find(order.begin(), order.end(), m_drop) != order.end()) m_drop = nullptr;
        if (m_hot && std::find(order.begin(), order.end(), m_hot) != order.end()) m_hot = nullptr;
        if (m_anchor && std::find(order.begin(), order.end(), m_anchor) != order.end()) m_anchor = nullptr;
        if (n == &m_root) {
            m_root.children.clear();
        } else {
            auto& sibs = n->parent->children;
            sibs.erase(std::find(sibs.begin(), sibs.end(), n));
        }
        // Erasing the map entry destroys the node, so this follows the unlinking from the parent's
        // child list, which compares pointers.
        for (Node* x : order)
            if (x != &m_root) m_nodes.erase(x->handle);
        Changed();
        // Done last, when the tree is consistent again, because Select sends notifications and may
        // scroll.
        if (fallback) Select(fallback, TVC_UNKNOWN);
    }

    // Tells whether a lies strictly above n. A node is not its own ancestor, and a null n gives
    // false.
    static bool IsAncestor(const Node* a, const Node* n) {
        for (const Node* p = n ? n->parent : nullptr; p; p = p->parent)
            if (p == a) return true;
        return false;
    }

    // ---- Visible rows ------------------------------------------------------------------
    void Changed() {
        // Must be called after a change to the items, their order, their expansion or their size.
        // The list has to be marked stale first, because UpdateScrollBars reads it through
        // Visible().
        m_visibleDirty = true;
        UpdateScrollBars();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    // Returns the rows in display order, rebuilding them if they are stale. The walk is depth
    // first: a child is added, then its own children if it is expanded. "Visible" here means not
    // hidden by a collapsed ancestor, whether or not the row is scrolled into view. The reference
    // is to a member that a later rebuild changes.
    const std::vector<Node*>& Visible() {
        if (m_visibleDirty) {
            m_visible.clear();
            std::function<void(Node*)> add = [&](Node* p) {
                for (Node* c : p->children) {
                    c->visibleIndex = static_cast<int>(m_visible.size());
                    m_visible.push_back(c);
                    if (Expanded(c))
                        add(c);
                    else
                        HideBelow(c);
                }
            };
            add(&m_root);
            m_visibleDirty = false;
        }
        return m_visible;
    }

    static void HideBelow(Node* n) {
        for (Node* c : n->children) {
            c->visibleIndex = -1;
            HideBelow(c);
        }
    }

    int VisibleIndex(Node* n) {
        Visible();
        return n ? n->visibleIndex : -1;
    }

    // Number of whole rows that fit: 100 pixels with rows of 18 gives 5. A partly shown row at the
    // bottom is not counted, so painting adds extra rows to this.
    int Rows() const {
        RECT c{};
        ::GetClientRect(m_hwnd, &c);
        return std::max(0, static_cast<int>(c.bottom) / std::max(1, m_itemH));
    }

    int ImageWidth() const {
        int cx = 0, cy = 0;
        return m_images && ImageList_GetIconSize(m_images, &cx, &cy) ? cx : 0;
    }
    // A state image list sets the width of the state column. Without one, check boxes get a fixed
    // width, and otherwise the column is empty.
    int StateWidth() const {
        int cx = 0, cy = 0;
        if (m_stateImages && ImageList_GetIconSize(m_stateImages, &cx, &cy)) return cx;
        return Checkboxes() ? kStateWidth : 0;
    }
    // Whether top-level items get a column of their own for lines and buttons. TVS_LINESATROOT
    // alone is not enough; lines or buttons must be on as well.
    bool RootLines() const {
        return (Style() & TVS_LINESATROOT) && (Style() & (TVS_HASLINES | TVS_HASBUTTONS));
    }

    // The rectangles of one row in client coordinates, from left to right. A part that the item
    // lacks is left empty or has no width.
    struct Parts {
        RECT row{}, button{}, state{}, icon{}, label{};
    };
    // The layout shared by painting, hit testing, the label editor and the horizontal extent, so
    // what is drawn and what is clicked agree. The item should be a visible row: a hidden one has
    // index -1 and gets a position that means nothing. Measuring the text can send a notification
    // to the parent.
    Parts PartsOf(Node* n) {
        Parts p;
        int vi = VisibleIndex(n);
        RECT c{};
        ::GetClientRect(m_hwnd, &c);
        int top = (vi - m_top) * m_itemH;
        p.row = RECT{0, top, std::max<int>(c.right, m_extent), top + m_itemH};
        // Example: level 1 with root lines, an indent of 19 and no scrolling gives (1 + 1) * 19 =
        // 38. The column to the left of x holds the item's button and its connecting line.
        int x = (n->level + (RootLines() ? 1 : 0)) * m_indent - m_scrollX;
        if ((Style() & TVS_HASBUTTONS) && (n->level > 0 || RootLines())) {
            int cx = x - m_indent / 2, cy = top + m_itemH / 2;
            // The clickable area is two pixels larger than the drawn 9-pixel box on each side, so
            // 13 pixels wide. With the centre at 10 it runs from 4 up to, but not including, 17.
            p.button = RECT{cx - kButtonSize / 2 - 2, cy - kButtonSize / 2 - 2, cx + kButtonSize / 2 + 3,
                            cy + kButtonSize / 2 + 3};
        }
        p.state = RECT{x, top, x + StateWidth(), top + m_itemH};
        x += StateWidth();
        p.icon = RECT{x, top, x + ImageWidth(), top + m_itemH};
        x += ImageWidth() + (ImageWidth() ? 3 : 0);
        int w = TextSize(nullptr, FontFor(n), Text(n)).cx + 2 * kTreeLabelPad;
        p.label = RECT{x, top, x + w, top + m_itemH};
        return p;
    }

    // Gives the control's font, or a bold copy of it for items with TVIS_BOLD. The copy is kept
    // and made again when the control's font handle differs from the one it was made from. The
    // control owns the copy and deletes it at WM_DESTROY; callers must not delete it.
    HFONT FontFor(const Node* n) {
        HFONT font = ControlFont(m_hwnd);
        if (!(n->state & TVIS_BOLD)) return font;
        if (!m_boldFont || m_boldBase != font) {
            if (m_boldFont) ::DeleteObject(m_boldFont);
            LOGFONT lf{};
            ::GetObject(font, sizeof lf, &lf);
            lf.lfWeight = FW_BOLD;
            m_boldFont = ::CreateFontIndirect(&lf);
            m_boldBase = font;
        }
        return m_boldFont;
    }

    // Finds the item at a client point and says which part was hit. Points outside the client area
    // return no item, and their flags can combine, such as above and to the left. Inside it, one
    // value is set: the row comes from the height, so y = 40 with rows of 18 and m_top = 4 is row
    // 6.
    Node* HitTest(POINT p, UINT* flags) {
        RECT c{};
        ::GetClientRect(m_hwnd, &c);
        *flags = 0;
        if (p.y < 0) *flags |= TVHT_ABOVE;
        if (p.y >= c.bottom) *flags |= TVHT_BELOW;
        if (p.x < 0) *flags |= TVHT_TOLEFT;
        if (p.x >= c.right) *flags |= TVHT_TORIGHT;
        if (*flags) return nullptr;
        int row = m_top + p.y / std::max(1, m_itemH);
        const auto& vis = Visible();
        if (row < 0 || static_cast<size_t>(row) >= vis.size()) {
            *flags = TVHT_NOWHERE;
            return nullptr;
        }
        Node* n = vis[static_cast<size_t>(row)];
        Parts parts = PartsOf(n);
        // The button is tested first because it lies in the indent area, which would otherwise
        // claim the point. An item without children has no active button, so a click there counts
        // as the indent.
        if (TreePtIn(parts.button, p) && HasChildren(n))
            *flags = TVHT_ONITEMBUTTON;
        else if (TreePtIn(parts.state, p))
            *flags = TVHT_ONITEMSTATEICON;
        else if (TreePtIn(parts.icon, p))
            *flags = TVHT_ONITEMICON;
        else if (TreePtIn(parts.label, p))
            *flags = TVHT_ONITEMLABEL;
        else if (p.x < parts.state.left)
            *flags = TVHT_ONITEMINDENT;
        else
            *flags = (Style() & TVS_FULLROWSELECT) ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
        return n;
    }

    // ---- Scrolling ---------------------------------------------------------------------
    void UpdateScrollBars() {
        // Setting scroll information can show or hide a bar, which resizes the client area and
        // sends WM_SIZE, and that comes back here. The flag stops this recursion.
        if (m_updatingBars || (Style() & TVS_NOSCROLL)) return;
        m_updatingBars = true;
        // A bar that appears takes room from the other direction, so the second pass works
        // everything out again with the new client size.
        for (int pass = 0; pass < 2; ++pass) {
            const auto& vis = Visible();
            int rows = Rows();
            // Keeps the last page full: 50 rows with 10 fitting allow a top row of at most 40. An
            // empty or short list gives 0.
            m_top = std::clamp(m_top, 0, std::max(0, static_cast<int>(vis.size()) - std::max(1, rows)));
            SCROLLINFO v{sizeof(SCROLLINFO),
                         SIF_RANGE | SIF_PAGE | SIF_POS,
                         0,
                         std::max(0, static_cast<int>(vis.size()) - 1),
                         static_cast<UINT>(rows),
                         m_top,
                         0};
            ::SetScrollInfo(m_hwnd, SB_VERT, &v, TRUE);
            if (!(Style() & TVS_NOHSCROLL)) {
                int extent = 0;
                // Only the rows on screen are measured, which avoids asking for the text of every
                // item. The horizontal range therefore depends on which rows are shown and changes
                // with vertical scrolling.
                int last = std::min(static_cast<int>(vis.size()), m_top + rows + 1);
                int savedScroll = m_scrollX;
                // PartsOf subtracts the scroll offset, so it is set to 0 while measuring to get
                // the full width of the labels, and then put back.
                m_scrollX = 0;
                for (int i = m_top; i < last; ++i)
                    extent = std::max<int>(extent, PartsOf(vis[static_cast<size_t>(i)]).label.right);
                m_scrollX = savedScroll;
                m_extent = extent;
                RECT c{};
                ::GetClientRect(m_hwnd, &c);
                m_scrollX = std::clamp(m_scrollX, 0, std::max(0, extent - static_cast<int>(c.right)));
                SCROLLINFO h{sizeof(SCROLLINFO),
                             SIF_RANGE | SIF_PAGE | SIF_POS,
                             0,
                             std::max(0, extent - 1),
                             static_cast<UINT>(c.right),
                             m_scrollX,
                             0};
                ::SetScrollInfo(m_hwnd, SB_HORZ, &h, TRUE);
            }
        }
        m_updatingBars = false;
    }

    // Makes the given row the first one, after limiting it to the valid range. Nothing happens if
    // the position stays the same.
    void ScrollTo(int top) {
        int max = std::max(0, static_cast<int>(Visible().size()) - std::max(1, Rows()));
        top = std::clamp(top, 0, max);
        if (top == m_top) return;
        // The editor is a child window placed over its label and does not move with the rows, so
        // an edit is saved and closed before scrolling.
        if (m_editing) EndEdit(true);
        m_top = top;
        UpdateScrollBars();
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    void OnScroll(bool vertical, WPARAM wParam) {
        const int bar = vertical ? SB_VERT : SB_HORZ;
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(m_hwnd, bar, &si);
        int page = std::max(1, static_cast<int>(si.nPage));
        // One step is a row vertically and 10 pixels horizontally. An empty target means that the
        // scroll code calls for no movement.
        int line = vertical ? 1 : 10;
        const std::optional<int> target = ScrollCodeTarget(
            LOWORD(wParam), si.nPos, line, page, ThumbPosition(m_hwnd, bar, wParam), si.nMin, si.nMax);
        if (!target) return;
        const int pos = *target;
        if (vertical) {
            ScrollTo(pos);
        } else {
            // Only the lower limit is applied here; UpdateScrollBars limits the offset on the
            // right once it knows the width of the rows.
            m_scrollX = std::max(0, pos);
            UpdateScrollBars();
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
        }
    }

    bool EnsureVisible(Node* n) {
        if (!n || n == &m_root) return false;
        // Expand the ancestors first (the user's expanding: notifications are sent).
        std::vector<Node*> chain;
        for (Node* p = n->parent; p && p != &m_root; p = p->parent) chain.push_back(p);
        // The chain was collected from the item upwards, so it is walked in reverse to open the
        // outermost ancestor first. The parent window can refuse an expansion, in which case the
        // item stays hidden and the result below is false.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (!Expanded(*it)) Expand(*it, TVE_EXPAND, true);
        int vi = VisibleIndex(n);
        if (vi < 0) return false;
        int rows = std::max(1, Rows());
        // Scrolls as little as possible: an item above the page becomes the first row, one below
        // it the last. With 10 rows and index 25 the top row becomes 16.
        if (vi < m_top)
            ScrollTo(vi);
        else if (vi >= m_top + rows)
            ScrollTo(vi - rows + 1);
        return true;
    }

    // ---- Expanding and selecting -------------------------------------------------------
    bool Expand(Node* n, UINT code, bool notify) {
        if (!n || n == &m_root) return false;
        // The low two bits hold the action; TVE_COLLAPSERESET is a separate flag above them.
        // Toggle is turned into one of the two plain actions, so the rest does not have to handle
        // it.
        UINT action = code & 0x3;
        bool expanded = Expanded(n);
        if (action == TVE_TOGGLE) action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
        if (action == TVE_EXPAND) {
            // An item that is already open counts as success without notifications, and one with
            // no children to show as failure.
            if (expanded) return true;
            if (!HasChildren(n)) return false;
            // Programmatic expanding of an item expanded once before sends nothing (Windows).
            bool send = notify || !(n->state & TVIS_EXPANDEDONCE);
            if (send && NotifyTree(TVN_ITEMEXPANDING, TVE_EXPAND, nullptr, n)) return false;
            if (!Find(n->handle)) return false;
            n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
            Changed();
            if (send) NotifyTree(TVN_ITEMEXPANDED, TVE_EXPAND, nullptr, n);
            return true;
        }
        if (action == TVE_COLLAPSE) {
            if (!expanded && !(code & TVE_COLLAPSERESET)) return true;
            // An explicit user action and an item that is really open are reported. Silent is the
            // reset, by program, of an item that has been open before and is now closed.
            bool send = notify || !(n->state & TVIS_EXPANDEDONCE) || expanded;
            UINT full = TVE_COLLAPSE | (code & TVE_COLLAPSERESET);
            if (send && NotifyTree(TVN_ITEMEXPANDING, full, nullptr, n)) return false;
            if (!Find(n->handle)) return false;
            n->state &= ~TVIS_EXPANDED;
            // A caret hidden by the collapse moves to the collapsed item.
            bool caretInside = IsAncestor(n, m_caret);
            // A reset collapse also deletes the children and forgets that the item was ever
            // expanded, so the next expansion sends its notifications again and the owner can fill
            // the item anew. The loop uses a copy because Remove changes the child list.
            if (code & TVE_COLLAPSERESET) {
                n->state &= ~TVIS_EXPANDEDONCE;
                std::vector<Node*> kids = n->children;
                for (Node* k : kids) Remove(k, true);
            }
            Changed();
            if (caretInside) Select(n, TVC_UNKNOWN);
            if (send) NotifyTree(TVN_ITEMEXPANDED, full, nullptr, n);
            return true;
        }
        return false;
    }

    // Moves the caret, which is also the selection, to an item, or clears it for null or the
    // hidden root. The parent is asked first with TVN_SELCHANGING and can refuse; TVN_SELCHANGED
    // follows when the new state is in place. Choosing the current caret sends neither, but still
    // scrolls it into view.
    bool Select(Node* n, UINT cause) {
        if (n == &m_root) n = nullptr;
        if (n == m_caret) {
            if (n) EnsureVisible(n);
            return true;
        }
        // An open edit is saved before the selection moves, so its end notification comes ahead of
        // the selection ones.
        if (m_editing) EndEdit(true);
        if (NotifyTree(TVN_SELCHANGING, cause, m_caret, n)) return false;
        if (n && !Find(n->handle)) return false;
        Node* old = m_caret;
        if (old) old->state &= ~TVIS_SELECTED;
        m_caret = n;
        if (n) n->state |= TVIS_SELECTED;
        if (n) EnsureVisible(n);
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
        NotifyTree(TVN_SELCHANGED, cause, old, n);
        return true;
    }

    void SetFirstVisible(Node* n) {
        if (!n) return;
        EnsureVisible(n);
        // ScrollTo limits the position, so an item near the end may not reach the top of the
        // window.
        ScrollTo(VisibleIndex(n));
    }

    // Image 2 is checked; any other value becomes 2. Example: state bits 0x1000 mean image 1,
    // which turns into 2, stored as 0x2000. No notification is sent, so an owner has to read the
    // state itself.
    void ToggleCheck(Node* n) {
        UINT image = (n->state & TVIS_STATEIMAGEMASK) >> 12;
        n->state = (n->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
    }

    // ---- Label editing -------------------------------------------------------------------
    HWND BeginEdit(Node* n) {
        // Opens an edit control over the item's label and returns it, or nullptr if the item is
        // missing or the parent refuses through TVN_BEGINLABELEDIT. A previous edit is saved
        // first, as there is one editor at a time.
        if (!n || n == &m_root) return nullptr;
        if (m_editing) EndEdit(true);
        NMTVDISPINFO di{};
        FillItem(n, di.item, 0);
        std::string text = Text(n);
        di.item.mask |= TVIF_TEXT;
        di.item.pszText = text.data();
        di.item.cchTextMax = static_cast<int>(text.size()) + 1;
        if (NotifyParent(m_hwnd, TVN_BEGINLABELEDIT, &di.hdr)) return nullptr;
        if (!Find(n->handle)) return nullptr;
        // The item is scrolled into view before its rectangle is taken, because the editor is
        // placed once and does not follow the row.
        EnsureVisible(n);
        Parts parts = PartsOf(n);
        RECT c{};
        ::GetClientRect(m_hwnd, &c);
        // Leaves 40 pixels for typing and asks for at least 100, then cuts this to the room on the
        // right, but not below 40. A 50-pixel label asks for 100; with 60 pixels left in the
        // window the editor gets 60.
        int width = std::max<int>(parts.label.right - parts.label.left + 40, 100);
        width = std::min<int>(width, std::max<int>(c.right - parts.label.left, 40));
        HWND edit = ::CreateWindowEx(
            0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | 0x0080 /* ES_AUTOHSCROLL */,
            parts.label.left, parts.label.top, width, m_itemH, m_hwnd, nullptr, nullptr, nullptr);
        if (!edit) return nullptr;
        ::SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont(m_hwnd)), FALSE);
        ::SetProp(edit, kEditProp, reinterpret_cast<HANDLE>(m_hwnd));
        m_editSuper = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditSubclassProc)));
        m_edit = edit;
        m_editNode = n;
        // The edit state is complete before the focus moves, so a loss of focus from here on can
        // end the edit properly.
        m_editing = true;
        ::SendMessage(edit, 0x00B1 /* EM_SETSEL */, 0, -1);
        ::SetFocus(edit);
        return edit;
    }

    // ---- Input -------------------------------------------------------------------------
    void OnButtonDown(POINT p, bool right, bool doubleClick) {
        // Handles the press of either button. A double click and a click on the expand button act
        // at once; other clicks are only recorded and take effect on release, because they may
        // still turn into a drag.
        if (m_editing) EndEdit(true);
        if (!HasFocus()) ::SetFocus(m_hwnd);
        ::KillTimer(m_hwnd, kEditTimer);
        UINT flags = 0;
        Node* n = HitTest(p, &flags);
        if (doubleClick) {
            // A double click toggles the item only if the parent returned 0 for NM_DBLCLK, and
            // only with the left button on the item itself.
            if (!NotifyParent(m_hwnd, right ? NM_RDBLCLK : NM_DBLCLK) && !right && n && (flags & TVHT_ONITEM))
                Expand(n, TVE_TOGGLE, true);
            return;
        }
        if (!right && n && (flags & TVHT_ONITEMBUTTON)) {
            Expand(n, TVE_TOGGLE, true);
            return;
        }
        bool onItem = n && (flags & (TVHT_ONITEM | ((Style() & TVS_FULLROWSELECT) ? TVHT_ONITEMRIGHT : 0)));
        // The item is null when the press missed its active parts; a click is still reported then,
        // but selects nothing. Whether the item was the caret is noted now, because the release
        // itself changes the selection.
        m_press = Press{true, right, onItem ? n->handle : nullptr, flags, p, onItem && n == m_caret};
        ::SetCapture(m_hwnd);
    }

    void OnButtonUp(bool right) {
        // Ignores a release without a matching press, for example after a drag has begun or the
        // capture was lost.
        if (!m_press.active || m_press.right != right) return;
        // The record is copied and cleared before the capture is released, since releasing it
        // sends WM_CAPTURECHANGED, which resets m_press.
        Press press = m_press;
        m_press = Press{};
        if (::GetCapture() == m_hwnd) ::ReleaseCapture();
        if (right) {
            // A non-zero answer to NM_RCLICK suppresses the context menu. The menu message carries
            // the point of the press, in screen coordinates. A right click does not change the
            // selection.
            if (NotifyParent(m_hwnd, NM_RCLICK)) return;
            POINT screen = press.at;
            ::ClientToScreen(m_hwnd, &screen);
            ::SendMessage(m_hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hwnd),
                          MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
            return;
        }
        // The click is reported before anything changes, as Windows does: the handler still
        // sees the old selection and the box as it was.
        if (NotifyParent(m_hwnd, NM_CLICK)) return;
        // The item is looked up again by handle because the NM_CLICK handler may have deleted it.
        Node* n = Find(press.item);
        if (!n) return;
        if (Checkboxes() && (press.flags & TVHT_ONITEMSTATEICON)) ToggleCheck(n);
        Select(n, TVC_BYMOUSE);
        // A click on the label of the item that was already selected starts editing, unless a
        // double click follows.
        if (press.wasCaret && (press.flags & TVHT_ONITEMLABEL) && (Style() & TVS_EDITLABELS)) {
            m_pendingEdit = n->handle;
            ::SetTimer(m_hwnd, kEditTimer, ::GetDoubleClickTime(), nullptr);
        }
    }

    void OnMouseMove(POINT p) {
        // While an item is held down the movement serves to detect a drag, and hot tracking
        // pauses. With TVS_DISABLEDRAGDROP the press stays a click however far the mouse moves.
        if (m_press.active && m_press.item && !(Style() & TVS_DISABLEDRAGDROP)) {
            int dx = std::abs(p.x - m_press.at.x), dy = std::abs(p.y - m_press.at.y);
            if (dx > ::GetSystemMetrics(SM_CXDRAG) || dy > ::GetSystemMetrics(SM_CYDRAG)) {
                Press press = m_press;
                // The press ends here, so the later release is not taken as a click. The
                // notification carries the point where the button went down, not the current one.
                m_press = Press{};
                if (::GetCapture() == m_hwnd) ::ReleaseCapture();
                if (Node* n = Find(press.item))
                    NotifyTree(press.right ? TVN_BEGINRDRAG : TVN_BEGINDRAG, 0, nullptr, n, press.at);
            }
            return;
        }
        if (Style() & TVS_TRACKSELECT) {
            UINT flags = 0;
            Node* n = HitTest(p, &flags);
            if (!(flags & TVHT_ONITEM)) n = nullptr;
            if (n != m_hot) {
                m_hot = n;
                ::InvalidateRect(m_hwnd, nullptr, TRUE);
            }
        }
    }

    void OnKeyDown(UINT vk) {
        NMTVKEYDOWN kd{};
        kd.wVKey = static_cast<WORD>(vk);
        // The parent can swallow a key by answering non-zero, except for the up and down arrows,
        // which still move the selection.
        if (NotifyParent(m_hwnd, TVN_KEYDOWN, &kd.hdr) && vk != VK_UP && vk != VK_DOWN) return;
        const auto& vis = Visible();
        if (vis.empty()) return;
        // Without a caret this is -1, so Up and Down choose the first row instead of stepping from
        // nowhere.
        int at = m_caret ? VisibleIndex(m_caret) : -1;
        int last = static_cast<int>(vis.size()) - 1;
        auto go = [&](int i) {
            i = std::clamp(i, 0, last);
            Select(vis[static_cast<size_t>(i)], TVC_BYKEYBOARD);
        };
        switch (vk) {
            case VK_UP:
                go(at < 0 ? 0 : at - 1);
                return;
            case VK_DOWN:
                go(at < 0 ? 0 : at + 1);
                return;
            case VK_HOME:
                go(0);
                return;
            case VK_END:
                go(last);
                return;
            case VK_PRIOR:
                // A page is one row less than what fits, so one row stays as context: with 10 rows
                // the caret moves by 9. The limits are applied in go().
                go(at - std::max(1, Rows() - 1));
                return;
            case VK_NEXT:
                go(at + std::max(1, Rows() - 1));
                return;
            case VK_LEFT:
                if (!m_caret) return;
                // Left closes an open item first, and only a closed one hands the selection to its
                // parent. Right is the mirror image: it opens first, then goes to the first child.
                if (Expanded(m_caret))
                    Expand(m_caret, TVE_COLLAPSE, true);
                else if (m_caret->parent != &m_root)
                    Select(m_caret->parent, TVC_BYKEYBOARD);
                return;
            case VK_RIGHT:
                if (!m_caret || !HasChildren(m_caret)) return;
                if (!Expanded(m_caret))
                    Expand(m_caret, TVE_EXPAND, true);
                else if (!m_caret->children.empty())
                    Select(m_caret->children.front(), TVC_BYKEYBOARD);
                return;
            case VK_ADD:
                if (m_caret) Expand(m_caret, TVE_EXPAND, true);
                return;
            case VK_SUBTRACT:
                if (m_caret) Expand(m_caret, TVE_COLLAPSE, true);
                return;
            case VK_MULTIPLY:
                if (m_caret) ExpandAll(m_caret, 0);
                return;
            case VK_SPACE:
                if (m_caret && Checkboxes()) ToggleCheck(m_caret);
                return;
            case VK_F2:
                if (m_caret && (Style() & TVS_EDITLABELS)) BeginEdit(m_caret);
                return;
            case VK_RETURN:
                NotifyParent(m_hwnd, NM_RETURN);
                return;
            default:
                return;
        }
    }

    void ExpandAll(Node* n, int depth) {
        if (depth > kMaxDepth) return;
        Expand(n, TVE_EXPAND, true);
        // The list is copied after the expansion, so it includes children that the parent window
        // added while handling the notifications.
        std::vector<Node*> kids = n->children;
        for (Node* k : kids)
            if (Find(k->handle)) ExpandAll(k, depth + 1);
    }

    // Selects the next visible item whose text starts with the typed character, ignoring case.
    // Only printable ASCII above the space is handled, so space stays a check box key. Each
    // character is a search of its own; they are not gathered into a longer prefix.
    void OnChar(UINT ch) {
        if (ch <= 0x20 || ch >= 0x80 || TreeKeyDown(VK_CONTROL)) return;
        const auto& vis = Visible();
        int n = static_cast<int>(vis.size());
        int from = m_caret ? VisibleIndex(m_caret) : -1;
        char key[2] = {static_cast<char>(ch), 0};
        for (int step = 1; step <= n; ++step) {
            // Starts after the caret and wraps, testing the caret last: with the caret at 2 of 5
            // rows the order is 3, 4, 0, 1, 2. Without a caret it starts at row 0.
            Node* x = vis[static_cast<size_t>((from + step + n) % n)];
            std::string t = Text(x);
            if (!t.empty() && platform::CompareNoCaseGbk(t.substr(0, 1), key) == 0) {
                Select(x, TVC_BYKEYBOARD);
                return;
            }
        }
    }

    // ---- Painting ----------------------------------------------------------------------
    void DrawDottedV(HDC dc, int x, int y0, int y1) {
        // Dots fall on even coordinates whatever the start, so the pieces drawn by neighbouring
        // rows join into one regular pattern. Starting at 5, the first dot is at 6.
        for (int y = y0 + ((y0 & 1) ? 1 : 0); y < y1; y += 2) ::SetPixelV(dc, x, y, m_lineColor);
    }
    void DrawDottedH(HDC dc, int x0, int x1, int y) {
        for (int x = x0 + ((x0 & 1) ? 1 : 0); x < x1; x += 2) ::SetPixelV(dc, x, y, m_lineColor);
    }

    // Paints the background and the rows on screen. The parent is asked first through
    // NM_CUSTOMDRAW and may take over the drawing, ask to be called for each item, or ask for a
    // call at the end.
    void PaintTo(HDC dc, const RECT& clip) {
        RECT c{};
        ::GetClientRect(m_hwnd, &c);
        HFONT font = ControlFont(m_hwnd);
        HGDIOBJ oldFont = ::SelectObject(dc, font);
        NMTVCUSTOMDRAW cd{};
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = c;
        cd.nmcd.dwDrawStage = CDDS_PREPAINT;
        LRESULT pre = NotifyParent(m_hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
        if (!(pre & CDRF_SKIPDEFAULT)) {
            COLORREF back = Enabled() ? m_bk : skin::kFieldBackDisabled;
            FillSolid(dc, clip, back);
            const auto& vis = Visible();
            // Rows() counts whole rows only, so the two extra rows cover a partly shown one at the
            // bottom.
            int last = std::min(static_cast<int>(vis.size()), m_top + Rows() + 2);
            for (int i = m_top; i < last; ++i)
                PaintRow(dc, vis[static_cast<size_t>(i)], (pre & CDRF_NOTIFYITEMDRAW) != 0);
        }
        if (pre & CDRF_NOTIFYPOSTPAINT) {
            cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
            NotifyParent(m_hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
        }
        ::SelectObject(dc, oldFont);
    }

    void PaintRow(HDC dc, Node* n, bool notifyItems) {
        Parts parts = PartsOf(n);
        // The selection is shown without the focus only with TVS_SHOWSELALWAYS, or when the item
        // is also the drop target.
        bool selected = (n->state & TVIS_SELECTED) &&
                        (HasFocus() || (Style() & TVS_SHOWSELALWAYS) || n->state & TVIS_DROPHILITED);
        bool drop = (n->state & TVIS_DROPHILITED) != 0;
        NMTVCUSTOMDRAW cd{};
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = parts.row;
        cd.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(n->handle);
        cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (n == m_caret && HasFocus() ? CDIS_FOCUS : 0) |
                             (n == m_hot ? CDIS_HOT : 0);
        cd.nmcd.lItemlParam = n->lParam;
        cd.clrText = m_text;
        cd.clrTextBk = m_bk;
        cd.iLevel = n->level;
        LRESULT r = CDRF_DODEFAULT;
        if (notifyItems) {
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            r = NotifyParent(m_hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
            if (r & CDRF_SKIPDEFAULT) return;
            // The handler may change the record. Clearing CDIS_SELECTED removes the selection look
            // for this drawing without changing the item, and the text colours are read back
            // further down.
            selected = (cd.nmcd.uItemState & CDIS_SELECTED) != 0;
        }
        // Lines: from the item to its parent's line, and down past later siblings.
        if (Style() & TVS_HASLINES) {
            int mid = (parts.row.top + parts.row.bottom) / 2;
            int x = parts.state.left - m_indent / 2;
            if (n->level > 0 || RootLines()) {
                DrawDottedH(dc, x, parts.state.left - 2, mid);
                bool lastSibling = n->parent->children.back() == n;
                bool firstRoot = n->parent == &m_root && n->parent->children.front() == n;
                // The line starts at the middle for the first top-level item, as nothing lies
                // above it, and stops at the middle for a last sibling.
                DrawDottedV(dc, x, firstRoot ? mid : parts.row.top, lastSibling ? mid + 1 : parts.row.bottom);
            }
            int ax = x - m_indent;
            // Draws the lines of the ancestors through this row, one indent further left for each,
            // and only for those that have later siblings below. Example: level 2, root lines and
            // an indent of 19 give x = 48, so the parent's line is at 29 and the next at 10.
            for (Node* a = n->parent; a && a != &m_root && (a->level > 0 || RootLines());
                 a = a->parent, ax -= m_indent) {
                if (a->parent->children.back() != a) DrawDottedV(dc, ax, parts.row.top, parts.row.bottom);
            }
        }
        if ((Style() & TVS_HASBUTTONS) && HasChildren(n) && parts.button.right > parts.button.left) {
            int cx = (parts.button.left + parts.button.right) / 2,
                cy = (parts.button.top + parts.button.bottom) / 2;
            RECT box{cx - kButtonSize / 2, cy - kButtonSize / 2, cx + kButtonSize / 2 + 1,
                     cy + kButtonSize / 2 + 1};
            FillSolid(dc, box, skin::kFieldBack);
            FrameSolid(dc, box, skin::kBorder);
            FillSolid(dc, RECT{box.left + 2, cy, box.right - 2, cy + 1}, skin::kGlyph);
            // The horizontal bar is a minus; the vertical one added for a closed item makes it a
            // plus.
            if (!Expanded(n)) FillSolid(dc, RECT{cx, box.top + 2, cx + 1, box.bottom - 2}, skin::kGlyph);
        }
        UINT stateImage = (n->state & TVIS_STATEIMAGEMASK) >> 12;
        if (stateImage && m_stateImages) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(m_stateImages, &cx, &cy);
            ImageList_Draw(m_stateImages, static_cast<int>(stateImage) - 1, dc, parts.state.left,
                           parts.state.top + (m_itemH - cy) / 2, ILD_TRANSPARENT);
        } else if (stateImage && Checkboxes()) {
            int top = parts.state.top + (m_itemH - kTreeCheckSize) / 2;
            RECT box{parts.state.left + 1, top, parts.state.left + 1 + kTreeCheckSize, top + kTreeCheckSize};
            ButtonLook look;
            look.disabled = !Enabled();
            DrawCheckBoxGlyph(dc, box, stateImage == 2 ? 1 : 0, look);
        }
        if (m_images) {
            // Uses the stored selection bit, not the local flag, so the item keeps its selected
            // image when the highlight is hidden for lack of focus.
            int image = ImageOf(n, n->state & TVIS_SELECTED);
            int cx = 0, cy = 0;
            ImageList_GetIconSize(m_images, &cx, &cy);
            if (image >= 0)
                ImageList_Draw(m_images, image, dc, parts.icon.left, parts.icon.top + (m_itemH - cy) / 2,
                               (selected && HasFocus()) || drop ? ILD_SELECTED : ILD_TRANSPARENT);
        }
        RECT label = parts.label;
        if (Style() & TVS_FULLROWSELECT) label.right = std::max<int>(label.right, parts.row.right);
        COLORREF ink = Enabled() ? cd.clrText : skin::kTextDisabled;
        // Order of precedence: selection or drop target, then a background colour set by the
        // custom draw handler, then the hot colour. A selection without the focus is grey and
        // keeps the normal text colour.
        if (selected || drop) {
            FillSolid(dc, label, (HasFocus() || drop) ? skin::kSelection : RGB(217, 217, 217));
            if (HasFocus() || drop) ink = skin::kSelectionText;
        } else if (cd.clrTextBk != m_bk && cd.clrTextBk != CLR_NONE) {
            FillSolid(dc, label, cd.clrTextBk);
        } else if (n == m_hot) {
            ink = skin::kAccent;
        }
        HFONT itemFont =
            (r & CDRF_NEWFONT) ? static_cast<HFONT>(::GetCurrentObject(dc, OBJ_FONT)) : FontFor(n);
        RECT tr{label.left + kTreeLabelPad, label.top, label.right, label.bottom};
        DrawTextIn(dc, itemFont, Text(n), tr, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, ink);
        if (n == m_caret && HasFocus() && !m_editing) ::DrawFocusRect(dc, &label);
        if (notifyItems && (r & CDRF_NOTIFYPOSTPAINT)) {
            cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
            NotifyParent(m_hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
        }
    }

    void MeasureItems() {
        // A height set by message is used as it is. Otherwise the row grows to fit the font, the
        // images and the check box: a 16-pixel line gives 20, and images 32 pixels high raise it
        // to 33. Must be called again when one of these changes.
        int h = m_itemHSet > 0 ? m_itemHSet : FontLineHeight(ControlFont(m_hwnd)) + 4;
        if (m_itemHSet <= 0) {
            int cx = 0, cy = 0;
            if (m_images && ImageList_GetIconSize(m_images, &cx, &cy)) h = std::max(h, cy + 1);
            if (Checkboxes()) h = std::max(h, kTreeCheckSize + 3);
        }
        m_itemH = std::max(1, h);
    }

    // ---- Item record access ------------------------------------------------------------
    BOOL GetItem(TVITEM* it) {
        if (!it) return FALSE;
        Node* n = FindItem(it->hItem);
        if (!n) return FALSE;
        if (it->mask & TVIF_TEXT) {
            // A missing or empty buffer skips the text, and the call still succeeds. One byte is
            // kept for the terminator, so a size of 10 gives at most 9 bytes, and the cut is moved
            // back to a character boundary so that a double-byte character is not split.
            if (it->pszText && it->cchTextMax > 0) {
                std::string t = Text(n);
                size_t len =
                    CharBoundaryAtOrBefore(t, std::min(t.size(), static_cast<size_t>(it->cchTextMax - 1)));
                std::memcpy(it->pszText, t.data(), len);
                it->pszText[len] = '\0';
            }
        }
        // Callback values are resolved here, so the caller gets real image numbers, and the child
        // count is reduced to 0 or 1.
        if (it->mask & TVIF_IMAGE) it->iImage = ImageOf(n, false);
        if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = ImageOf(n, true);
        if (it->mask & TVIF_CHILDREN) it->cChildren = n->children.empty() ? (HasChildren(n) ? 1 : 0) : 1;
        if (it->mask & TVIF_PARAM) it->lParam = n->lParam;
        if (it->mask & TVIF_STATE) it->state = n->state & it->stateMask;
        return TRUE;
    }

    BOOL SetItem(const TVITEM* it) {
        if (!it) return FALSE;
        Node* n = FindItem(it->hItem);
        if (!n) return FALSE;
        if (it->mask & TVIF_TEXT) {
            // The pointer -1 switches to asking the parent for the text. A normal string switches
            // back, and a null pointer clears the text.
            n->textCallback = it->pszText == reinterpret_cast<LPSTR>(-1);
            n->text = it->pszText && !n->textCallback ? it->pszText : "";
        }
        if (it->mask & TVIF_IMAGE) n->image = it->iImage;
        if (it->mask & TVIF_SELECTEDIMAGE) n->selectedImage = it->iSelectedImage;
        if (it->mask & TVIF_CHILDREN) n->childrenHint = it->cChildren;
        if (it->mask & TVIF_PARAM) n->lParam = it->lParam;
        if (it->mask & TVIF_STATE) {
            UINT mask = it->stateMask;
            // Expanding through the state bits does not notify, as on Windows.
            n->state = (n->state & ~mask) | (it->state & mask);
            if (mask & TVIS_DROPHILITED) {
                if (n->state & TVIS_DROPHILITED)
                    m_drop = n;
                else if (m_drop == n)
                    m_drop = nullptr;
            }
            if (mask & TVIS_EXPANDED) m_visibleDirty = true;
        }
        Changed();
        return TRUE;
    }

    // Answers the navigation codes. The first group of codes ignores the handle passed in. An
    // unknown handle, or no item in the asked direction, gives nullptr.
    HTREEITEM NextItem(HTREEITEM h, UINT code) {
        Node* n = code == TVGN_ROOT || code == TVGN_CARET || code == TVGN_DROPHILITE ||
                          code == TVGN_FIRSTVISIBLE || code == TVGN_LASTVISIBLE
                      ? nullptr
                      : FindItem(h);
        const auto& vis = Visible();
        switch (code) {
            case TVGN_ROOT:
                return m_root.children.empty() ? nullptr : m_root.children.front()->handle;
            case TVGN_CARET:
                return m_caret ? m_caret->handle : nullptr;
            case TVGN_DROPHILITE:
                return m_drop ? m_drop->handle : nullptr;
            case TVGN_FIRSTVISIBLE:
                return m_top >= 0 && static_cast<size_t>(m_top) < vis.size()
                           ? vis[static_cast<size_t>(m_top)]->handle
                           : nullptr;
            case TVGN_LASTVISIBLE:
                // The last row that expansion leaves open, which may be far below the part of the
                // tree on screen.
                return vis.empty() ? nullptr : vis.back()->handle;
            case TVGN_CHILD: {
                // A null handle means the root here, so a caller can start walking the tree
                // without asking for the first item.
                Node* p = h == TVI_ROOT || !h ? &m_root : n;
                return p && !p->children.empty() ? p->children.front()->handle : nullptr;
            }
            case TVGN_NEXT:
            case TVGN_PREVIOUS: {
                if (!n) return nullptr;
                int i = IndexIn(n) + (code == TVGN_NEXT ? 1 : -1);
                auto& sibs = n->parent->children;
                return i >= 0 && static_cast<size_t>(i) < sibs.size() ? sibs[static_cast<size_t>(i)]->handle
                                                                      : nullptr;
            }
            case TVGN_PARENT:
                // A top-level item reports no parent; the hidden root is not given out.
                return n && n->parent != &m_root ? n->parent->handle : nullptr;
            case TVGN_NEXTVISIBLE:
            case TVGN_PREVIOUSVISIBLE: {
                // Next and previous follow the order of the rows, so they cross levels and do not
                // depend on the scroll position. A hidden item has no neighbours.
                int vi = VisibleIndex(n);
                if (vi < 0) return nullptr;
                vi += code == TVGN_NEXTVISIBLE ? 1 : -1;
                return vi >= 0 && static_cast<size_t>(vi) < vis.size() ? vis[static_cast<size_t>(vi)]->handle
                                                                       : nullptr;
            }
            default:
                return nullptr;
        }
    }

    // Sorts the direct children, or the whole subtree with recurse. With a callback the items'
    // lParam values are compared, otherwise their texts without regard to case. The sort is
    // stable, so equal items keep their order. An unknown parent arrives as null and gives FALSE.
    BOOL SortChildren(Node* p, bool recurse, PFNTVCOMPARE compare, LPARAM data, int depth = 0) {
        if (!p || depth > kMaxDepth) return FALSE;
        auto& kids = p->children;
        if (compare) {
            std::stable_sort(kids.begin(), kids.end(),
                             [&](Node* a, Node* b) { return compare(a->lParam, b->lParam, data) < 0; });
        } else {
            std::stable_sort(kids.begin(), kids.end(), [&](Node* a, Node* b) {
                return platform::CompareNoCaseGbk(Text(a), Text(b)) < 0;
            });
        }
        if (recurse)
            for (Node* k : kids) SortChildren(k, true, compare, data, depth + 1);
        Changed();
        return TRUE;
    }

    // A mouse press waiting for its release or for a drag. It holds the item's handle, not a
    // pointer, so an item deleted in between is simply not found.
    struct Press {
        bool active = false;
        bool right = false;
        HTREEITEM item = nullptr;
        UINT flags = 0;
        POINT at{0, 0};
        bool wasCaret = false;
    };

    // The hidden parent of the top-level items. It is not in m_nodes, so it is not counted or
    // notified about, and code that walks up the tree has to stop at it.
    Node m_root;
    // Owns all items. Every other Node pointer in the class only refers to them.
    std::unordered_map<HTREEITEM, std::unique_ptr<Node>> m_nodes;
    uintptr_t m_nextHandle = 1;
    std::vector<Node*> m_visible;
    bool m_visibleDirty = true;
    Node* m_caret = nullptr;
    Node* m_drop = nullptr;
    Node* m_hot = nullptr;
    Node* m_anchor = nullptr;
    HIMAGELIST m_images = nullptr;
    HIMAGELIST m_stateImages = nullptr;
    int m_indent = kDefaultIndent;
    int m_itemH = 18;
    // Height set by TVM_SETITEMHEIGHT; zero or less means that MeasureItems works it out.
    int m_itemHSet = -1;
    // Index in m_visible of the first row shown, counted in rows. m_scrollX is in pixels.
    int m_top = 0;
    int m_scrollX = 0;
    int m_extent = 0;
    COLORREF m_bk = RGB(255, 255, 255);
    COLORREF m_text = RGB(0, 0, 0);
    COLORREF m_lineColor = RGB(160, 160, 160);
    bool m_updatingBars = false;
    HFONT m_boldFont = nullptr;
    HFONT m_boldBase = nullptr;
    Press m_press;
    // Label editing.
    bool m_editing = false;
    // Set while EndEdit runs. Its notification and the focus change can lead back into it, and
    // this makes the inner call do nothing.
    bool m_ending = false;
    HWND m_edit = nullptr;
    WNDPROC m_editSuper = nullptr;
    Node* m_editNode = nullptr;
    HTREEITEM m_pendingEdit = nullptr;
};

// Closes the label editor. With save the parent gets the new text and decides by a non-zero answer
// whether the item keeps it; without save it gets a null text pointer, which marks a cancelled
// edit. Does nothing when no edit is open.
void TreeViewState::EndEdit(bool save) {
    if (!m_editing || m_ending) return;
    m_ending = true;
    HWND edit = m_edit;
    Node* n = m_editNode;
    std::string text;
    int len = ::GetWindowTextLength(edit);
    // Room for the terminator is added for the call and then cut off again, so the string holds
    // just the characters.
    text.resize(static_cast<size_t>(std::max(0, len)) + 1);
    ::GetWindowText(edit, text.data(), len + 1);
    text.resize(static_cast<size_t>(std::max(0, len)));
    // Read before the window is destroyed. The focus goes back to the tree only if the editor had
    // it, so that it is not taken from a window the user has moved to.
    bool hadFocus = ::GetFocus() == edit;
    // The text has been fetched, and the edit counts as closed before the parent is told, so
    // TVM_GETEDITCONTROL returns null from within the handler.
    m_editing = false;
    m_edit = nullptr;
    m_editNode = nullptr;
    NMTVDISPINFO di{};
    FillItem(n, di.item, 0);
    di.item.mask |= TVIF_TEXT;
    di.item.pszText = save ? text.data() : nullptr;
    di.item.cchTextMax = save ? static_cast<int>(text.size()) + 1 : 0;
    LRESULT keep = NotifyParent(m_hwnd, TVN_ENDLABELEDIT, &di.hdr);
    if (save && keep && Find(n->handle)) {
        n->text = text;
        // An accepted text replaces a callback, so the parent is no longer asked for this item's
        // label.
        n->textCallback = false;
        Changed();
    }
    ::RemoveProp(edit, kEditProp);
    ::SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_editSuper));
    ::DestroyWindow(edit);
    m_editSuper = nullptr;
    if (hadFocus) ::SetFocus(m_hwnd);
    ::InvalidateRect(m_hwnd, nullptr, TRUE);
    m_ending = false;
}

// Handles the keys and the loss of focus of the label editor and passes the rest to the edit
// control's own procedure. Without a tree or a saved procedure it falls back to the default
// handling.
LRESULT CALLBACK EditSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND tree = reinterpret_cast<HWND>(::GetProp(hwnd, kEditProp));
    auto* state = tree ? StateAs<TreeViewState>(tree) : nullptr;
    WNDPROC super = state ? state->EditSuper() : nullptr;
    if (!state || !super) return ::DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_GETDLGCODE:
            // Asks for all keys, so that in a dialog Enter and Escape reach the editor and do not
            // press the dialog's buttons.
            return ::CallWindowProc(super, hwnd, msg, wParam, lParam) | DLGC_WANTALLKEYS;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                // Enter saves and Escape cancels. The window is destroyed in this call, so the
                // message must not be forwarded afterwards.
                state->EndEdit(wParam == VK_RETURN);
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == '\r' || wParam == 0x1B) return 0;
            break;
        case WM_KILLFOCUS: {
            // The edit control handles the message first, because EndEdit destroys its window.
            LRESULT r = ::CallWindowProc(super, hwnd, msg, wParam, lParam);
            state->EndEdit(true);
            return r;
        }
        default:
            break;
    }
    return ::CallWindowProc(super, hwnd, msg, wParam, lParam);
}

LRESULT TreeViewState::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The first group that gives a value ends the search, and 0 is a value too. A handler must
    // return nullopt for messages it does not know, or the later groups and the default handling
    // would not see them.
    for (auto group : {&TreeViewState::WindowMessage, &TreeViewState::InputMessage,
                       &TreeViewState::ItemMessage, &TreeViewState::ViewMessage}) {
        if (const std::optional<LRESULT> result = (this->*group)(msg, wParam, lParam)) return *result;
    }
    return Default(msg, wParam, lParam);
}

// Creation, painting, size, font, focus and the enabled state.
std::optional<LRESULT> TreeViewState::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            LRESULT r = Default(msg, wParam, lParam);
            m_bk = ::GetSysColor(COLOR_WINDOW);
            m_text = ::GetSysColor(COLOR_WINDOWTEXT);
            MeasureItems();
            UpdateScrollBars();
            return r;
        }
        case WM_DESTROY:
            // An open edit is cancelled first, then the items are removed with notifications, so
            // the parent can free their data. The bold font is the only drawing object deleted
            // here; the image lists are left to whoever supplied them.
            if (m_editing) EndEdit(false);
            Remove(&m_root, true);
            if (m_boldFont) ::DeleteObject(m_boldFont);
            m_boldFont = nullptr;
            return Default(msg, wParam, lParam);
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintClient(m_hwnd, msg, wParam, [this](HDC dc, const RECT& area) { PaintTo(dc, area); });
        case WM_ERASEBKGND:
            // Reports the background as erased, since PaintTo fills it. Erasing here as well would
            // cause flicker.
            return 1;
        case WM_NCPAINT:
            if (PaintFlatNonClient(m_hwnd, HasFocus())) return 0;
            return Default(msg, wParam, lParam);
        case WM_SIZE:
        case WM_STYLECHANGED:
            // A style change can switch check boxes on, which affects the row height, so it is
            // handled like a change of size.
            MeasureItems();
            m_visibleDirty = true;
            UpdateScrollBars();
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return Default(msg, wParam, lParam);
        case WM_SETFONT:
            Default(msg, wParam, lParam);
            MeasureItems();
            Changed();
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            NotifyParent(m_hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            ::RedrawWindow(m_hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            return 0;
        case WM_ENABLE:
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return 0;
        case WM_GETDLGCODE:
            // Asks a dialog for the arrows and characters only, so Tab keeps moving between
            // controls.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            return std::nullopt;
    }
}

// The pointer, the timer, the wheel, keys and scroll bars.
std::optional<LRESULT> TreeViewState::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN:
            OnButtonDown(TreePointOf(lParam), false, false);
            return 0;
        case WM_LBUTTONDBLCLK:
            OnButtonDown(TreePointOf(lParam), false, true);
            return 0;
        case WM_RBUTTONDOWN:
            OnButtonDown(TreePointOf(lParam), true, false);
            return 0;
        case WM_RBUTTONDBLCLK:
            OnButtonDown(TreePointOf(lParam), true, true);
            return 0;
        case WM_LBUTTONUP:
            OnButtonUp(false);
            return 0;
        case WM_RBUTTONUP:
            OnButtonUp(true);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(TreePointOf(lParam));
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the capture, so the release will not arrive here and the press
            // is dropped. Taking the capture again for this window itself keeps it.
            if (reinterpret_cast<HWND>(lParam) != m_hwnd) m_press = Press{};
            return 0;
        case WM_TIMER:
            if (wParam == kEditTimer) {
                ::KillTimer(m_hwnd, kEditTimer);
                Node* n = FindItem(m_pendingEdit);
                m_pendingEdit = nullptr;
                // Editing starts only if the clicked item still exists and is still selected when
                // the double-click time has passed.
                if (n && n == m_caret) BeginEdit(n);
                return 0;
            }
            return Default(msg, wParam, lParam);
        case WM_MOUSEWHEEL: {
            int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
            UINT lines = 3;
            ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
            // Turning the wheel away from the user gives positive notches and moves up: one notch
            // with 3 lines lowers the top row by 3.
            ScrollTo(m_top - notches * static_cast<int>(lines));
            return 0;
        }
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_CHAR:
            OnChar(static_cast<UINT>(wParam));
            return 0;
        case WM_VSCROLL:
            OnScroll(true, wParam);
            return 0;
        case WM_HSCROLL:
            OnScroll(false, wParam);
            return 0;
        default:
            return std::nullopt;
    }
}

// Inserting, deleting and expanding items, their rectangles, the indent, image lists, navigation and
// selection.
std::optional<LRESULT> TreeViewState::ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TVM_INSERTITEM:
            return reinterpret_cast<LRESULT>(Insert(reinterpret_cast<const TVINSERTSTRUCT*>(lParam)));
        case TVM_DELETEITEM: {
            auto h = reinterpret_cast<HTREEITEM>(lParam);
            // A null handle or TVI_ROOT empties the whole tree.
            if (!h || h == TVI_ROOT) {
                Remove(&m_root, true);
                m_top = 0;
                Changed();
                return TRUE;
            }
            Node* n = FindItem(h);
            if (!n) return FALSE;
            Remove(n, true);
            return TRUE;
        }
        case TVM_EXPAND:
            // A request by program: no user notification is forced, so Expand may stay silent for
            // an item that was open before.
            return Expand(FindItem(reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam), false);
        case TVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return FALSE;
            // The caller passes the item's handle in the memory of the rectangle that receives the
            // result, so it has to be read before anything is written there.
            Node* n = FindItem(*reinterpret_cast<HTREEITEM*>(lParam));
            if (!n || VisibleIndex(n) < 0) return FALSE;
            Parts parts = PartsOf(n);
            // A non-zero wParam asks for the label only; otherwise the full width of the client
            // area is returned.
            if (wParam) {
                *r = parts.label;
            } else {
                RECT c{};
                ::GetClientRect(m_hwnd, &c);
                *r = RECT{0, parts.row.top, c.right, parts.row.bottom};
            }
            return TRUE;
        }
        case TVM_GETCOUNT:
            return static_cast<LRESULT>(m_nodes.size());
        case TVM_GETINDENT:
            return m_indent;
        case TVM_SETINDENT:
            m_indent = std::max(static_cast<int>(wParam), 4);
            Changed();
            return 0;
        case TVM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? m_stateImages : m_images);
        case TVM_SETIMAGELIST: {
            HIMAGELIST& slot = wParam == TVSIL_STATE ? m_stateImages : m_images;
            HIMAGELIST old = slot;
            slot = reinterpret_cast<HIMAGELIST>(lParam);
            // The images can change the row height, so it is measured before the rows and bars are
            // updated. The previous list is returned to the caller and not destroyed.
            MeasureItems();
            Changed();
            return reinterpret_cast<LRESULT>(old);
        }
        case TVM_GETNEXTITEM:
            return reinterpret_cast<LRESULT>(
                NextItem(reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam)));
        case TVM_SELECTITEM: {
            auto h = reinterpret_cast<HTREEITEM>(lParam);
            // A null handle is valid and clears the selection or the drop highlight; a handle that
            // is not null but unknown fails.
            Node* n = h ? FindItem(h) : nullptr;
            if (h && !n) return FALSE;
            switch (wParam & 0xFF) {
                case TVGN_CARET:
                    return Select(n, TVC_UNKNOWN);
                case TVGN_DROPHILITE:
                    // The mark is taken off the old target before the new one is set, which also
                    // works when both are the same item.
                    if (m_drop) m_drop->state &= ~TVIS_DROPHILITED;
                    m_drop = n;
                    if (n) n->state |= TVIS_DROPHILITED;
                    ::InvalidateRect(m_hwnd, nullptr, TRUE);
                    return TRUE;
                case TVGN_FIRSTVISIBLE:
                    SetFirstVisible(n);
                    return TRUE;
                default:
                    return FALSE;
            }
        }
        default:
            return std::nullopt;
    }
}

// Item contents, label editing, hit tests, sorting, visibility, heights and colours.
std::optional<LRESULT> TreeViewState::ViewMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TVM_GETITEM:
            return GetItem(reinterpret_cast<TVITEM*>(lParam));
        case TVM_SETITEM:
            return SetItem(reinterpret_cast<const TVITEM*>(lParam));
        case TVM_EDITLABEL:
            return reinterpret_cast<LRESULT>(BeginEdit(FindItem(reinterpret_cast<HTREEITEM>(lParam))));
        case TVM_GETEDITCONTROL:
            return reinterpret_cast<LRESULT>(m_editing ? m_edit : nullptr);
        case TVM_ENDEDITLABELNOW:
            if (!m_editing) return FALSE;
            // A non-zero wParam cancels the edit, hence the negation.
            EndEdit(!wParam);
            return TRUE;
        case TVM_GETVISIBLECOUNT:
            return Rows();
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (!info) return 0;
            Node* n = HitTest(info->pt, &info->flags);
            info->hItem = n ? n->handle : nullptr;
            return reinterpret_cast<LRESULT>(info->hItem);
        }
        case TVM_SORTCHILDREN: {
            auto h = reinterpret_cast<HTREEITEM>(lParam);
            return SortChildren(!h || h == TVI_ROOT ? &m_root : FindItem(h), wParam != 0, nullptr, 0);
        }
        case TVM_SORTCHILDRENCB: {
            auto* cb = reinterpret_cast<const TVSORTCB*>(lParam);
            if (!cb || !cb->lpfnCompare) return FALSE;
            return SortChildren(!cb->hParent || cb->hParent == TVI_ROOT ? &m_root : FindItem(cb->hParent),
                                wParam != 0, cb->lpfnCompare, cb->lParam);
        }
        case TVM_ENSUREVISIBLE:
            return EnsureVisible(FindItem(reinterpret_cast<HTREEITEM>(lParam)));
        case TVM_SETITEMHEIGHT: {
            int old = m_itemH;
            // Read as a signed 16-bit value, so -1 returns to the automatic height.
            m_itemHSet = static_cast<short>(LOWORD(wParam));
            MeasureItems();
            Changed();
            return old;
        }
        case TVM_GETITEMHEIGHT:
            return m_itemH;
        case TVM_SETBKCOLOR: {
            COLORREF old = m_bk;
            // CLR_DEFAULT takes the system window colour as it is now; the colour is stored as a
            // value and does not follow later changes of the system colours.
            m_bk = static_cast<COLORREF>(lParam) == CLR_DEFAULT ? ::GetSysColor(COLOR_WINDOW)
                                                                : static_cast<COLORREF>(lParam);
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return static_cast<LRESULT>(old);
        }
        case TVM_GETBKCOLOR:
            return static_cast<LRESULT>(m_bk);
        case TVM_SETTEXTCOLOR: {
            COLORREF old = m_text;
            m_text = static_cast<COLORREF>(lParam) == CLR_DEFAULT ? ::GetSysColor(COLOR_WINDOWTEXT)
                                                                  : static_cast<COLORREF>(lParam);
            ::InvalidateRect(m_hwnd, nullptr, TRUE);
            return static_cast<LRESULT>(old);
        }
        case TVM_GETTEXTCOLOR:
            return static_cast<LRESULT>(m_text);
        case TVM_SETLINECOLOR: {
            COLORREF old = m_lineColor;
            m_lineColor = static_cast<COLORREF>(lParam);
            return static_cast<LRESULT>(old);
        }
        case TVM_GETLINECOLOR:
            return static_cast<LRESULT>(m_lineColor);
        case TVM_GETITEMSTATE: {
            Node* n = FindItem(reinterpret_cast<HTREEITEM>(wParam));
            return n ? (n->state & static_cast<UINT>(lParam)) : 0;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

void RegisterTreeViewClass() {
    // CS_DBLCLKS is needed for the double-click messages. Without it Windows would send a second
    // plain press, and double clicks would not expand items.
    RegisterControlClass(kTreeClassName, ControlWndProc<TreeViewState>, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::ui
