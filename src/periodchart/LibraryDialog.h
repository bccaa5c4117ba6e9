#pragma once
// CLibraryDialog: a dialog whose template lives in this library's resources. DoModal and Create
// run with the library as the resource library, so the template is found whichever library
// the caller stands in.

#include "src/periodchart/PeriodchartModule.h"

#include "platform/afx/Dialog.h"

namespace periodchart {

template <class Base>
class CLibraryDialog : public Base {
public:
    using Base::Base;

    INT_PTR DoModal() override {
        const CModuleResources resources;
        return Base::DoModal();
    }
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr) override {
        const CModuleResources resources;
        return Base::Create(nIDTemplate, pParentWnd);
    }
};

}  // namespace periodchart
