#pragma once
// What the level-2 panels share: CLevelTwoModule, the base of the modules of the quote board, the
// order queues and each order (a data id of its own for the panel's standing request, which the
// module cancels when it goes; the stock's figures the panel writes its texts with; the scheme's
// line pen; repainting a part of the module); CDepthBookModule, the base of the two that show
// the stock's depth book (2301, DepthWire.h); and CLevelTwoView, the panel view that hosts such a
// module: a new stock is passed on and asked for at once, RequestData and ApplyConfig go to the
// module, and a module that replays takes the replay itself.

#include "views/depthpanels/DepthWire.h"
#include "src/panelbase/Module.h"
#include "src/panelbase/ModuleView.h"

#include "platform/gdi/GdiClasses.h"

class CStock;

class CLevelTwoModule : public CModule {
public:
    ~CLevelTwoModule() override;

    // CModule overrides
    // Cancels the standing request (nFlag set).
    void RemoveData(int nFlag) override;
    // The line pen in the scheme's colour again.
    void ApplyConfig() override;

    DWORD m_dwDataID = 0;

protected:
    CLevelTwoModule();

    // Takes the stock's figures (previous close, price decimals, volume unit) and whether it has
    // a level-2 book; null clears them.
    void TakeStockFigures(const CStock* stock);
    // Repaints the part of rc inside the module, when its owner has a window.
    void Invalidate(const CRect& rc);

    float m_fPreClose = 0;
    int m_nDecimals = 2;
    int m_bHandUnit = 0;
    int m_bZQ = 0;
    bool m_bRequestable = false;
    CPen m_pen;
};

// A module that shows its stock's depth book: asked for while the stock has one and no replay
// runs, standing until the next stock or RemoveData(1); a reply of another stock is dropped. A
// replay cancels and clears the live book until it ends, which asks for the book again.
class CDepthBookModule : public CLevelTwoModule {
public:
    // CModule overrides
    void RequestData() override;
    void ProcData(int nFlag) override;
    void SetStockID(LONG lStockID) override;
    void StartReview() override;
    void EndReview() override;

    // Reads a depth reply body; false when it was dropped or is another stock's.
    virtual bool ReadReply(const char* body, size_t length, int redraw) = 0;

    depthpanels::DepthBook m_Book;
    bool m_bHaveBook = false;

protected:
    // Forgets the book shown and repaints the module.
    virtual void ClearBook();
};

// Whether a level-2 view's module takes the replay itself (and the stock's replay records).
enum class LevelTwoReplay { ByModule, ByView };

template <class TModule, LevelTwoReplay kReplay = LevelTwoReplay::ByView>
class CLevelTwoView : public CModuleView<TModule> {
public:
    // CPanelView overrides
    void RequestData() override { this->m_pHosted->RequestData(); }
    void ApplyConfig() override {
        this->m_pHosted->ApplyConfig();
        if (this->GetSafeHwnd()) this->Invalidate(FALSE);
    }
    void StartReview() override {
        if constexpr (kReplay == LevelTwoReplay::ByModule)
            this->m_pHosted->StartReview();
        else
            CModuleView<TModule>::StartReview();
    }
    void Review(LONG lTime) override {
        if constexpr (kReplay == LevelTwoReplay::ByModule)
            this->m_pHosted->Review(lTime);
        else
            CModuleView<TModule>::Review(lTime);
    }
    void EndReview() override {
        if constexpr (kReplay == LevelTwoReplay::ByModule)
            this->m_pHosted->EndReview();
        else
            CModuleView<TModule>::EndReview();
    }

protected:
    CLevelTwoView() { this->m_pHosted->m_pOwner = this; }
};
