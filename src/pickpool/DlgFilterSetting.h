#pragma once
// CDlgFilterSetting: the modal "设置过滤条件窗口" (template 5008 of the library's resources) in
// which the user edits the custom filter of a filter button: ignore flags, range bounds, the day
// windows of three dates and the industry and concept id lists. OK runs the confirm step:
// controls into variables (range checks of the data exchange), a scratch filter for the bound
// check and the id lists, then the button's filter takes the values and is saved. Any failed
// step shows its message (caption "提示") and keeps the dialog open with nothing changed.

#include "outside/viewkit/MyDialog.h"

#include "platform/core/CString.h"

#include <utility>
#include <vector>

class CDetailTable_FilterBtn;
class PoolFilter;

namespace pickpool {
constexpr const char* kResourceLibrary = "pickpool.dll";
constexpr UINT IDD_FILTER_SETTING = 5008;
// The library's resources (the settings dialog's template); registered once.
HINSTANCE RegisterResources();
}  // namespace pickpool

class CDlgFilterSetting : public CMyDialog {
public:
    explicit CDlgFilterSetting(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The confirm step; the dialog ends only through it.
    void OnOK() override;

    // Steps 2 to 6 of the confirm step on the variables (the data exchange done): false, with
    // the message shown, when a step fails.
    bool ConfirmVariables();
    // Shows a message of the confirm step (a message box; tests record it instead).
    virtual void Prompt(const CString& text);

    // Binds the variables to a filter; Load copies the filter into them, Store the reverse.
    void Bind(PoolFilter& filter);
    void LoadVariables();
    void StoreVariables();

    CDetailTable_FilterBtn* m_pButton = nullptr;

    // Dialog variables.
    int m_nRiseIgnore = 0, m_nVolIgnore = 0, m_nTurnIgnore = 0, m_nProfitIgnore = 0;
    float m_fRiseMax = 0, m_fRiseMin = 0, m_fVolMax = 0, m_fVolMin = 0;
    float m_fTurnMax = 0, m_fTurnMin = 0, m_fProfitMax = 0, m_fProfitMin = 0;
    int m_nDaysIgnore = 0, m_nCountIgnore = 0, m_nPriceIgnore = 0;
    int m_nDaysMax = 0, m_nDaysMin = 0, m_nCountMax = 0, m_nCountMin = 0;
    int m_nSelectIgnore = 0, m_nSelectDays = 0;
    int m_nOrgIgnore = 0, m_nOrgDays = 0;
    int m_nHotIgnore = 0, m_nHotDays = 0;
    int m_nIndustryIgnore = 0, m_nConceptIgnore = 0;
    CString m_strIndustry;
    CString m_strConcept;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::vector<std::pair<int*, int32_t*>> m_ignoreBinds;
    std::vector<std::pair<float*, float*>> m_floatBinds;
    std::vector<std::pair<int*, int32_t*>> m_intBinds;
};
