// IP address fields typed into through the headless display: field navigation, ranges,
// blank fields and the notifications.
#include "DialogTestSupport.h"

#include "platform/display/Headless.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Edit.h"
#include "platform/afx/IPAddress.h"

namespace hl = platform::display::headless;
using uitest::ControlTest;
using uitest::Press;
using uitest::TextOf;
using uitest::Type;

namespace {

class IPAddressTest : public ControlTest {};

// One key at a time, as a person types: each character goes to the field that has the focus.
void TypeKeys(const std::string& text) {
    for (char c : text) Type(std::string(1, c));
}

TEST_F(IPAddressTest, TypingMovesThroughTheFields) {
    CIPAddressCtrl ip;
    ASSERT_TRUE(ip.CreateEx(WS_EX_CLIENTEDGE, "SysIPAddress32", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                            RECT{10, 10, 190, 34}, &host, 8008));
    EXPECT_TRUE(ip.IsBlank());
    ip.SetFocus();
    hl::PumpPending();
    host.Clear();
    // Three digits fill a field; a dot ends a shorter one.
    TypeKeys("1921681.30");
    BYTE a, b, c, d;
    EXPECT_EQ(ip.GetAddress(a, b, c, d), 4);
    EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({192, 168, 1, 30}));
    EXPECT_EQ(TextOf(ip.m_hWnd), "192.168.1.30");
    EXPECT_FALSE(ip.IsBlank());
    EXPECT_GE(host.Count(8008, WM_COMMAND, EN_CHANGE), 8);
    EXPECT_EQ(host.Count(8008, WM_NOTIFY, IPN_FIELDCHANGED), 3) << "fields left so far: three";
    // Backspace at the start of a field goes back into the one before.
    Press(VK_HOME);
    Press(VK_END);
    ::SendMessage(::GetFocus(), EM_SETSEL, 0, 0);
    Press(VK_BACK);
    EXPECT_EQ(TextOf(ip.m_hWnd), "192.168..30");
    // A value above 255 becomes 255 when the field is left.
    TypeKeys("999");
    EXPECT_EQ(TextOf(ip.m_hWnd), "192.168.255.30");
    DWORD addr = 0;
    EXPECT_EQ(ip.GetAddress(addr), 4);
    EXPECT_EQ(addr, MAKEIPADDRESS(192, 168, 255, 30));
}

TEST_F(IPAddressTest, SetClearRangeAndDataExchange) {
    CIPAddressCtrl ip;
    ASSERT_TRUE(ip.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 190, 34}, &host, 8008));
    ip.SetAddress(10, 0, 0, 1);
    EXPECT_EQ(TextOf(ip.m_hWnd), "10.0.0.1");
    ip.ClearAddress();
    EXPECT_TRUE(ip.IsBlank());
    DWORD addr = 7;
    EXPECT_EQ(ip.GetAddress(addr), 0);
    EXPECT_EQ(addr, 0u);
    // A field range keeps typed values inside it.
    ip.SetFieldRange(0, 1, 223);
    ip.SetFieldFocus(0);
    TypeKeys("250.");
    BYTE a, b, c, d;
    EXPECT_EQ(ip.GetAddress(a, b, c, d), 1) << "one field filled";
    EXPECT_EQ(a, 223);
    CDataExchange load(&host, FALSE);
    DWORD value = MAKEIPADDRESS(127, 0, 0, 1);
    DDX_IPAddress(&load, 8008, value);
    EXPECT_EQ(TextOf(ip.m_hWnd), "127.0.0.1");
    CDataExchange save(&host, TRUE);
    DWORD back = 0;
    DDX_IPAddress(&save, 8008, back);
    EXPECT_EQ(back, value);
}

}  // namespace
