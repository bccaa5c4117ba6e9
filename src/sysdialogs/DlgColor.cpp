/*
 * Property page that edits a working palette, m_dwColors, one slot at a time. Choosing or typing a
 * scheme fills the palette, the slot list selects the entry to edit, and a colour button or the
 * colour dialog overwrites that entry. OnSlotChanged brings the marked button back in line with
 * the selected slot, so it has to run after the palette is loaded or replaced. OnApplySetging
 * copies the palette and scheme name to the global state and hands them over for saving.
 */
#include "src/sysdialogs/DlgColor.h"

#include "src/sysdialogs/SysDialogsModule.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/ColorDialog.h"
#include "platform/core/FileFind.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"

#include <algorithm>
#include <cstring>
#include <string_view>

IMPLEMENT_DYNAMIC(CDlgColor, CPropertyPage)

const char* const CDlgColor::kSlotCaptions[kCaptionedSlots] = {
    "行情背景",     "阳线",       "阴线",           "上涨",         "下跌",         "平盘",
    "坐标轴线",     "坐标文字",   "成交量",         "框架标题",     "表格标题",     "高亮背景色",
    "画线工具画线", "报价选中线", "报价股票名称",   "报价排序字段", "状态条背景色", "资讯背景色",
    "资讯文字",     "标签背景色", "标签选中背景色", "标签文字",     "标签选中文字", "指标1",
    "指标2",        "指标3",      "指标4",          "指标5",        "大单"};

namespace {

// The longest scheme name the global state holds.
constexpr size_t kSchemeNameBytes = sizeof(g_MyUIStyle) - 1;

// The first bytes of text, at most maxBytes, never splitting a two-byte character.
std::string_view CutAtCharacter(std::string_view text, size_t maxBytes) {
    // end moves by whole characters only: with maxBytes 3 and two double-byte characters it goes
    // to 2, then stops because 4 would exceed 3, so 2 bytes are kept.
    size_t end = 0;
    while (end < text.size()) {
        const size_t len = platform::GbkCharLen(text, end);
        if (end + len > maxBytes) break;
        end += len;
    }
    return text.substr(0, end);
}

}  // namespace

CDlgColor::CDlgColor() : CPropertyPage(sysdialogs::IDD_DLGCOLOR) {
    sysdialogs::ModuleHandle();
    DWORD palette[kUiColorSlots] = {};
    g_MyGetDefaultUiColor(palette);
    // The buttons keep these default colours whichever scheme is loaded, so a slot's colour may
    // match none of them.
    for (int i = 0; i < sysdialogs::kColorButtons; ++i) m_btnColors[i].m_color = palette[i];
    m_strScheme = g_MyUIStyle;
}

CDlgColor::~CDlgColor() = default;

BOOL CDlgColor::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_wndScheme.SubclassDlgItem(sysdialogs::IDC_COLOR_SCHEME, this);
    m_wndSlots.SubclassDlgItem(sysdialogs::IDC_COLOR_SLOTS, this);
    m_btnOther.SubclassDlgItem(sysdialogs::IDC_COLOR_OTHER, this);
    for (int i = 0; i < sysdialogs::kColorButtons; ++i)
        m_btnColors[i].SubclassDlgItem(sysdialogs::IDC_COLOR_FIRST + i, this);

    // The list position is used directly as the index into m_dwColors, so the captions must stay
    // in palette order.
    for (const char* caption : kSlotCaptions) m_wndSlots.AddString(caption);
    m_wndSlots.SetCurSel(0);

    m_wndScheme.AddString(kCustomScheme);
    CFileFind find;
    BOOL more = find.FindFile(CString(g_MyExePath) + "defineuser\\uic\\*.uic");
    while (more) {
        // FindNextFile has to run before the entry can be queried; its result only tells whether
        // another follows, so the last file is still handled in this pass.
        more = find.FindNextFile();
        if (find.IsDirectory()) continue;
        const CString title = find.GetFileTitle();
        if (title != kCustomScheme) m_wndScheme.AddString(title);
    }
    find.Close();
    const int current = m_wndScheme.FindStringExact(-1, m_strScheme);
    m_wndScheme.SetCurSel(current);
    // A scheme without a list entry is still shown by name; this comes after SetCurSel, which
    // clears the edit text when given -1.
    if (current < 0) m_wndScheme.SetWindowText(m_strScheme);
    g_MyLoadUIColor(m_strScheme, m_dwColors);
    OnSlotChanged();
    return TRUE;
}

const platform::ui::MessageTable* CDlgColor::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDlgColor>;
    using namespace sysdialogs;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CDlgColor::OnSlotChanged>(IDC_COLOR_SLOTS, LBN_SELCHANGE),
        Map::Control<&CDlgColor::OnSchemeChanged>(IDC_COLOR_SCHEME, CBN_SELCHANGE),
        Map::Control<&CDlgColor::OnSchemeKillFocus>(IDC_COLOR_SCHEME, CBN_KILLFOCUS),
        Map::Control<&CDlgColor::OnOtherColor>(IDC_COLOR_OTHER, BN_CLICKED),
        Map::ControlRange<&CDlgColor::OnColorButtonClicked>(IDC_COLOR_FIRST,
                                                            IDC_COLOR_FIRST + kColorButtons - 1, BN_CLICKED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CPropertyPage::GetMessageTable());
    return &kTable;
}

void CDlgColor::OnColorButtonClicked(UINT id) {
    OnColorButton(static_cast<int>(id - sysdialogs::IDC_COLOR_FIRST));
}

// Keeps at most one button marked, with -1 for none, and repaints just the two buttons whose state
// changes.
void CDlgColor::Mark(int index) {
    if (m_nMarked == index) return;
    if (m_nMarked >= 0) {
        m_btnColors[m_nMarked].m_bMarked = 0;
        if (m_btnColors[m_nMarked].GetSafeHwnd()) m_btnColors[m_nMarked].Invalidate(FALSE);
    }
    m_nMarked = index;
    if (index >= 0) {
        m_btnColors[index].m_bMarked = 1;
        if (m_btnColors[index].GetSafeHwnd()) m_btnColors[index].Invalidate(FALSE);
    }
}

void CDlgColor::OnSlotChanged() {
    const int slot = m_wndSlots.GetCurSel();
    int found = -1;
    if (slot >= 0 && slot < kCaptionedSlots) {
        // The first match wins: if buttons 2 and 7 share the slot's colour, 2 is marked. Without a
        // match found stays -1 and the old mark is removed.
        for (int i = 0; i < sysdialogs::kColorButtons; ++i) {
            if (m_btnColors[i].m_color == m_dwColors[slot]) {
                found = i;
                break;
            }
        }
    }
    Mark(found);
}

void CDlgColor::OnColorButton(int index) {
    if (index < 0 || index >= sysdialogs::kColorButtons || index == m_nMarked) return;
    const int slot = m_wndSlots.GetCurSel();
    if (slot >= 0 && slot < kCaptionedSlots) m_dwColors[slot] = m_btnColors[index].m_color;
    m_bChanged = true;
    SetModified();
    // Marks the clicked button directly, since a search by colour could pick an earlier button of
    // the same colour.
    Mark(index);
}

void CDlgColor::OnOtherColor() {
    const int slot = m_wndSlots.GetCurSel();
    if (slot < 0 || slot >= kCaptionedSlots) return;
    CColorDialog dialog(m_dwColors[slot], CC_FULLOPEN | CC_RGBINIT, this);
    // The dialog needs 16 custom colours in memory that lives until DoModal returns; changes made
    // to them there are dropped with this array.
    COLORREF custom[16] = {};
    for (int i = 0; i < 16; ++i) custom[i] = m_btnColors[i].m_color;
    dialog.m_cc.lpCustColors = custom;
    if (dialog.DoModal() != IDOK) return;
    m_dwColors[slot] = dialog.GetColor();
    m_bChanged = true;
    SetModified();
    OnSlotChanged();
}

void CDlgColor::LoadScheme(const CString& name) {
    m_strScheme = name;
    g_MyLoadUIColor(m_strScheme, m_dwColors);
    OnSlotChanged();
}

void CDlgColor::OnSchemeChanged() {
    const int sel = m_wndScheme.GetCurSel();
    if (sel < 0) return;
    CString name;
    // The text is taken from the list entry because the edit field may still hold the old name
    // during CBN_SELCHANGE.
    m_wndScheme.GetLBText(sel, name);
    LoadScheme(name);
}

void CDlgColor::OnSchemeKillFocus() {
    CString typed;
    m_wndScheme.GetWindowText(typed);
    if (typed.IsEmpty()) return;
    // The name becomes a file name: an unsafe one is refused and nothing changes.
    const std::string_view cut = CutAtCharacter(std::string_view(typed.GetString()), kSchemeNameBytes);
    if (cut.empty() || !platform::IsSafeName(cut)) return;
    const CString name(cut.data(), static_cast<int>(cut.size()));
    int index = m_wndScheme.FindStringExact(-1, name);
    const bool isNew = index < 0;
    if (isNew) index = m_wndScheme.AddString(name);
    // Selecting from code sends no CBN_SELCHANGE, so both branches below set up the palette
    // themselves.
    m_wndScheme.SetCurSel(index);
    if (isNew) {
        // A new scheme starts from the default palette.
        m_strScheme = name;
        g_MyGetDefaultUiColor(m_dwColors);
        m_bChanged = true;
        SetModified();
        OnSlotChanged();
    } else {
        LoadScheme(name);
    }
}

void CDlgColor::OnApplySetging() {
    std::memcpy(g_MyUiColor, m_dwColors, sizeof(g_MyUiColor));
    // The name can also come from a file title, which was not shortened before, so it is cut here
    // to leave room for the terminator.
    const std::string_view name = CutAtCharacter(std::string_view(m_strScheme.GetString()), kSchemeNameBytes);
    std::memcpy(g_MyUIStyle, name.data(), name.size());
    g_MyUIStyle[name.size()] = '\0';
    g_MySaveUIColor(m_bChanged ? 1 : 0, CString(g_MyUIStyle), m_dwColors);
}
