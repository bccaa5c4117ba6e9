#pragma once
// The formula window beside the child view's left tab strip: what the child view needs of it
// (a hidden child window of a fixed width that takes wheel turns and can refill its tree). The
// formula tree itself belongs to the formula editor; until it is joined, CFakeFormulaWnd stands
// in: a plain 260-pixel panel that counts the wheel turns it gets.

#include "platform/afx/Wnd.h"

#include <functional>
#include <memory>

class CDuiEmbedFormulaWnd;

namespace mktdesk {

class FormulaPane {
public:
    virtual ~FormulaPane() = default;
    // Creates the window hidden at (0, 0), width 70, height 0, as a child of parent.
    virtual bool Create(CWnd* parent) = 0;
    virtual CWnd* Window() = 0;
    virtual int GetWidth() = 0;
    virtual void MouseWheel(UINT nFlags, short zDelta, CPoint pt) = 0;
    virtual void SetClickCloseBtnCallback(std::function<void()> callback) = 0;
    virtual void FreshFormulaTree() = 0;
};

class CFakeFormulaWnd : public CWnd, public FormulaPane {
public:
    static constexpr int kWidth = 260;

    bool Create(CWnd* parent) override;
    CWnd* Window() override { return this; }
    int GetWidth() override { return kWidth; }
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void SetClickCloseBtnCallback(std::function<void()> callback) override {
        m_fnClose = std::move(callback);
    }
    void FreshFormulaTree() override {}

    int WheelTurns() const { return m_nWheelTurns; }

protected:
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    std::function<void()> m_fnClose;
    int m_nWheelTurns = 0;
};

// The formula library's formula tree (CDuiEmbedFormulaWnd) as the child view's formula window.
class CEmbedFormulaPane : public FormulaPane {
public:
    CEmbedFormulaPane();
    ~CEmbedFormulaPane() override;

    bool Create(CWnd* parent) override;
    // The tree's window (a temporary object of the window table); null before Create.
    CWnd* Window() override;
    int GetWidth() override;
    void MouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void SetClickCloseBtnCallback(std::function<void()> callback) override;
    void FreshFormulaTree() override;

    CDuiEmbedFormulaWnd& Tree() { return *m_pWnd; }

private:
    std::unique_ptr<CDuiEmbedFormulaWnd> m_pWnd;
};

}  // namespace mktdesk
