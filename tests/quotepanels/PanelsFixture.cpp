#include "PanelsFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <bit>

namespace paneltest {

std::string Be(int64_t v, int width) {
    std::string s(static_cast<size_t>(width), '\0');
    for (int i = 0; i < width; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * (width - 1 - i))) & 0xFF);
    return s;
}
std::string BeF(float v) {
    return Be(std::bit_cast<uint32_t>(v), 4);
}

Trade DefaultTrade(int i) {
    return Trade{93000 + i, 10.0f + 0.01f * static_cast<float>(i % 5), 100, 1, 1};
}

std::string TickReply(LONG id, int push, int total, int start, int n, bool shortPrices, Trade (*trade)(int)) {
    std::string s = Be(id, 4) + Be(push, 1) + Be(total, 2) + Be(start, 2) + Be(n, 2);
    for (int i = start; i < start + n; ++i) {
        const Trade t = trade(i);
        s += Be(t.time, 4);
        s += shortPrices ? Be(static_cast<int16_t>(t.price * 100 + 0.5f), 2) : BeF(t.price);
        s += BeF(t.volume) + Be(t.side, 1) + Be(t.count, 2);
    }
    return s;
}

CStock* AddStock(LONG id, const char* name, DWORD type, float prevClose) {
    auto* stock = new CStock;
    stock->m_cMarket = static_cast<signed char>(id / 1000000);
    stock->m_lCode = id % 1000000;
    stock->SetName(name);
    stock->Init();
    stock->m_dwType = type;
    stock->m_fValue[0] = prevClose;
    g_MyInsetStock(stock);
    return g_MyGetStock(id);
}

Canvas::Canvas(int width, int height) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(width, height, 1, 32, nullptr);
    old = dc.SelectObject(&bmp);
    dc.SetRecorder(recorder);
}

Canvas::~Canvas() {
    dc.SetRecorder(nullptr);
    dc.SelectObject(old);
}

std::vector<std::string> Canvas::Texts() const {
    std::vector<std::string> out;
    for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text))
        out.push_back(call.text);
    return out;
}

const platform::DrawCall* Canvas::FindText(const std::string& utf8) const {
    m_texts = recorder->CallsOf(platform::DrawKind::Text);
    for (const platform::DrawCall& call : m_texts)
        if (call.text == utf8) return &call;
    return nullptr;
}

void PanelsFixture::SetUp() {
    ChildViewFixture::SetUp();
    g_MyRemoveStocks();
    g_MySysConfig = SysConfig{};
    for (int i = 0; i < 64; ++i) g_MyUiColor[i] = RGB(i, i, i);
    g_MyUiColor[0] = RGB(0, 0, 0);
    g_MyUiColor[3] = RGB(255, 0, 0);
    g_MyUiColor[4] = RGB(0, 200, 0);
    g_MyUiColor[5] = RGB(200, 200, 200);
    g_MyUiColor[6] = RGB(128, 0, 0);
    g_MyUiColor[8] = RGB(255, 255, 0);
    g_MyUiColor[9] = RGB(220, 220, 220);
    g_MyUiColor[10] = RGB(160, 160, 255);
    g_MyUiColor[28] = RGB(255, 0, 255);
    ASSERT_TRUE(MakeView(RECT{0, 0, 800, 600}));
    view->CreateFonts();
    view->m_nMeasured = 0;
    view->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 600));
    ASSERT_GT(h(), 0);
}

void PanelsFixture::TearDown() {
    g_MyRemoveStocks();
    g_MySysConfig = SysConfig{};
    ChildViewFixture::TearDown();
}

int PanelsFixture::c() const {
    return view->m_nCharWidth;
}
int PanelsFixture::h() const {
    return view->m_nCharHeight;
}
int PanelsFixture::H() const {
    return view->m_nBigCharHeight;
}

}  // namespace paneltest
