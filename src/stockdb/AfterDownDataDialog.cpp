#include "src/stockdb/AfterDownDataDialog.h"

CAfterDownDataDialog::CAfterDownDataDialog(CWnd* pParent) : CMyDialog(IDD, pParent) {}

CAfterDownDataDialog::~CAfterDownDataDialog() = default;
