#pragma once
// CPaintManagerUI: one per kit window. It holds the window's control tree, lays it out and
// paints it through an off-screen surface on WM_PAINT, turns mouse and timer messages into
// control events, tracks the hot and pushed control, keeps the named controls, fonts, default
// and constant attribute lists, option groups and control timers, and sends notifications to
// the registered notifiers.
//
// Skin files and images are read under the resource path (SetResourcePath, a Windows-style
// path of the program folder); a relative path leaving that folder is refused.
//
// A control that is deleted, or removed from its container to be deleted, is reaped at once:
// its timers stop, it leaves the name table and its option group, and notifications from it
// that are queued or being sent are dropped.

#include "duilib/UIBase.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class CImage;
class CFont;
class CDC;

namespace DuiLib {

class CControlUI;

struct TFontInfo {
    CDuiString sFontName;
    int iSize = 0;
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
    int iHeight = 0;  // line height in pixels
};

class CPaintManagerUI {
public:
    CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;
    ~CPaintManagerUI();

    // The module and the skin folder every kit window reads from.
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    static void SetResourcePath(LPCTSTR path);
    static CDuiString GetResourcePath();

    void Init(HWND hWnd);
    HWND GetPaintWindow() const { return m_hWndPaint; }
    SIZE GetClientSize() const;
    // Do not take the keyboard focus when clicked.
    void SetUnfocus(bool unfocus) { m_bUnfocus = unfocus; }
    bool IsUnfocus() const { return m_bUnfocus; }
    void SetInitSize(int cx, int cy) { m_szInitWindowSize = SIZE{cx, cy}; }
    SIZE GetInitSize() const { return m_szInitWindowSize; }

    // The root of the control tree (owned from here on; the previous root is deleted).
    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return m_pRoot.get(); }
    // Registers a control (and its subtree) with this manager.
    bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
    // Lays the whole tree out now.
    void UpdateLayout();
    // The whole tree needs laying out and the whole window repainting.
    void NeedUpdate();
    // One control needs its children laid out again inside its present rectangle (a control's
    // place never depends on its children's sizes): only that rectangle is repainted.
    void NeedUpdate(CControlUI* control);
    void Invalidate(const RECT& rc);
    // Invalidates the part of a control its ancestors show.
    void InvalidateShown(const CControlUI* control);

    CControlUI* FindControl(LPCTSTR name) const;
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* parent, LPCTSTR name) const;
    void NameChanged(CControlUI* control, const CDuiString& oldName);

    // Fonts: the default font and numbered fonts added by the skin or the program.
    void SetDefaultFont(LPCTSTR name, int size, bool bold, bool underline, bool italic);
    HFONT AddFont(int id, LPCTSTR name, int size, bool bold, bool underline, bool italic);
    // The numbered font, or the default font for -1 or an unknown number.
    HFONT GetFont(int id);
    const TFontInfo* GetFontInfo(int id);

    void AddDefaultAttributeList(LPCTSTR controlName, LPCTSTR list);
    LPCTSTR GetDefaultAttributeList(LPCTSTR controlName) const;
    void AddConstantAttributeList(LPCTSTR name, LPCTSTR list);
    LPCTSTR GetConstantAttributeList(LPCTSTR name) const;

    bool AddOptionGroup(LPCTSTR group, CControlUI* control);
    CStdPtrArray* GetOptionGroup(LPCTSTR group);
    void RemoveOptionGroup(LPCTSTR group, CControlUI* control);
    void RemoveAllOptionGroups();

    // An image of the skin folder, loaded once; null when missing or refused.
    const CImage* GetImage(LPCTSTR file);
    // A Windows-style path of a file of the skin folder; empty when refused.
    static CDuiString SkinFilePath(LPCTSTR relative);

    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    bool AddPreMessageFilter(IMessageFilterUI* filter);
    bool RemovePreMessageFilter(IMessageFilterUI* filter);
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);
    void SendNotify(TNotifyUI& msg, bool async = false);
    void SendNotify(CControlUI* control, LPCTSTR type, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool async = false);

    bool SetTimer(CControlUI* control, UINT id, UINT elapse);
    bool KillTimer(CControlUI* control, UINT id);
    void KillTimer(CControlUI* control);

    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const { return m_bMouseCapture; }

    // Whether a control is registered here and alive.
    bool IsLive(const CControlUI* control) const { return m_live.count(control) != 0; }
    // Forgets a control (and, with its subtree, every control under it): timers, name, group,
    // hot and pushed state, queued notifications.
    void ReapObjects(CControlUI* control, bool subtree = false);
    // Deletes a control removed from the tree once the current message is handled.
    void AddDelayedCleanup(CControlUI* control);

    // The measuring context (for text sizes outside painting).
    HDC GetPaintDC();

    // Handles a message of the window; true when it was handled (lRes is the answer).
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    // Paints the tree into a context (the part rcPaint of the client area).
    void Paint(HDC hDC, const RECT& rcPaint);

private:
    struct TimerInfo {
        CControlUI* control;
        UINT localId;
        UINT_PTR winId;
    };
    void DispatchMouse(int type, POINT pt, WPARAM wParam);
    void SetHover(CControlUI* control, POINT pt);
    // Before a paint: the whole layout after NeedUpdate(), else the subtrees that asked for it.
    void LayOutBeforePaint();
    // Whether a paint covers every pixel of the client area before anything else: the root is a
    // container whose own background, painted first, is opaque and spans the client area.
    bool RootCoversClient() const;
    void FlushDelayed();
    void FlushAsync();

    static constexpr UINT WM_DUI_ASYNC = 0x8000 + 0x5D1;  // WM_APP + 0x5D1

    HWND m_hWndPaint = nullptr;
    std::unique_ptr<CControlUI> m_pRoot;
    std::unordered_set<const CControlUI*> m_live;
    std::unordered_multimap<std::string, CControlUI*> m_names;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    bool m_bMouseTracking = false;
    bool m_bMouseCapture = false;
    bool m_bUnfocus = false;
    bool m_bUpdateNeeded = false;
    bool m_bAsyncPosted = false;
    SIZE m_szInitWindowSize{};
    POINT m_ptLastMouse{};

    std::map<int, std::pair<TFontInfo, std::unique_ptr<CFont>>> m_fonts;
    std::pair<TFontInfo, std::unique_ptr<CFont>> m_defaultFont;
    std::map<std::string, std::string> m_defaultAttrs;
    std::map<std::string, std::string> m_constantAttrs;
    std::map<std::string, CStdPtrArray> m_optionGroups;
    std::map<std::string, std::unique_ptr<CImage>> m_images;
    std::vector<TimerInfo> m_timers;
    UINT_PTR m_nextTimerId = 0x7F000000;
    std::vector<INotifyUI*> m_notifiers;
    std::vector<IMessageFilterUI*> m_preFilters;
    std::vector<IMessageFilterUI*> m_filters;
    std::vector<TNotifyUI> m_asyncNotify;
    std::vector<CControlUI*> m_delayed;
    std::vector<CControlUI*> m_layoutWaiting;  // controls that asked NeedUpdate(control)
    std::unique_ptr<CDC> m_measureDc;
};

}  // namespace DuiLib
