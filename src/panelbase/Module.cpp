/*
 * Supplies the default behaviour of a window-less module and the drawing, file and message helpers
 * its derived classes share. Construction registers the module with the message queue and keeps
 * the token it gets; destruction cancels the downloads made under that token, unregisters it and
 * then releases the replay holder, in that order. Between the two, Size and SetStockID store the
 * state that other calls work from, such as the rectangle the background fill covers. Download
 * completions enter through the static PostMsgModule, which merely queues them.
 */
#include "src/panelbase/Module.h"

#include "src/panelbase/ModuleMsgQueue.h"
#include "src/panelbase/ReviewHolder.h"

#include "src/appstate/GlobalState.h"
#include "src/fetchpack/ThreadDownLoadFile.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Process.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Dc.h"
#include "platform/afx/MessageBox.h"
#include "platform/user/Resources.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

CChildView* CModule::m_pChildView = nullptr;

CModule::CModule() : m_pMsgToken(panelbase::modulemsg::Register(this)) {}

CModule::~CModule() {
    // No new completion can be queued for this module once its requests are gone (a report
    // being made is awaited by the downloader); then the queued ones are dropped and an
    // ongoing delivery is awaited. The web-data downloader serves no modules.
    for (CProxy_CThreadDownLoadFile* downloader :
         {g_MyThreadDownFileF10, g_MyThreadDownFileNews, g_MyThreadDownFileHQ}) {
        if (downloader) downloader->RemoveDownLoadFileToList_GetFileByPath_Moudle(m_pMsgToken);
    }
    // Comes before the replay holder is released, so no completion handler can still be running
    // while m_pReviewData goes away.
    StopModuleMessages();
    panelbase::ReleaseReviewHolder(m_pReviewData, m_lReviewHolderStockID);
}

void CModule::StopModuleMessages() {
    panelbase::modulemsg::Unregister(m_pMsgToken);
}

// ---- Protocol defaults ---------------------------------------------------------------------

void CModule::init() {}

void CModule::Draw(CDC* pDC, int erase) {
    if (m_bHide || !pDC) return;
    DrawBackground(pDC, erase, {});
}

// Cuts m_rect into horizontal bands at every top and bottom of the left-out rectangles. Within one
// band a rectangle covers the full height or none of it, so filling the gaps between them is
// exact. With m_rect 100 wide and 60 high at the origin and (20,10)-(50,30) left out, the edges
// are 0, 10, 30 and 60: the middle band fills 0 to 20 and 50 to 100, the other two their whole
// width.
void CModule::DrawBackground(CDC* pDC, int erase, std::span<const CRect> leave) {
    if (!pDC || pDC->IsPrinting() || !erase) return;
    CBrush brush(g_MyUiColor[0]);
    if (leave.empty()) {
        pDC->FillRect(&m_rect, &brush);
        return;
    }
    std::vector<CRect> parts;
    std::vector<int> edges{m_rect.top, m_rect.bottom};
    for (const CRect& r : leave) {
        CRect part;
        // Clipping keeps all edges inside m_rect; a rectangle that is empty or lies outside it
        // adds nothing.
        if (!part.IntersectRect(&r, &m_rect)) continue;
        parts.push_back(part);
        edges.push_back(part.top);
        edges.push_back(part.bottom);
    }
    std::sort(edges.begin(), edges.end());
    // Rectangles that share an edge would otherwise produce bands of no height.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int, int>> spans;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        const int top = edges[e], bottom = edges[e + 1];
        spans.clear();
        for (const CRect& p : parts)
            if (p.top <= top && p.bottom >= bottom) spans.emplace_back(p.left, p.right);
        std::sort(spans.begin(), spans.end());
        // x is where the part of the band not yet dealt with begins; the spans must be sorted by
        // their left side for this to work.
        int x = m_rect.left;
        for (const auto& [left, right] : spans) {
            if (left > x) {
                CRect gap(x, top, left, bottom);
                pDC->FillRect(&gap, &brush);
            }
            // The maximum matters when rectangles overlap: after a span 10 to 60, a nested one 20
            // to 30 must not pull x back to 30.
            x = std::max(x, right);
        }
        if (x < m_rect.right) {
            CRect rest(x, top, m_rect.right, bottom);
            pDC->FillRect(&rest, &brush);
        }
    }
}

void CModule::Size(CRect rc) {
    m_rect = rc;
}
int CModule::KeyDown(UINT) {
    return 0;
}
int CModule::SysKeyDown(UINT) {
    return 0;
}
int CModule::Input(CString) {
    return 0;
}
void CModule::LButtonDown(CPoint) {}
void CModule::LButtonUp(CPoint) {}
void CModule::MouseMove(CPoint) {}
void CModule::LButtonDblClk(CPoint) {}
void CModule::OnRButtonUp(CPoint) {}
void CModule::RequestData() {}
void CModule::RemoveData(int) {}
void CModule::ProcData(int) {}
void CModule::SetStockID(LONG lStockID) {
    // Leaves the replay holder alone: m_lReviewHolderStockID goes on naming the stock it was taken
    // from, which the destructor needs to release it.
    m_lStockID = lStockID;
}
LONG CModule::GetStockID() {
    return m_lStockID;
}
void CModule::AddMenu(CMenu*, CPoint) {}
int CModule::OnCmdMsg(UINT) {
    return 0;
}
int CModule::OnMenu(UINT) {
    return 0;
}
int CModule::OnUpdateMenu(CCmdUI*) {
    return 0;
}
void CModule::ChangeInd() {}
void CModule::Review(LONG) {}

void CModule::StartReview() {
    panelbase::StartReviewMode(*this, m_lReviewHolderStockID);
}
void CModule::EndReview() {
    panelbase::EndReviewMode(*this, m_lReviewHolderStockID);
}

void CModule::BeforeReShow() {}
int CModule::GetTip(CPoint, CStringArray&) {
    return 0;
}
CString CModule::GetMemo() {
    return CString("memo!");
}
void CModule::Timer() {}
int CModule::GetModuleID() {
    return m_nModuleID;
}
void CModule::SetModuleID(int nID) {
    m_nModuleID = nID;
}
void CModule::DownLoadFileMessageComplete(WPARAM, LPARAM) {}
void CModule::OnMyRButtonUp(UINT, CPoint) {}
void CModule::ApplyConfig() {}
void CModule::layout_save(const char*, const char*) {}
void CModule::layout_load(const char*, const char*) {}

// ---- Helpers -------------------------------------------------------------------------------

namespace {

// Replaces bmp's bitmap by loaded; a failed load (null) is reported and leaves bmp empty.
void ReplaceBitmap(CBitmap& bmp, HBITMAP loaded, const char* what) {
    if (!loaded) {
        std::string trace = std::string("load file failed: ") + what + "\n";
        OutputDebugString(trace.c_str());
        AfxMessageBox("load file failed!", MB_OK);
    }
    // The old bitmap must go before Attach, which expects an empty object. From then on bmp owns
    // the loaded handle and frees it.
    bmp.DeleteObject();
    if (loaded) bmp.Attach(loaded);
}

}  // namespace

void CModule::GetImage(CBitmap& bmp, int nID) {
    HBITMAP loaded = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(nID));
    ReplaceBitmap(bmp, loaded, std::to_string(nID).c_str());
}

void CModule::GetImage(CBitmap& bmp, CString path) {
    HBITMAP loaded = platform::LoadBitmapFile(static_cast<LPCTSTR>(path));
    ReplaceBitmap(bmp, loaded, static_cast<LPCTSTR>(path));
}

void CModule::GetImageSize(CBitmap* bmp, CSize& size) {
    BITMAP info{};
    // A null or empty bitmap gives 0 by 0, which DrawRangeImage takes as nothing to draw.
    if (bmp && bmp->GetSafeHandle() && bmp->GetBitmap(&info)) {
        size = CSize(info.bmWidth, info.bmHeight);
    } else {
        size = CSize(0, 0);
    }
}

void CModule::DrawPosImage(CDC* pDC, CBitmap* bmp, CPoint pt) {
    // One tile of the bitmap's own size is the bitmap once.
    CSize size;
    GetImageSize(bmp, size);
    DrawRangeImage(pDC, bmp, CRect(pt, size));
}

void CModule::DrawRangeImage(CDC* pDC, CBitmap* bmp, CRect rc) {
    CSize size;
    GetImageSize(bmp, size);
    // A bitmap without area would never advance the tiling.
    if (!pDC || size.cx <= 0 || size.cy <= 0) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC)) return;
    CBitmap* old = mem.SelectObject(bmp);
    // Tiles are copied whole: a bitmap 40 wide over a range from 0 to 100 lands at 0, 40 and 80
    // and so reaches 120.
    for (int y = rc.top; y < rc.bottom; y += size.cy) {
        for (int x = rc.left; x < rc.right; x += size.cx) {
            pDC->BitBlt(x, y, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
        }
    }
    // The caller's bitmap has to leave the memory context, as it can be neither deleted nor
    // selected elsewhere while it is selected here.
    mem.SelectObject(old);
}

void CModule::SetBorderLineEnable(int left, int top, int right, int bottom) {
    m_bBorderLeft = left;
    m_bBorderTop = top;
    m_bBorderRight = right;
    m_bBorderBottom = bottom;
}

// Here module is a token, not an address to follow, so it is passed on without being dereferenced
// and may outlive its module.
int PASCAL CModule::PostMsgModule(void* module, int msg, WPARAM wParam, LPARAM lParam) {
    panelbase::modulemsg::Post(module, msg, wParam, lParam);
    return 1;
}

int CModule::GetLocalFileInfo(const char* path, LONG& size, LONG& mtime) {
    size = 0;
    mtime = 0;
    struct _stat32 st {};
    if (!path || _stat32(path, &st) != 0) return 0;
    size = st.st_size;
    mtime = st.st_mtim.tv_sec;
    return 1;
}

int CModule::GetLocalFileInfo(const char* path, LONG* size, LONG* mtime) {
    LONG s = 0, t = 0;
    const int found = GetLocalFileInfo(path, s, t);
    if (size) *size = s;
    if (mtime) *mtime = t;
    return found;
}

void CModule::SafeStrCopy(char* dst, int size, const char* src) {
    panelbase::SafeStrCopy(dst, size, src);
}

void panelbase::SafeStrCopy(char* dst, int size, const char* src) {
    if (!src || !dst || size <= 0) return;
    const size_t length = std::strlen(src);
    if (length < static_cast<size_t>(size)) {
        std::memcpy(dst, src, length + 1);
        return;
    }
    // The zero fill supplies the terminator, as the copy at the end takes n bytes without one.
    std::memset(dst, 0, static_cast<size_t>(size));
    // Cut on a character boundary: a lead byte whose trail byte does not fit is left out.
    int n = 0;
    while (n < size - 1) {
        const unsigned char c = static_cast<unsigned char>(src[n]);
        // Bytes 0x81 to 0xFE count as lead bytes. The scan starts at the beginning because a trail
        // byte can fall in the same range, so the last byte alone would not tell. With size 5 and
        // three single bytes followed by a double-byte character, n stops at 3, since 3 + 2
        // exceeds 4, and the character is dropped whole.
        const int step = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
        if (n + step > size - 1) break;
        n += step;
    }
    std::memcpy(dst, src, static_cast<size_t>(n));
}
