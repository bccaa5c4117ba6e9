/*
 * Passes the drawing, sizing and stock changes of both list modules straight on to CModule with
 * their arguments unchanged and nothing added before or after.
 */
#include "src/quotepanels/SBarModules.h"

void CSBarModule::Draw(CDC* pDC, int flag) {
    CModule::Draw(pDC, flag);
}
void CSBarModule::Size(CRect rc) {
    CModule::Size(rc);
}
// The key code is left unnamed because it plays no part in the answer, which is 0 for each key.
int CSBarModule::KeyDown(UINT) {
    return 0;
}
void CSBarModule::LButtonDblClk(CPoint) {}
void CSBarModule::RequestData() {}
void CSBarModule::RemoveData(int) {}
void CSBarModule::ProcData(int) {}
// The id goes on as it came, without a comparison with the current stock, so a repeated id reaches
// CModule too.
void CSBarModule::SetStockID(LONG lStockID) {
    CModule::SetStockID(lStockID);
}
void CSBarModule::Review(LONG) {}
void CSBarModule::EndReview() {}
void CSBarModule::ApplyConfig() {}
void CSBarModule::LocateBargins(LONG) {}

void CStockBigBarModule::Draw(CDC* pDC, int flag) {
    CModule::Draw(pDC, flag);
}
void CStockBigBarModule::Size(CRect rc) {
    CModule::Size(rc);
}
void CStockBigBarModule::LButtonDown(CPoint) {}
void CStockBigBarModule::LButtonUp(CPoint) {}
void CStockBigBarModule::MouseMove(CPoint) {}
void CStockBigBarModule::RequestData() {}
void CStockBigBarModule::RemoveData(int) {}
void CStockBigBarModule::ProcData(int) {}
void CStockBigBarModule::SetStockID(LONG lStockID) {
    CModule::SetStockID(lStockID);
}
void CStockBigBarModule::OnTimer(UINT_PTR) {}
