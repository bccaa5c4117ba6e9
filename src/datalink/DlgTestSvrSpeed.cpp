/*
 * Runs a speed test as a chain of callbacks: the first server is tested, OnTestResult stores its
 * figures and sets a timer, and OnTimer moves on to the next server until RunComplete fills the
 * table with a ranked copy. m_nTestIndex lies inside the list while a run is pending and equals
 * its size afterwards. A table row therefore stands for an entry of m_pServerList during a run and
 * of m_vecSorted after it, and the icons, the choice handlers and the click filter all depend on
 * that switch. SpeedTestAdapter wraps the dialog for the login dialogs.
 */
#include "src/datalink/DlgTestSvrSpeed.h"

#include "src/datalink/LoginResources.h"
#include "src/datalink/LoginSettings.h"
#include "src/datalink/NetDialogs.h"

#include "src/appstate/INIOperater.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/MessageBox.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CDlgTestSvrSpeed, CMyDialog)

namespace {

constexpr COLORREF kImageKey = RGB(255, 0, 255);

// Either mark alone makes a server unusable. The load comparison is exact: 99.99 still counts as
// usable, 100 does not.
bool Usable(const ServerNode& node) {
    return node.nDelay != -1 && node.fLoad != 100.0f;
}

// Adds a bitmap of the login library to an image list, keyed on magenta.
void AddLibraryBitmap(CImageList& list, UINT id) {
    // Zero sizes without LR_DEFAULTSIZE load the bitmap at its own size, so that one strip can
    // hold several images.
    HANDLE image = ::LoadImage(datalink::LoginResources(), MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, 0);
    // Without the bitmap the image list stays empty and the rows still show their texts.
    if (!image) return;
    CBitmap bitmap;
    bitmap.Attach(image);
    list.Add(&bitmap, kImageKey);
}

}  // namespace

// Only a reference to the list is kept, so the caller's vector must outlive the dialog.
CDlgTestSvrSpeed::CDlgTestSvrSpeed(std::vector<ServerNode>& list, CWnd* pParent)
    : CMyDialog(datalink::IDD_SPEED_TEST, pParent), m_pServerList(list) {
    m_lpDialogTemplate = platform::ui::FindDialogTemplate(datalink::LoginResources(),
                                                          MAKEINTRESOURCE(datalink::IDD_SPEED_TEST));
}

CDlgTestSvrSpeed::~CDlgTestSvrSpeed() {
    // The tester is a member and is destroyed after this body; clearing its pointer first keeps it
    // from reporting to a dialog that is being torn down.
    m_TestServer.SetCallBack(nullptr);
}

void CDlgTestSvrSpeed::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, 3014, m_btnRetest);
    DDX_Control(pDX, 8005, m_btnAddNode);
    DDX_Control(pDX, 8006, m_btnUseBest);
    DDX_Control(pDX, kServerListId, m_listServer);
}

// ---- Ratings ---------------------------------------------------------------------------------------

int CDlgTestSvrSpeed::Score(int delay, float load) {
    // The delay weighs nine times the load, and 9.0 moves the sum to double before it can overflow
    // an int. Delay 55 with load 9.9 gives 504.9 / 10 = 50.49, hence 50.
    return static_cast<int>((static_cast<double>(load) + 9.0 * delay) / 10.0);
}

CString CDlgTestSvrSpeed::GetValue(int score) {
    const char* format = "%d(非常慢)";
    // The limits are tested in rising order, so each branch needs only its upper bound: 300 is
    // still "正常", 301 is "慢".
    if (score <= 49)
        format = "%d(良好)";
    else if (score <= 300)
        format = "%d(正常)";
    else if (score <= 1000)
        format = "%d(慢)";
    CString text;
    text.Format(format, score);
    return text;
}

void CDlgTestSvrSpeed::RowTexts(const ServerNode& node, CString texts[3]) {
    texts[0].Format("%d", node.nDelay);
    if (node.fLoad == 100.0f)
        texts[1] = "-";
    else
        texts[1].Format("%.2f", static_cast<double>(node.fLoad));
    // An unusable result must not be scored: delay -1 with load 0 would truncate to 0 and read
    // "良好".
    texts[2] = Usable(node) ? GetValue(Score(node.nDelay, node.fLoad)) : CString("不可用");
}

// ---- Table -----------------------------------------------------------------------------------------

void CDlgTestSvrSpeed::InsertRow(int row, const ServerNode& node, bool withResult) {
    // I_IMAGECALLBACK makes the table ask OnGetDispInfo for the icon whenever it draws the row, so
    // the icon follows the test state without the item being rewritten.
    m_listServer.InsertItem(LVIF_TEXT | LVIF_IMAGE, row, node.szName, 0, 0, I_IMAGECALLBACK, 0);
    // The zeros hide figures that the node may still hold from an earlier run.
    CString texts[3] = {"0", "0", "0"};
    if (withResult) RowTexts(node, texts);
    for (int column = 1; column <= 3; ++column) m_listServer.SetItemText(row, column, texts[column - 1]);
}

BOOL CDlgTestSvrSpeed::OnInitDialog() {
    // The base call comes first because it runs the data exchange that binds the table and buttons
    // used below.
    CMyDialog::OnInitDialog();
    m_listServer.SetExtendedStyle(m_listServer.GetExtendedStyle() | LVS_EX_FULLROWSELECT |
                                  LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    // ILC_MASK is needed for the magenta key, from which the transparent area is made.
    m_imgLarge.Create(64, 64, ILC_MASK | ILC_COLOR8, 8, 1);
    m_imgSmall.Create(16, 16, ILC_MASK | ILC_COLOR8, 4, 1);
    AddLibraryBitmap(m_imgLarge, datalink::IDB_SPEED_LARGE);
    AddLibraryBitmap(m_imgSmall, datalink::IDB_SPEED_SMALL);
    m_listServer.SetImageList(&m_imgLarge, LVSIL_NORMAL);
    m_listServer.SetImageList(&m_imgSmall, LVSIL_SMALL);

    m_listServer.InsertColumn(0, "主站名称", LVCFMT_LEFT, 120);
    m_listServer.InsertColumn(1, "网络延时(ms)", LVCFMT_LEFT, 100);
    m_listServer.InsertColumn(2, "主站负载(%)", LVCFMT_LEFT, 89);
    m_listServer.InsertColumn(3, "综合值", LVCFMT_LEFT, 89);
    for (size_t i = 0; i < m_pServerList.size(); ++i) InsertRow(static_cast<int>(i), m_pServerList[i], false);

    // The callback must be set before the first test starts, or its result would have no receiver
    // and the chain would stop.
    m_TestServer.SetCallBack(this);
    OnButtonRetest();

    SetWindowText("主站测速");
    // The mode is read only here, so it has to be set before DoModal. It changes the title and
    // hides the retest button; the run itself is the same.
    if (m_bSelectMode) {
        SetWindowText("选择网络");
        m_btnRetest.ShowWindow(SW_HIDE);
    }
    return TRUE;
}

// Puts the rows back into list order. After a run they are in ranked order, while OnTestResult
// writes to the row numbered m_nTestIndex, so a new run needs this first.
void CDlgTestSvrSpeed::ClearListData() {
    m_listServer.DeleteAllItems();
    for (size_t i = 0; i < m_pServerList.size(); ++i) InsertRow(static_cast<int>(i), m_pServerList[i], false);
}

// ---- Runs ------------------------------------------------------------------------------------------

void CDlgTestSvrSpeed::OnButtonRetest() {
    m_btnRetest.SetWindowText("正在测试...");
    // The button stays disabled until RunComplete enables it again.
    m_btnRetest.EnableWindow(FALSE);
    ClearListData();
    StartupTest();
}

void CDlgTestSvrSpeed::StartupTest() {
    if (m_bTesting) return;
    // Set before the start, because an empty list completes inside the call and RunComplete clears
    // the flag; set afterwards, it would stay true.
    m_bTesting = true;
    StartupTest_nonlock();
}

void CDlgTestSvrSpeed::StartupTest_nonlock() {
    // A pause timer left from an earlier run would otherwise advance the new one.
    KillTimer(kPauseTimer);
    m_nTestIndex = 0;
    m_vecSorted.clear();
    if (m_pServerList.empty()) {
        // Nothing to test: the run is complete at once.
        RunComplete();
        return;
    }
    const ServerNode& first = m_pServerList.front();
    m_TestServer.TestServer(first.szIp, static_cast<short>(first.nPort), static_cast<short>(first.nSvrNo));
}

void CDlgTestSvrSpeed::OnTestResult(int, int delay, float load) {
    // A result that arrives when no run is going is dropped, since it has no row to belong to.
    if (!m_bTesting || !RunPending()) return;
    const size_t index = static_cast<size_t>(m_nTestIndex);
    ServerNode& node = m_pServerList[index];
    node.nDelay = delay;
    node.fLoad = load;
    CString texts[3];
    RowTexts(node, texts);
    for (int column = 1; column <= 3; ++column)
        m_listServer.SetItemText(m_nTestIndex, column, texts[column - 1]);

    // The size is read anew for each result, so a server appended during the run is still reached.
    // The index moves only in OnTimer, which keeps RunPending true during the pause. With three
    // servers, results 0 and 1 set the timer and result 2 completes the run.
    if (index + 1 < m_pServerList.size()) {
        // The next test starts after a short pause (one-shot).
        SetTimer(kPauseTimer, kPauseMs, nullptr);
    } else {
        RunComplete();
    }
    m_listServer.Invalidate();
    if (CHeaderCtrl* header = m_listServer.GetHeaderCtrl()) header->Invalidate();
}

void CDlgTestSvrSpeed::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kPauseTimer) {
        CMyDialog::OnTimer(nIDEvent);
        return;
    }
    // Windows timers repeat, so killing it at the first tick is what makes the pause one-shot.
    KillTimer(kPauseTimer);
    // A tick already queued when the run ended must not push the index past the list.
    if (!m_bTesting || static_cast<size_t>(m_nTestIndex) + 1 >= m_pServerList.size()) return;
    ++m_nTestIndex;
    const ServerNode& next = m_pServerList[static_cast<size_t>(m_nTestIndex)];
    m_TestServer.TestServer(next.szIp, static_cast<short>(next.nPort), static_cast<short>(next.nSvrNo));
}

void CDlgTestSvrSpeed::RunComplete() {
    m_bTesting = false;
    // This makes RunPending false, also for an empty list (0 < 0), and from here on the row
    // numbers refer to m_vecSorted.
    m_nTestIndex = static_cast<int>(m_pServerList.size());
    m_btnRetest.SetWindowText("重新测试");
    m_btnRetest.EnableWindow(TRUE);
    m_listServer.EnableWindow(TRUE);

    // Drawing is off while the rows are replaced, which avoids flicker and icon requests for a
    // half-filled table.
    m_listServer.SetRedraw(FALSE);
    // The ranking works on a copy, so the caller's list keeps its order.
    m_vecSorted = datalink::RankedCopy(m_pServerList);
    m_listServer.DeleteAllItems();
    for (size_t i = 0; i < m_vecSorted.size(); ++i) InsertRow(static_cast<int>(i), m_vecSorted[i], true);
    // With the first row selected, OK takes the best-ranked server without a click.
    if (!m_vecSorted.empty())
        m_listServer.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listServer.SetRedraw(TRUE);
    m_listServer.Invalidate();
}

// ---- Choices ---------------------------------------------------------------------------------------

void CDlgTestSvrSpeed::SendChoice(const ServerNode& node) {
    // Without a parent the choice goes nowhere, and the dialog still closes.
    if (CWnd* parent = GetParent())
        parent->SendMessage(datalink::WM_SERVER_CHOSEN, reinterpret_cast<WPARAM>(&node), 0);
}

void CDlgTestSvrSpeed::OnOK() {
    if (RunPending() || m_bTesting) return;
    const int row = m_listServer.GetNextItem(-1, LVNI_SELECTED);
    // With no row selected GetNextItem returns -1; the dialog then closes with IDOK but sends no
    // choice.
    if (row >= 0 && static_cast<size_t>(row) < m_vecSorted.size())
        SendChoice(m_vecSorted[static_cast<size_t>(row)]);
    EndDialog(IDOK);
}

void CDlgTestSvrSpeed::OnCancel() {
    if (RunPending() || m_bTesting) return;
    EndDialog(IDCANCEL);
}

void CDlgTestSvrSpeed::OnUserBest() {
    if (RunPending()) {
        MessageBox("请网速测试ok后，再选择");
        return;
    }
    // The front entry is the best-ranked one, which can be an unusable server when no test
    // succeeded.
    if (!m_vecSorted.empty()) SendChoice(m_vecSorted.front());
    EndDialog(IDOK);
}

void CDlgTestSvrSpeed::OnAddNewNode() {
    CDlgAddNatNode add(&m_pServerList, this);
    // The modal loop keeps dispatching the pause timer, so a run may finish while the dialog is
    // open. That is why m_bTesting is read only after it closes.
    if (add.DoModal() != IDOK) return;
    const ServerNode node = add.m_node;
    // During a run this alone makes the server join it. When idle, the longer list turns
    // RunPending true at once, and the run started below brings the index back in step.
    m_pServerList.push_back(node);
    // During a run the table has one row per list entry, so the new row's number equals the new
    // entry's index.
    InsertRow(m_listServer.GetItemCount(), node, false);
    if (!m_bTesting) {
        m_btnRetest.SetWindowText("正在测试...");
        m_btnRetest.EnableWindow(FALSE);
        ClearListData();
        m_bTesting = true;
        StartupTest_nonlock();
    }
    CString value;
    value.Format("%s:%d:-1", node.szIp, static_cast<int>(node.nPort));
    CINIOperater(datalink::ProgramFile("config_svr.ini"))
        .WriteString(datalink::kServerListSection, node.szName, value);
}

// ---- Messages --------------------------------------------------------------------------------------

BOOL CDlgTestSvrSpeed::PreTranslateMessage(MSG* pMsg) {
    const bool click = pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONDBLCLK ||
                       pMsg->message == WM_RBUTTONDOWN;
    // Swallowing the clicks here keeps the selection and the rows steady during a run; IsChild
    // extends this to the table's header.
    if (click && RunPending() && ::IsWindow(m_listServer.m_hWnd) &&
        (pMsg->hwnd == m_listServer.m_hWnd || ::IsChild(m_listServer.m_hWnd, pMsg->hwnd)))
        return TRUE;
    return CMyDialog::PreTranslateMessage(pMsg);
}

const platform::ui::MessageTable* CDlgTestSvrSpeed::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDlgTestSvrSpeed>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CDlgTestSvrSpeed::OnButtonRetest>(datalink::IDC_SPEED_RETEST),
        Map::Command<&CDlgTestSvrSpeed::OnAddNewNode>(datalink::IDC_SPEED_ADD_NODE),
        Map::Command<&CDlgTestSvrSpeed::OnUserBest>(datalink::IDC_SPEED_USE_BEST),
        Map::Notify<&CDlgTestSvrSpeed::OnGetDispInfo>(kServerListId, LVN_GETDISPINFO),
        Map::Notify<&CDlgTestSvrSpeed::OnDblclkYXZZListModule>(kServerListId, NM_DBLCLK),
    };
    // Chaining to the base table lets messages without an entry here reach the handlers of
    // CMyDialog.
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

void CDlgTestSvrSpeed::OnDblclkYXZZListModule(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    // The item is -1 for a double-click beside the rows. A valid one goes through OnOK, which
    // applies the same run check and takes the selected row.
    if (activate->iItem >= 0) OnOK();
    *pResult = 0;
}

void CDlgTestSvrSpeed::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    if (info->item.mask & LVIF_IMAGE) {
        const int row = info->item.iItem;
        bool usable = false;
        if (RunPending()) {
            // Only rows before the index have a result of this run; later ones may hold figures of
            // an earlier run, so they get the unusable icon for now.
            usable = row >= 0 && row < m_nTestIndex && static_cast<size_t>(row) < m_pServerList.size() &&
                     Usable(m_pServerList[static_cast<size_t>(row)]);
        } else {
            usable = row >= 0 && static_cast<size_t>(row) < m_vecSorted.size() &&
                     Usable(m_vecSorted[static_cast<size_t>(row)]);
        }
        info->item.iImage = usable ? 0 : 1;
    }
    *pResult = 0;
}

void CDlgTestSvrSpeed::OnPaint() {
    datalink::PaintNetDialogFace(*this);
}

BOOL CDlgTestSvrSpeed::OnEraseBkgnd(CDC*) {
    // TRUE reports the background as erased, so Windows does not clear it before OnPaint draws the
    // face.
    return TRUE;
}

// ---- The login dialogs' speed test -----------------------------------------------------------------

namespace datalink {

namespace {

class SpeedTestAdapter final : public SpeedTestDialog {
public:
    SpeedTestAdapter(std::vector<ServerNode>& servers, CWnd* parent) : m_dialog(servers, parent) {}
    // Takes effect only when called before DoModal, as OnInitDialog reads the flag once.
    void SetNetworkChoice(bool on) override { m_dialog.m_bSelectMode = on; }
    INT_PTR DoModal() override { return m_dialog.DoModal(); }

private:
    CDlgTestSvrSpeed m_dialog;
};

}  // namespace

std::unique_ptr<SpeedTestDialog> MakeSpeedTestDialog(std::vector<ServerNode>& servers, CWnd* parent) {
    return std::make_unique<SpeedTestAdapter>(servers, parent);
}

}  // namespace datalink
