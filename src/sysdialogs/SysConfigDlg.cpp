/*
 * Hosts the settings pages in a property sheet and carries out OK and Cancel for them all.
 * OnInitDialog adds the pages, creates the sheet and then fits the buttons and the dialog around
 * it. On OK, the pages that have a window hand over their values first, and the configuration is
 * saved after that.
 */
#include "src/sysdialogs/SysConfigDlg.h"

#include "src/appstate/SysConfig.h"

#include "platform/afx/MessageTable.h"

#include <algorithm>

#include "src/sysdialogs/SysDialogsModule.h"

IMPLEMENT_DYNAMIC(CSysConfigDlg, CMyDialog)

CSysConfigDlg::CSysConfigDlg(CWnd* pParent) : CMyDialog(sysdialogs::IDD_SYSCONFIG, pParent) {
    sysdialogs::ModuleHandle();
}

CSysConfigDlg::~CSysConfigDlg() = default;

BOOL CSysConfigDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_btnOK.SubclassDlgItem(IDOK, this);
    m_btnCancel.SubclassDlgItem(sysdialogs::IDC_SYSCONFIG_CANCEL, this);
    m_sheet.AddPage(&m_pageColor);
    m_sheet.AddPage(&m_pageGroup);
    m_sheet.AddPage(&m_pageSetting);
    m_sheet.AddPage(&m_pageTechs);
    m_sheet.Create(this, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT);
    // Only the position is set here; the sheet keeps the size it got in Create, which
    // PlaceButtonsBelowSheet measures next. That order must stay.
    m_sheet.SetWindowPos(nullptr, 5, 10, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    PlaceButtonsBelowSheet();
    return TRUE;
}

void CSysConfigDlg::PlaceButtonsBelowSheet() {
    // The sheet's height follows its largest page and the font, so 确定 and 取消 move below
    // its frame when they would touch it, and the dialog grows to keep its margin under them.
    constexpr int kGap = 6;
    CRect sheet;
    m_sheet.GetWindowRect(&sheet);
    ScreenToClient(&sheet);
    // The larger need of the two buttons counts for both, so they stay aligned. With the sheet's
    // bottom at 400 and a button's top at 390, shift is 400 + 6 - 390 = 16.
    int shift = 0;
    for (CWnd* button : {static_cast<CWnd*>(&m_btnOK), static_cast<CWnd*>(&m_btnCancel)}) {
        if (!button->GetSafeHwnd()) continue;
        CRect rc;
        button->GetWindowRect(&rc);
        ScreenToClient(&rc);
        shift = std::max<int>(shift, sheet.bottom + kGap - rc.top);
    }
    if (shift <= 0) return;
    int lowest = 0;
    for (CWnd* button : {static_cast<CWnd*>(&m_btnOK), static_cast<CWnd*>(&m_btnCancel)}) {
        if (!button->GetSafeHwnd()) continue;
        CRect rc;
        button->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.OffsetRect(0, shift);
        button->MoveWindow(&rc, FALSE);
        lowest = std::max<int>(lowest, rc.bottom);
    }
    CRect client;
    GetClientRect(&client);
    // A button bottom of 428 in a client area 410 high gives grow = 428 + 6 - 410 = 24. It is
    // added to the outer height, because SetWindowPos takes the size with frame and caption.
    if (const int grow = lowest + kGap - client.bottom; grow > 0) {
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + grow,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}

const platform::ui::MessageTable* CSysConfigDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSysConfigDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CSysConfigDlg::OnCancel>(sysdialogs::IDC_SYSCONFIG_CANCEL, BN_CLICKED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CSysConfigDlg::OnOK() {
    // A page without a window has no controls to read values from, hence the test before each
    // call.
    if (m_pageColor.GetSafeHwnd()) m_pageColor.OnApplySetging();
    if (m_pageSetting.GetSafeHwnd()) m_pageSetting.OnOK();
    if (m_pageTechs.GetSafeHwnd()) m_pageTechs.OnApplySetting();
    // What the person confirmed reaches the disk now, not only at a normal exit.
    g_MySaveSysConfig();
    EndDialog(IDOK);
}

void CSysConfigDlg::OnCancel() {
    EndDialog(IDCANCEL);
}
