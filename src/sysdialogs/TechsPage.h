#pragma once
// CTechsPage: the common-indicators page of the settings dialog (template 340). The left list
// holds every technical indicator of the registry, the right one the common indicators of
// section "UsedIndicator" of config_sys.ini (keys "指标0", "指标1", ...). "增加" copies the
// selected indicator across (at most 18, no duplicates), "删除" removes one (one always stays),
// "上移" and "下移" reorder; OnApplySetting writes the list back.

#include "platform/afx/Button.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/PropertySheet.h"
#include "platform/controls/ImageList.h"
#include "platform/core/Collections.h"
#include "platform/gdi/GdiClasses.h"

class CTechsPage : public CPropertyPage {
    DECLARE_DYNCREATE(CTechsPage)

public:
    static constexpr int kMaxUsed = 18;
    static constexpr const char* kSection = "UsedIndicator";
    static constexpr const char* kTooMany = "常用指标个数不能超过18个！";
    static constexpr const char* kDuplicate = "此指标已在常用指标中存在！";
    static constexpr const char* kKeepOne = "常用指标至少要保留一个！";

    CTechsPage();
    ~CTechsPage() override;

    // Clears the keys of the entries the section holds now, then writes one key per row.
    void OnApplySetting();

    BOOL OnInitDialog() override;

    void OnAdd();
    void OnDelete();
    void OnUp();
    void OnDown();

    // ---- members ----
    CFont m_font;
    CImageList m_images;
    CListCtrl m_wndAll;
    CListCtrl m_wndUsed;
    CButton m_btnAdd;
    CButton m_btnDelete;
    CButton m_btnUp;
    CButton m_btnDown;

protected:
    // CWnd overrides: the buttons.
    const platform::ui::MessageTable* GetMessageTable() const override;

private:
    // The entries of a section as key and value; an entry without "=" gives an empty key and the
    // whole entry as its value. Returns the number of keys.
    int GetAllKeysAndValues(const CString& section, CStringArray& keys, CStringArray& values,
                            const CString& path);
    void GetIndicatorField();
    static CString ConfigPath();
    static int FirstSelected(const CListCtrl& list);
    void AppendRow(CListCtrl& list, const CString& name, const CString& description);
    void MoveRow(int from, int to);
};
