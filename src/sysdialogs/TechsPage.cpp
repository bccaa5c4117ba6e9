/*
 * Lets the user edit an ordered list of indicator names kept in a section of config_sys.ini.
 * OnInitDialog attaches the controls, sets up both lists and has GetIndicatorField fill them from
 * g_MyIndicatorArray and the file. The button handlers then change only the rows of m_wndUsed,
 * which is the working copy. Nothing reaches the file until OnApplySetting writes those rows back,
 * and their order on screen becomes the order of the numbered keys.
 */
#include "src/sysdialogs/TechsPage.h"

#include "src/sysdialogs/SysDialogsModule.h"

#include "src/appstate/GlobalState.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/IndicatorRegistry.h"

#include "platform/afx/MessageTable.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/Profile.h"
#include "platform/user/SysMetrics.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNCREATE(CTechsPage, CPropertyPage)

namespace {

// The most a section read takes, as the ini reader of the global state.
constexpr DWORD kSectionBytes = 65535;

// Numbering starts at zero, so the first row is stored under "指标0".
CString UsedKey(int i) {
    CString key;
    key.Format("指标%d", i);
    return key;
}

}  // namespace

CTechsPage::CTechsPage() : CPropertyPage(sysdialogs::IDD_TECHS) {
    sysdialogs::ModuleHandle();
}

CTechsPage::~CTechsPage() = default;

CString CTechsPage::ConfigPath() {
    return CString(g_MyExePath) + "config_sys.ini";
}

BOOL CTechsPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The controls have to be attached before the loop below adds columns and GetIndicatorField
    // adds rows through them.
    m_wndAll.SubclassDlgItem(sysdialogs::IDC_TECHS_ALL, this);
    m_wndUsed.SubclassDlgItem(sysdialogs::IDC_TECHS_USED, this);
    m_btnAdd.SubclassDlgItem(sysdialogs::IDC_TECHS_ADD, this);
    m_btnDelete.SubclassDlgItem(sysdialogs::IDC_TECHS_DELETE, this);
    m_btnUp.SubclassDlgItem(sysdialogs::IDC_TECHS_UP, this);
    m_btnDown.SubclassDlgItem(sysdialogs::IDC_TECHS_DOWN, this);

    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    // Magenta is the mask colour, so those pixels of the bitmap turn transparent.
    m_images.Create(sysdialogs::IDB_INDICATOR, 16, 1, RGB(255, 0, 255));
    m_images.SetBkColor(::GetSysColor(COLOR_WINDOW));
    for (CListCtrl* list : {&m_wndAll, &m_wndUsed}) {
        list->SetFont(&m_font);
        list->SetImageList(&m_images, LVSIL_SMALL);
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        list->InsertColumn(0, "名称", LVCFMT_LEFT, 70);
        list->InsertColumn(1, "描述", LVCFMT_LEFT, 130);
    }
    GetIndicatorField();
    return TRUE;
}

const platform::ui::MessageTable* CTechsPage::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CTechsPage>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CTechsPage::OnAdd>(sysdialogs::IDC_TECHS_ADD, BN_CLICKED),
        Map::Control<&CTechsPage::OnDelete>(sysdialogs::IDC_TECHS_DELETE, BN_CLICKED),
        Map::Control<&CTechsPage::OnUp>(sysdialogs::IDC_TECHS_UP, BN_CLICKED),
        Map::Control<&CTechsPage::OnDown>(sysdialogs::IDC_TECHS_DOWN, BN_CLICKED),
    };
    // Chaining to the base table keeps the property page's own handlers working for messages not
    // listed here.
    static const platform::ui::MessageTable kTable(kEntries, CPropertyPage::GetMessageTable());
    return &kTable;
}

void CTechsPage::AppendRow(CListCtrl& list, const CString& name, const CString& description) {
    // Inserting at the current count appends; the returned row index is needed to fill the second
    // column.
    const int row = list.InsertItem(list.GetItemCount(), name, 0);
    list.SetItemText(row, 1, description);
}

void CTechsPage::GetIndicatorField() {
    m_wndAll.DeleteAllItems();
    for (int i = 0; i < g_MyIndicatorArray.GetSize(); ++i) {
        const CIndicator* indicator = g_MyIndicatorArray[i];
        // Null slots are passed over, and only indicators with main type 0 are offered.
        if (indicator && indicator->m_MainType == 0)
            AppendRow(m_wndAll, indicator->m_strName, indicator->m_strDesc);
    }
    CStringArray keys, values;
    GetAllKeysAndValues(kSection, keys, values, ConfigPath());
    for (int i = 0; i < values.GetSize(); ++i) {
        const CString& name = values[i];
        // OnApplySetting clears an entry by giving it an empty value, so blank values are normal
        // here and must not become rows.
        if (name.IsEmpty()) continue;
        // A saved name that the registry does not hold still gets a row, with an empty
        // description, so the next save keeps it.
        CString description;
        for (int j = 0; j < g_MyIndicatorArray.GetSize(); ++j) {
            const CIndicator* indicator = g_MyIndicatorArray[j];
            if (indicator && indicator->m_strName == name) {
                description = indicator->m_strDesc;
                break;
            }
        }
        AppendRow(m_wndUsed, name, description);
    }
}

int CTechsPage::GetAllKeysAndValues(const CString& section, CStringArray& keys, CStringArray& values,
                                    const CString& path) {
    keys.RemoveAll();
    values.RemoveAll();
    // The spare zero byte at the end guarantees that strlen below stops inside the buffer.
    std::vector<char> buffer(kSectionBytes + 1, '\0');
    const DWORD got = ::GetPrivateProfileSection(section, buffer.data(), kSectionBytes, path);
    size_t at = 0;
    // The section arrives as consecutive null-terminated strings with an empty one at the end; a
    // missing section gives got = 0 and no entries.
    while (at < got && buffer[at] != '\0') {
        const char* entry = buffer.data() + at;
        const size_t len = std::strlen(entry);
        // Only the first "=" splits the entry: "A=B=C" gives key "A" and value "B=C".
        const char* eq = static_cast<const char*>(std::memchr(entry, '=', len));
        if (eq) {
            keys.Add(CString(entry, static_cast<int>(eq - entry)));
            values.Add(CString(eq + 1, static_cast<int>(entry + len - eq - 1)));
        } else {
            keys.Add(CString());
            values.Add(CString(entry, static_cast<int>(len)));
        }
        at += len + 1;
    }
    return static_cast<int>(keys.GetSize());
}

int CTechsPage::FirstSelected(const CListCtrl& list) {
    POSITION pos = list.GetFirstSelectedItemPosition();
    return pos ? list.GetNextSelectedItem(pos) : -1;
}

void CTechsPage::OnAdd() {
    const int row = FirstSelected(m_wndAll);
    if (row < 0) return;
    const CString name = m_wndAll.GetItemText(row, 0);
    // The limit is tested before duplicates, so with 18 rows even a name already present brings up
    // the limit message.
    if (m_wndUsed.GetItemCount() >= kMaxUsed) {
        ::MessageBox(GetSafeHwnd(), kTooMany, nullptr, MB_OK);
        return;
    }
    for (int i = 0; i < m_wndUsed.GetItemCount(); ++i) {
        if (m_wndUsed.GetItemText(i, 0) == name) {
            ::MessageBox(GetSafeHwnd(), kDuplicate, nullptr, MB_OK);
            return;
        }
    }
    AppendRow(m_wndUsed, name, m_wndAll.GetItemText(row, 1));
}

void CTechsPage::OnDelete() {
    const int row = FirstSelected(m_wndUsed);
    if (row < 0) return;
    if (m_wndUsed.GetItemCount() == 1) {
        ::MessageBox(GetSafeHwnd(), kKeepOne, nullptr, MB_OK);
        return;
    }
    m_wndUsed.DeleteItem(row);
}

void CTechsPage::MoveRow(int from, int to) {
    const CString name = m_wndUsed.GetItemText(from, 0);
    const CString description = m_wndUsed.GetItemText(from, 1);
    // The target index counts rows after the removal. With A, B, C, D, moving row 1 to 2 deletes
    // B, leaving A, C, D, and inserts it at 2: A, C, B, D. The texts are copied first because the
    // deletion discards them.
    m_wndUsed.DeleteItem(from);
    const int row = m_wndUsed.InsertItem(to, name, 0);
    m_wndUsed.SetItemText(row, 1, description);
    // Selecting the row again lets repeated clicks carry the same indicator further.
    m_wndUsed.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_wndUsed.EnsureVisible(row, FALSE);
}

void CTechsPage::OnUp() {
    const int row = FirstSelected(m_wndUsed);
    // Greater than zero rules out both the top row and the -1 of no selection.
    if (row > 0) MoveRow(row, row - 1);
}

void CTechsPage::OnDown() {
    const int row = FirstSelected(m_wndUsed);
    if (row >= 0 && row < m_wndUsed.GetItemCount() - 1) MoveRow(row, row + 1);
}

void CTechsPage::OnApplySetting() {
    // Rows exist only once the page has a window; going on without them would blank the saved
    // names and put none back.
    if (!GetSafeHwnd()) return;
    const CString path = ConfigPath();
    CStringArray keys, values;
    const int entries = GetAllKeysAndValues(kSection, keys, values, path);
    // Blanking comes first so that a shortened list leaves no old names behind. With five entries
    // and three rows, keys 0 to 4 are emptied and 0 to 2 rewritten; 3 and 4 remain as empty
    // values, which GetIndicatorField skips.
    for (int i = 0; i < entries; ++i) ::WritePrivateProfileString(kSection, UsedKey(i), "", path);
    for (int i = 0; i < m_wndUsed.GetItemCount(); ++i)
        ::WritePrivateProfileString(kSection, UsedKey(i), m_wndUsed.GetItemText(i, 0), path);
}
