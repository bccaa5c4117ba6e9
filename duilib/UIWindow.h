#pragma once
// Kit windows.
//
// CWindowWnd: a platform window whose messages go to the virtual HandleMessage; the window
// class is registered under GetWindowClassName (double clicks on). ResizeClient changes the
// client size, -1 keeping a side. The object outlives its window: OnFinalMessage runs after
// WM_NCDESTROY; deleting the object first destroys the window without calling back into it.
//
// WindowBase: a kit window with a paint manager (m_PaintManager). On WM_CREATE it loads the
// skin GetSkinFile() (asking CreateControl for classes the kit does not know), attaches the
// tree, registers itself as notifier and message filter, then runs InitDefControl and
// InitWindow. A skin that cannot be loaded fails the creation (with a debug trace). WM_SIZE
// goes to OnSize and mouse moves to OnMouseMove before the manager sees them (set bHandled to
// FALSE, the default, to let the manager lay out or track the mouse).

#include "duilib/UIBuilder.h"
#include "duilib/UIManager.h"

namespace DuiLib {

class CWindowWnd {
public:
    CWindowWnd() = default;
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;
    virtual ~CWindowWnd();

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
                HMENU hMenu = nullptr);
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = 0, int y = 0,
                int cx = 0, int cy = 0, HMENU hMenu = nullptr);
    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    void Close(UINT nRet = 1);
    void ResizeClient(int cx = -1, int cy = -1);
    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual UINT GetClassStyle() const { return CS_DBLCLKS; }

protected:
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hWnd) { (void)hWnd; }
    // Destroys the window without calling back into this object (for destructors).
    void DestroyDetached();

    HWND m_hWnd = nullptr;

private:
    bool RegisterWindowClass();
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
};

// Message maps of the kit's own windows; kept for the shape of WindowBase.
class CNotifyPump {
public:
    virtual ~CNotifyPump() = default;
};

class WindowBase : public CWindowWnd,
                   public CNotifyPump,
                   public INotifyUI,
                   public IMessageFilterUI,
                   public IDialogBuilderCallback {
public:
    WindowBase() = default;
    ~WindowBase() override;

    CPaintManagerUI& GetPaintManager() { return m_PaintManager; }

    virtual CDuiString GetSkinFile() = 0;
    virtual void InitWindow() {}
    virtual void InitDefControl() {}

    // INotifyUI overrides
    void Notify(TNotifyUI& msg) override { (void)msg; }
    // IMessageFilterUI overrides
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    // IDialogBuilderCallback overrides
    CControlUI* CreateControl(LPCTSTR pstrClass) override;

protected:
    // CWindowWnd overrides
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    CPaintManagerUI m_PaintManager;
};

}  // namespace DuiLib
