#pragma once
// CDuiSimpleTabWnd: a vertical tab strip, a kit window on the skin "SimpleTabWnd.xml" (a
// container "verParent" and a constant attribute list "optionConstant"). Every tab is an option
// of the group "Tabgroup" whose user data is the tab's id in decimal and whose text is its
// caption. When an option becomes selected (by a click or by the operations below), the
// callback gets the tab's id and caption.

#include "duilib/UIlib.h"

#include <functional>

class CDuiSimpleTabWnd : public DuiLib::WindowBase {
public:
    struct t_LeftTabInfo {
        unsigned int id = 0;
        CString name;
    };

    CDuiSimpleTabWnd();
    ~CDuiSimpleTabWnd() override;

    LPCTSTR GetWindowClassName() const override { return "DuiSimpleTabWnd"; }
    DuiLib::CDuiString GetSkinFile() override { return "SimpleTabWnd.xml"; }

    void AddItem(const t_LeftTabInfo& info);
    // Removes the last tab, if any.
    void DelLast();
    int GetCount() const;
    // Index within the option group of the first selected option; -1 for none or no group.
    int GetActive();
    // Index within the option group of the first option with this id; -1 for none or no group.
    int GetItemIndex(UINT id);
    // Selects the first tab (in container order) with this id, or with this caption.
    void SetActive(UINT id);
    void SetActive(LPCSTR name);
    void SetActiveIndex(int n);
    // Selects the tab after the selected one (the first after the last or when none is).
    void SetActiveNext();
    void SetClickCallBackFun(std::function<void(t_LeftTabInfo&)> fn);

private:
    // WindowBase overrides
    void InitDefControl() override;
    // INotifyUI overrides
    void Notify(DuiLib::TNotifyUI& msg) override;

    DuiLib::CStdPtrArray* Group();

    DuiLib::IContainerUI* m_pContainer = nullptr;  // the skin's "verParent"; not owned
    std::function<void(t_LeftTabInfo&)> m_fnClick;
};
