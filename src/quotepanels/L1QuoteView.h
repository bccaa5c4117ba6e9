#pragma once
// CL1QuoteView: the panel view of the level-1 board. It owns one CQuoteModule, forwards the
// panel-view protocol to it, paints it through a memory context inside its border offsets,
// fills the border strips whose line flag is on in scheme colour 6, and keeps the board mode
// ("MODE_TYPE") and the stock ("stockid") in its section of a layout file.

#include "src/panelbase/PanelView.h"

#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

class CQuoteModule;

class CL1QuoteView : public CPanelView {
public:
    CL1QuoteView();
    ~CL1QuoteView() override;

    // Sets the module's board mode: no redraw, no request; an index's cells follow the mode at
    // the next stock change.
    void SetMode(int mode);
    CQuoteModule* Module() const { return m_pQuote; }

    // CPanelView overrides
    void RequestData() override;
    void RemoveData(int nFlag) override;
    void ProcData(int nFlag) override;
    void StartReview() override;
    void EndReview() override;
    void Review(LONG lTime) override;
    void SetStockID(LONG lStockID) override;
    void ApplyConfig() override;
    // (file, section) as the protocol declares them; written with the private-profile functions.
    void layout_save(const char* file, const char* section) override;
    void layout_load(const char* file, const char* section) override;

    CString m_strLayoutSection;  // of the last layout_load
    CString m_strLayoutFile;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    CRect Inner() const;

    CQuoteModule* m_pQuote;  // owned
    CBrush m_brBorder;
};
