// The whole path of a drawn view on the framework, with a small sample: a panel view hosting a
// module that shows a stock's field values as a grid of numbers. The view is created and sized,
// asks the quote connection for the values through a request slot (a fake socket here), takes
// the reply and paints it through the off-screen context.
#include "ShellhostTest.h"

#include "src/panelbase/Module.h"
#include "src/panelbase/PanelView.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "platform/gdi/MemDC.h"
#include "src/stockdb/QuoteLink.h"

#include "platform/gdi/DcRecorder.h"
#include "platform/afx/WindowDc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;

constexpr WORD kFieldValueRequest = 2003;

// The quote-server socket as the views see it: slots by data id, a send queue, and (for the
// test) the reply a slot received.
class FakeSocket : public stockdb::QuoteSocket {
public:
    struct Slot {
        WORD type = 0;
        std::string body;
        std::string reply;
        bool received = false;
    };
    bool HasCommData(DWORD id) override { return slots.count(id) != 0; }
    bool AddCommData(DWORD id, WORD type) override {
        if (!connected) return false;
        slots[id].type = type;
        return true;
    }
    void SetSendBody(DWORD id, const char* body, int length) override {
        slots[id].body.assign(body, static_cast<size_t>(length));
    }
    void SetMessageType(DWORD id, WORD type) override { slots[id].type = type; }
    void Add2SendQueue(DWORD id) override { sent.push_back(id); }

    // What the socket does when a reply for id arrives.
    void Reply(DWORD id, std::string body) {
        slots[id].reply = std::move(body);
        slots[id].received = true;
    }
    const Slot* Find(DWORD id) const {
        auto it = slots.find(id);
        return it == slots.end() ? nullptr : &it->second;
    }

    bool connected = true;
    std::map<DWORD, Slot> slots;
    std::vector<DWORD> sent;
};

FakeSocket* g_socket = nullptr;

std::string Be32(uint32_t v) {
    char b[4];
    g_MyInt2Buf(b, &v, 4);
    return std::string(b, 4);
}

std::string Be16(uint16_t v) {
    char b[2];
    g_MyInt2Buf(b, &v, 2);
    return std::string(b, 2);
}

std::string FloatBe(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return Be32(bits);
}

// Reply body of a field-value request: stock id (4), count (2), count floats (4 each).
std::string ValuesReply(LONG stockId, const std::vector<float>& values) {
    std::string body = Be32(static_cast<uint32_t>(stockId)) + Be16(static_cast<uint16_t>(values.size()));
    for (float v : values) body += FloatBe(v);
    return body;
}

// The sample module: requests up to kMaxValues field values of its stock and draws them in a
// grid of kColumns columns, each cell with its number, grid lines in the axis colour.
class NumberGridModule : public CModule {
public:
    static constexpr int kColumns = 3;
    static constexpr int kRowHeight = 20;
    static constexpr int kMaxValues = 12;

    void RequestData() override {
        stockdb::QuoteSocket* socket = stockdb::QuoteSocketOf(m_pChildView);
        if (!socket || m_lStockID < 0) return;
        if (!m_nDataID || !socket->HasCommData(m_nDataID)) {
            m_nDataID = g_MyGetControlID();
            if (!socket->AddCommData(m_nDataID, kFieldValueRequest)) {
                m_nDataID = 0;
                return;
            }
        }
        const std::string body = Be32(static_cast<uint32_t>(m_lStockID)) + Be16(kMaxValues);
        socket->SetSendBody(m_nDataID, body.data(), static_cast<int>(body.size()));
        socket->Add2SendQueue(m_nDataID);
        m_bLoading = 1;
    }

    // Reads the reply in the slot, checking every length before reading.
    void ProcData(int) override {
        const FakeSocket::Slot* slot = g_socket ? g_socket->Find(static_cast<DWORD>(m_nDataID)) : nullptr;
        if (!slot || !slot->received) return;
        const std::string& r = slot->reply;
        if (r.size() < 6) return;
        LONG id = 0;
        uint16_t count = 0;
        g_MyBuf2Int(&id, r.data(), 4);
        g_MyBuf2Int(&count, r.data() + 4, 2);
        if (id != m_lStockID || count > kMaxValues || r.size() < 6 + 4u * count) return;
        m_values.clear();
        for (int i = 0; i < count; ++i) {
            uint32_t bits = 0;
            g_MyBuf2Int(&bits, r.data() + 6 + 4 * i, 4);
            float v;
            std::memcpy(&v, &bits, 4);
            m_values.push_back(v);
        }
        m_bLoading = 0;
    }

    void Draw(CDC* pDC, int erase) override {
        CModule::Draw(pDC, erase);
        if (m_bHide) return;
        const int cellWidth = m_rect.Width() / kColumns;
        CPen pen(PS_SOLID, 1, g_MyUiColor[6]);
        CPen* oldPen = pDC->SelectObject(&pen);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(g_MyUiColor[3]);
        for (size_t i = 0; i < m_values.size(); ++i) {
            const int row = static_cast<int>(i) / kColumns;
            const int col = static_cast<int>(i) % kColumns;
            CRect cell(m_rect.left + col * cellWidth, m_rect.top + row * kRowHeight,
                       m_rect.left + (col + 1) * cellWidth, m_rect.top + (row + 1) * kRowHeight);
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", m_values[i]);
            pDC->DrawText(text, -1, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            pDC->MoveTo(cell.left, cell.bottom - 1);
            pDC->LineTo(cell.right, cell.bottom - 1);
        }
        pDC->SelectObject(oldPen);
    }

    int m_nDataID = 0;
    std::vector<float> m_values;
};

// The sample view: hosts the grid module over its whole client area.
class NumberGridView : public CPanelView {
public:
    BOOL Create(CRect rc, CWnd* pParent, UINT nID, LPCTSTR lpszClassName = nullptr) override {
        m_grid.m_pOwner = this;
        m_grid.m_pView = this;
        m_pModule = &m_grid;
        return CPanelView::Create(rc, pParent, nID, lpszClassName);
    }
    void SetStockID(LONG id) override {
        CPanelView::SetStockID(id);
        m_grid.SetStockID(id);
    }
    void RequestData() override { m_grid.RequestData(); }
    void ProcData(int flag) override {
        m_grid.ProcData(flag);
        Invalidate(FALSE);
    }

    NumberGridModule m_grid;
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();

protected:
    void OnSize(UINT nType, int cx, int cy) override {
        CPanelView::OnSize(nType, cx, cy);
        m_grid.Size(CRect(0, 0, cx, cy));
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        CMemDC mem(&dc, rc);
        mem.SetRecorder(recorder);
        m_grid.Draw(&mem, 1);
    }
};

class SampleViewTest : public shelltest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        g_MyUiColor[3] = RGB(240, 20, 20);
        g_socket = &socket;
        stockdb::SetQuoteSocketOfView([](CChildView*) -> stockdb::QuoteSocket* { return g_socket; });
        ASSERT_TRUE(host.Make(RECT{100, 100, 500, 400}));
    }
    void TearDown() override {
        stockdb::SetQuoteSocketOfView(nullptr);
        g_socket = nullptr;
        UiFixture::TearDown();
    }
    shelltest::HostWnd host;
    FakeSocket socket;
};

TEST_F(SampleViewTest, CreateSizeRequestProcessAndPaint) {
    NumberGridView view;
    ASSERT_TRUE(view.Create(CRect(20, 10, 320, 110), &host, 5));
    EXPECT_EQ(view.m_grid.m_rect, CRect(0, 0, 300, 100));  // sized by WM_SIZE
    view.SetStockID(600000);

    // Request: one slot registered for the request, its body sent once.
    view.RequestData();
    ASSERT_EQ(socket.sent.size(), 1u);
    const DWORD id = socket.sent[0];
    EXPECT_EQ(static_cast<int>(id), view.m_grid.m_nDataID);
    EXPECT_EQ(socket.Find(id)->type, kFieldValueRequest);
    EXPECT_EQ(socket.Find(id)->body, Be32(600000) + Be16(12));
    EXPECT_EQ(view.m_grid.m_bLoading, 1);

    // No reply yet: nothing to show.
    view.ProcData(1);
    EXPECT_TRUE(view.m_grid.m_values.empty());

    // Replies for another stock, or shorter than they claim, change nothing.
    socket.Reply(id, ValuesReply(1000001, {1, 2}));
    view.ProcData(1);
    socket.Reply(id, ValuesReply(600000, {1, 2, 3}).substr(0, 12));
    view.ProcData(1);
    EXPECT_TRUE(view.m_grid.m_values.empty());

    socket.Reply(id, ValuesReply(600000, {10.5f, -3.25f, 7, 0.01f}));
    view.ProcData(1);
    EXPECT_EQ(view.m_grid.m_values, (std::vector<float>{10.5f, -3.25f, 7, 0.01f}));
    EXPECT_EQ(view.m_grid.m_bLoading, 0);

    // Paint: the numbers in grid order, drawn off screen and copied in one blit.
    view.recorder->Clear();
    Drain();
    EXPECT_EQ(view.recorder->Texts(), (std::vector<std::string>{"10.50", "-3.25", "7.00", "0.01"}));
    auto texts = view.recorder->CallsOf(platform::DrawKind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(CRect(texts[3].rect), CRect(0, 20, 100, 40));  // second row, first column
    EXPECT_EQ(texts[0].textColor, RGB(240, 20, 20));
    EXPECT_EQ(hl::ClientPixel(view.m_hWnd, POINT{150, 90}), shelltest::kBackground);
    EXPECT_EQ(hl::ClientPixel(view.m_hWnd, POINT{150, 19}), shelltest::kGuideColor);  // a cell's bottom line
    EXPECT_EQ(hl::ClientPixel(view.m_hWnd, POINT{150, 39}),
              shelltest::kBackground);  // second row: one cell only
    EXPECT_EQ(hl::ClientPixel(view.m_hWnd, POINT{50, 39}), shelltest::kGuideColor);

    // A second request reuses the slot.
    view.RequestData();
    EXPECT_EQ(socket.sent, (std::vector<DWORD>{id, id}));
    EXPECT_EQ(socket.slots.size(), 1u);
}

TEST_F(SampleViewTest, WithoutAConnectionNothingIsRequested) {
    socket.connected = false;
    NumberGridView view;
    ASSERT_TRUE(view.Create(CRect(0, 0, 300, 100), &host, 5));
    view.SetStockID(600000);
    view.RequestData();
    EXPECT_TRUE(socket.sent.empty());
    EXPECT_EQ(view.m_grid.m_nDataID, 0);
    EXPECT_EQ(view.m_grid.m_bLoading, 0);
}

}  // namespace
