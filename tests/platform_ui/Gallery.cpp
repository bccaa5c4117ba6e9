/*
 * Builds a sample dialog that shows standard Windows controls side by side, filled with fixed
 * data. GalleryTemplate describes the window and its controls as a flat list. Once those windows
 * exist, OnInitDialog finds them by the same ids, fills them, and moves the few whose place
 * depends on measured sizes. OnDrawItem paints the one owner-drawn button whenever it needs
 * drawing. The control ids tie the three steps together, so an id filled or painted here must also
 * be in the template.
 */
#include "Gallery.h"

#include "DialogTestSupport.h"

#include "platform/afx/Button.h"
#include "platform/afx/ComboBox.h"
#include "platform/afx/DateTime.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/Edit.h"
#include "platform/gdi/Gdi.h"
#include "platform/afx/IPAddress.h"
#include "platform/gdi/Icon.h"
#include "platform/controls/ImageList.h"
#include "platform/afx/ListBox.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/MonthCal.h"
#include "platform/afx/Progress.h"
#include "platform/afx/RichEdit.h"
#include "platform/afx/ScrollBar.h"
#include "platform/afx/Slider.h"
#include "platform/afx/Spin.h"
#include "platform/afx/Static.h"
#include "platform/user/SysMetrics.h"
#include "platform/afx/TabCtrl.h"
#include "platform/afx/TreeCtrl.h"

#include <vector>

using platform::ui::DialogItemTemplate;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

namespace uitest::gallery {

namespace {

// A 16 x 16 icon: a coloured square with a darker outline.
HICON SquareIcon(COLORREF fill, COLORREF edge) {
    // COLORREF keeps red in the low byte, while a 32-bit bitmap pixel wants it in bits 16 to 23,
    // so red and blue change places and alpha is set to opaque. RGB(250, 200, 60) becomes
    // 0xFFFAC83C.
    auto argb = [](COLORREF c) {
        return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) |
               (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
    };
    // Everything starts transparent: zero colour under a white mask. The loops then fill only rows
    // and columns 2 to 13, a 12 x 12 square with a clear margin of 2 pixels on each side.
    std::vector<uint32_t> bits(16 * 16, 0), mask(16 * 16, 0xFFFFFFFFu);
    for (int y = 2; y < 14; ++y) {
        for (int x = 2; x < 14; ++x) {
            bool border = x == 2 || y == 2 || x == 13 || y == 13;
            bits[static_cast<size_t>(y * 16 + x)] = argb(border ? edge : fill);
            // A black mask pixel lets the colour bitmap show; a white one keeps the background.
            mask[static_cast<size_t>(y * 16 + x)] = 0xFF000000u;
        }
    }
    HBITMAP colour = ::CreateBitmap(16, 16, 1, 32, bits.data());
    HBITMAP maskBmp = ::CreateBitmap(16, 16, 1, 32, mask.data());
    // TRUE asks for an icon rather than a cursor, so the two hotspot zeros have no effect.
    ICONINFO info{TRUE, 0, 0, maskBmp, colour};
    // CreateIconIndirect copies both bitmaps, which is why they are deleted right after it. The
    // returned icon belongs to the caller.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    ::DeleteObject(maskBmp);
    return icon;
}

}  // namespace

DialogTemplate GalleryTemplate() {
    DialogTemplate t;
    t.caption = "控件一览";
    // Item rectangles are in dialog units, which scale with the dialog font, so another face or
    // size rescales the whole layout.
    t.fontName = "宋体";
    t.fontSize = 9;
    t.rect = RECT{0, 0, 440, 322};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    // Items are appended in call order, and that order also sets the tab order, the extent of
    // groups and the spin control's buddy. WS_VISIBLE is added here, so callers pass only the
    // styles special to their control.
    auto add = [&](const char* cls, int id, const char* text, RECT r, DWORD style, DWORD ex = 0) {
        t.items.push_back(DialogItemTemplate{cls, static_cast<UINT>(id), text, r, style | WS_VISIBLE, ex});
    };
    const DWORD tab = WS_TABSTOP;
    // Buttons.
    add("Button", IDC_STATIC, "按钮", DlgRect(7, 4, 140, 96), BS_GROUPBOX);
    add("Button", kPush, "普通按钮", DlgRect(14, 17, 60, 14), BS_PUSHBUTTON | tab);
    add("Button", kDefault, "默认按钮", DlgRect(80, 17, 60, 14), BS_DEFPUSHBUTTON | tab);
    add("Button", kCheck, "复选框", DlgRect(14, 37, 60, 10), BS_AUTOCHECKBOX | tab);
    add("Button", kThreeState, "三态复选", DlgRect(80, 37, 60, 10), BS_AUTO3STATE | tab);
    // WS_GROUP starts the radio group here, and the next WS_GROUP, on the owner-drawn button, ends
    // it. The automatic radio buttons clear each other only inside that span.
    add("Button", kRadio1, "单选一", DlgRect(14, 51, 60, 10), BS_AUTORADIOBUTTON | WS_GROUP | tab);
    add("Button", kRadio2, "单选二", DlgRect(80, 51, 60, 10), BS_AUTORADIOBUTTON);
    add("Button", kOwnerDraw, "自绘按钮", DlgRect(14, 65, 60, 14), BS_OWNERDRAW | WS_GROUP | tab);
    add("Button", kDisabled, "禁用按钮", DlgRect(80, 65, 60, 14), BS_PUSHBUTTON | WS_DISABLED | tab);
    add("Static", IDC_STATIC, "静态文本: 左对齐", DlgRect(14, 84, 126, 10), SS_LEFT);
    // Edits.
    add("Button", IDC_STATIC, "编辑框", DlgRect(7, 104, 140, 100), BS_GROUPBOX);
    add("Static", IDC_STATIC, "单行:", DlgRect(14, 118, 30, 10), SS_LEFT);
    add("Edit", kEdit, "行情数据", DlgRect(46, 116, 94, 12), ES_AUTOHSCROLL | WS_BORDER | tab);
    add("Static", IDC_STATIC, "密码:", DlgRect(14, 134, 30, 10), SS_LEFT);
    add("Edit", kPassword, "secret", DlgRect(46, 132, 94, 12),
        ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | tab);
    add("Static", IDC_STATIC, "只读:", DlgRect(14, 150, 30, 10), SS_LEFT);
    add("Edit", kReadOnly, "只读文本", DlgRect(46, 148, 94, 12),
        ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | tab);
    // With ES_WANTRETURN the Enter key starts a new line instead of pressing the dialog's default
    // button.
    add("Edit", kMultiLine, "", DlgRect(14, 164, 126, 34),
        ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | tab);
    // Lists and combo boxes.
    add("Button", IDC_STATIC, "列表框和组合框", DlgRect(7, 208, 140, 92), BS_GROUPBOX);
    add("ListBox", kList, "", DlgRect(14, 221, 60, 73),
        LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | tab);
    // For the two drop-down styles the height of 80 includes the opened list; the closed box is
    // only as tall as the font needs. In the CBS_SIMPLE box the list is always open, so its 37
    // units are all in view.
    add("ComboBox", kDropDown, "", DlgRect(80, 221, 60, 80),
        CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | tab);
    add("ComboBox", kDropList, "", DlgRect(80, 239, 60, 80), CBS_DROPDOWNLIST | WS_VSCROLL | tab);
    add("ComboBox", kSimple, "", DlgRect(80, 257, 60, 37), CBS_SIMPLE | CBS_AUTOHSCROLL | tab);
    // Ranges.
    add("Button", IDC_STATIC, "进度、滑块、微调和滚动条", DlgRect(153, 4, 140, 96), BS_GROUPBOX);
    add("msctls_progress32", kProgress, "", DlgRect(160, 18, 126, 9), WS_BORDER);
    add("msctls_trackbar32", kSlider, "", DlgRect(160, 31, 126, 18), TBS_AUTOTICKS | TBS_HORZ | tab);
    add("Edit", kSpinBuddy, "5", DlgRect(160, 54, 40, 12), ES_NUMBER | WS_BORDER | tab);
    // UDS_AUTOBUDDY takes the window just before it in Z-order as its buddy, so the kSpinBuddy
    // edit must stay directly above this entry. UDS_SETBUDDYINT then writes the position into that
    // edit.
    add("msctls_updown32", kSpin, "", DlgRect(200, 54, 10, 12),
        UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ARROWKEYS);
    add("ScrollBar", kHScroll, "", DlgRect(160, 74, 110, 9), SBS_HORZ);
    add("ScrollBar", kVScroll, "", DlgRect(276, 52, 9, 40), SBS_VERT);
    add("Static", IDC_STATIC, "数值:", DlgRect(218, 56, 40, 10), SS_LEFT);
    // Dates and addresses.
    add("Button", IDC_STATIC, "日期、时间和地址", DlgRect(153, 104, 140, 100), BS_GROUPBOX);
    add("Static", IDC_STATIC, "日期:", DlgRect(160, 120, 30, 10), SS_LEFT);
    add("SysDateTimePick32", kDate, "", DlgRect(192, 118, 94, 13), DTS_SHORTDATEFORMAT | tab);
    add("Static", IDC_STATIC, "时间:", DlgRect(160, 138, 30, 10), SS_LEFT);
    add("SysDateTimePick32", kTime, "", DlgRect(192, 136, 94, 13), DTS_TIMEFORMAT | tab);
    add("Static", IDC_STATIC, "地址:", DlgRect(160, 156, 30, 10), SS_LEFT);
    add("SysIPAddress32", kAddress, "", DlgRect(192, 154, 94, 13), tab);
    add("Static", IDC_STATIC, "居中的静态文本", DlgRect(160, 176, 126, 10), SS_CENTER);
    add("Static", IDC_STATIC, "", DlgRect(160, 190, 126, 1), SS_ETCHEDHORZ);
    // List view, month calendar, tabs with a rich edit, tree.
    add("Button", IDC_STATIC, "列表视图", DlgRect(153, 208, 140, 92), BS_GROUPBOX);
    add("SysListView32", kListView, "", DlgRect(160, 221, 126, 73),
        LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | tab);
    add("SysMonthCal32", kMonth, "", DlgRect(299, 7, 134, 112), WS_BORDER | tab);
    add("SysTabControl32", kTab, "", DlgRect(299, 124, 134, 80), tab | WS_CLIPSIBLINGS);
    // The window class must be registered before the dialog is created; on Windows, loading
    // Riched20.dll does that. The rectangle is provisional, as OnInitDialog fits the control into
    // the tab's display area.
    add("RichEdit20A", kRich, "", DlgRect(305, 130, 122, 68),
        ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | tab);
    add("SysTreeView32", kTree, "", DlgRect(299, 208, 134, 92),
        TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | tab);
    add("Button", IDOK, "确定", DlgRect(328, 304, 50, 14), BS_DEFPUSHBUTTON | WS_GROUP | tab);
    add("Button", IDCANCEL, "取消", DlgRect(383, 304, 50, 14), BS_PUSHBUTTON | tab);
    return t;
}

BOOL GalleryDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    ::CheckDlgButton(m_hWnd, kCheck, BST_CHECKED);
    ::CheckDlgButton(m_hWnd, kThreeState, BST_INDETERMINATE);
    ::CheckRadioButton(m_hWnd, kRadio1, kRadio2, kRadio1);
    // A multi-line edit breaks lines only at the pair \r\n; a bare \n would not start a new line.
    SetDlgItemText(kMultiLine, "多行编辑框\r\n第二行文字\r\n第三行文字\r\n第四行文字");

    auto* list = FromHandleAs<CListBox>(::GetDlgItem(m_hWnd, kList));
    for (const char* s : {"上证指数", "深证成指", "创业板指", "沪深300", "中证500", "上证50", "科创50"})
        list->AddString(s);
    // The list has no sorting style, so strings keep their insertion order and index 1 is the
    // second one.
    list->SetCurSel(1);
    for (int id : {kDropDown, kDropList, kSimple}) {
        auto* combo = FromHandleAs<CComboBox>(::GetDlgItem(m_hWnd, id));
        for (const char* s : {"日线", "周线", "月线", "分钟线"}) combo->AddString(s);
        // The simple box selects its third entry, the other two their first.
        combo->SetCurSel(id == kSimple ? 2 : 0);
    }

    auto* progress = FromHandleAs<CProgressCtrl>(::GetDlgItem(m_hWnd, kProgress));
    // The range goes in before the position, here and for the slider and spin control, because a
    // position is held to the range in force when it is set.
    progress->SetRange(0, 100);
    progress->SetPos(62);
    auto* slider = FromHandleAs<CSliderCtrl>(::GetDlgItem(m_hWnd, kSlider));
    slider->SetRange(0, 20);
    // One tick every 2 units over 0 to 20 gives 11 ticks, and position 8 falls on one of them.
    slider->SetTicFreq(2);
    slider->SetPos(8);
    auto* spin = FromHandleAs<CSpinButtonCtrl>(::GetDlgItem(m_hWnd, kSpin));
    spin->SetRange(0, 99);
    spin->SetPos(5);
    // The fields after the mask are minimum, maximum, page, position and track position. With a
    // page of 20, the highest reachable position is 100 - 20 + 1 = 81, so both 30 and the later 60
    // are kept as given.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 20, 30, 0};
    FromHandleAs<CScrollBar>(::GetDlgItem(m_hWnd, kHScroll))->SetScrollInfo(&si);
    si.nPos = 60;
    FromHandleAs<CScrollBar>(::GetDlgItem(m_hWnd, kVScroll))->SetScrollInfo(&si);

    // The third field is the day of the week and the fourth the day of the month: 5 is Friday, 15
    // the date.
    SYSTEMTIME st{2024, 3, 5, 15, 10, 30, 0, 0};
    FromHandleAs<CDateTimeCtrl>(::GetDlgItem(m_hWnd, kDate))->SetTime(&st);
    FromHandleAs<CDateTimeCtrl>(::GetDlgItem(m_hWnd, kTime))->SetTime(&st);
    FromHandleAs<CIPAddressCtrl>(::GetDlgItem(m_hWnd, kAddress))->SetAddress(192, 168, 1, 100);
    auto* month = FromHandleAs<CMonthCalCtrl>(::GetDlgItem(m_hWnd, kMonth));
    month->SetCurSel(&st);
    // Pins the "today" mark to the same fixed day, so the calendar does not change with the system
    // clock.
    month->SetToday(&st);
    // The calendar takes the height it needs; the tabs follow below it.
    CRect need;
    month->GetMinReqRect(&need);
    CRect place;
    month->GetWindowRect(&place);
    // GetWindowRect gives screen coordinates, but child windows are placed in the dialog's client
    // coordinates.
    ScreenToClient(&place);
    month->SetWindowPos(nullptr, 0, 0, place.Width(), need.Height() + 2,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CWnd* tabWnd = GetDlgItem(kTab);
    CRect tabPlace;
    tabWnd->GetWindowRect(&tabPlace);
    ScreenToClient(&tabPlace);
    // The calendar's new bottom edge plus a gap of 8 pixels. With a top of 12 and a needed height
    // of 160, the calendar ends at 174 and the tabs start at 182. The tabs' bottom edge stays put,
    // so their height shrinks or grows to match.
    int tabTop = place.top + need.Height() + 2 + 8;
    tabWnd->SetWindowPos(nullptr, tabPlace.left, tabTop, tabPlace.Width(), tabPlace.bottom - tabTop,
                         SWP_NOZORDER | SWP_NOACTIVATE);

    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    m_icons = {SquareIcon(RGB(250, 200, 60), RGB(190, 140, 20)),
               SquareIcon(RGB(90, 160, 230), RGB(40, 100, 170)),
               SquareIcon(RGB(120, 200, 120), RGB(60, 140, 60))};
    // The order of adding fixes the image indexes used below by both the list view and the tree: 0
    // amber, 1 blue, 2 green.
    for (HICON icon : m_icons) m_images.Add(icon);

    auto* lv = FromHandleAs<CListCtrl>(::GetDlgItem(m_hWnd, kListView));
    lv->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    lv->SetImageList(&m_images, LVSIL_SMALL);
    lv->InsertColumn(0, "代码", LVCFMT_LEFT, 70);
    lv->InsertColumn(1, "名称", LVCFMT_LEFT, 100);
    const char* rows[][2] = {{"600000", "浦发银行"},
                             {"600036", "招商银行"},
                             {"000001", "平安银行"},
                             {"601318", "中国平安"},
                             {"600519", "贵州茅台"}};
    // The bound must match the number of rows above. Images cycle 0, 1, 2, 0, 1, and a row must be
    // inserted before its second column can be set.
    for (int i = 0; i < 5; ++i) {
        lv->InsertItem(i, rows[i][0], i % 3);
        lv->SetItemText(i, 1, rows[i][1]);
    }
    // LVS_SHOWSELALWAYS in the template keeps this row marked although the focus ends up in an
    // edit.
    lv->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);

    auto* tabs = FromHandleAs<CTabCtrl>(::GetDlgItem(m_hWnd, kTab));
    tabs->InsertItem(0, "说明");
    tabs->InsertItem(1, "参数");
    tabs->InsertItem(2, "其他");
    // The rich edit sits over the tab's display area, after the tab in the tab order.
    CRect area;
    tabs->GetWindowRect(&area);
    ScreenToClient(&area);
    // Turns the tab control's window rectangle into its display area. The tabs must already be
    // inserted and the control resized, since the result depends on the height of the tab row and
    // on the final size.
    tabs->AdjustRect(FALSE, &area);
    area.DeflateRect(2, 2);
    CWnd* rich = GetDlgItem(kRich);
    // Passing the tab control as the insert-after window puts the rich edit right behind it in
    // Z-order, so SWP_NOZORDER must not be added here.
    rich->SetWindowPos(tabs, area.left, area.top, area.Width(), area.Height(), SWP_NOACTIVATE);
    rich->SetWindowText("多格式编辑框: 指标公式的说明文字写在这里。");

    auto* tree = FromHandleAs<CTreeCtrl>(::GetDlgItem(m_hWnd, kTree));
    tree->SetImageList(&m_images, TVSIL_NORMAL);
    // Parents come before children, because each child needs its parent's handle. The two image
    // numbers are for the normal and the selected state, kept equal so that selecting does not
    // change the icon.
    HTREEITEM root = tree->InsertItem("系统指标", 0, 0);
    HTREEITEM trend = tree->InsertItem("趋势指标", 1, 1, root);
    tree->InsertItem("MACD 平滑异同", 2, 2, trend);
    tree->InsertItem("DMI 趋向指标", 2, 2, trend);
    HTREEITEM swing = tree->InsertItem("超买超卖", 1, 1, root);
    tree->InsertItem("KDJ 随机指标", 2, 2, swing);
    tree->InsertItem("用户指标", 0, 0);
    // Expanding works only once a node has children, so it follows the inserts.
    tree->Expand(root, TVE_EXPAND);
    tree->Expand(trend, TVE_EXPAND);
    tree->SelectItem(trend);

    // The focus in the first edit, its text selected.
    GotoDlgCtrl(GetDlgItem(kEdit));
    // FALSE tells the dialog manager that the focus is already set. TRUE would move it to the
    // first tab stop, the kPush button.
    return FALSE;
}

void GalleryDialog::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis) {
    if (nIDCtl != kOwnerDraw) {
        CDialog::OnDrawItem(nIDCtl, dis);
        return;
    }
    // A gradient face with white text.
    bool pressed = (dis->itemState & ODS_SELECTED) != 0;
    // Normally the face runs from light at the top to dark at the bottom; pressed, it runs from
    // dark to light, which makes it look sunken.
    platform::ui::FillGradientV(dis->hDC, dis->rcItem, pressed ? RGB(30, 90, 150) : RGB(70, 140, 210),
                                pressed ? RGB(60, 120, 190) : RGB(30, 90, 160));
    // The caption is repeated here as a literal, so a change to the button's text in the template
    // must be made here as well.
    platform::ui::DrawTextIn(dis->hDC, platform::ui::ControlFont(dis->hwndItem), "自绘按钮", dis->rcItem,
                             DT_CENTER | DT_VCENTER | DT_SINGLELINE, RGB(255, 255, 255));
}

}  // namespace uitest::gallery
