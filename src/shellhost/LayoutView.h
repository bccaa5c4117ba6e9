#pragma once
// CLayoutView: the page of custom layouts as the views below it know it: a panel view whose
// run-time class others test (a quote table loading its layout keys asks whether the child
// view's current page is a layout). The layout page itself derives from it.

#include "src/panelbase/PanelView.h"
#include "src/widgets/AxeTip.h"

class CLayoutView : public CPanelView {
    DECLARE_DYNAMIC(CLayoutView)

public:
    CLayoutView() {
        m_ValueTip.m_pOwner = this;
        m_TimeTip.m_pOwner = this;
    }
    ~CLayoutView() override = default;

    // The value and time tips an intraday chart placed directly on the layout draws on.
    CAxeTipEx m_ValueTip;
    CAxeTipEx m_TimeTip;

    // How a click switches the stock inside a layout: 40007 (double click) or 40008 (single
    // click, double click opens the stock), kept in config_custom.ini; 0 or absent reads as
    // 40007, which is then written back. Read once, written through on every change.
    static int get_intra_swith_type();
    static void set_intra_swith_type(int type);
    // Forgets the value read, so the next get reads the file again (after the settings changed).
    static void reread_intra_swith_type();
};
