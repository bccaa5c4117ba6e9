#pragma once
// The two small dialogs of the login side, on the skinned dialog base CMyDialog:
//
// CDlgAddNatNode (template 8001): name, IPv4 address and port of a quote server to add to a
// server list. OK walks the focus from the name to the address to the port first; then the
// port must lie in 1-65535, the name must be non-empty, free of the characters that would
// break the server list's ini line ("=", ";", ":", "[", "]", "\", "/", "..", control
// characters) and not already in the list (ignoring the case of Latin letters), and the address
// must have all four numbers. Each failure shows its message and keeps the dialog open.
//
// CDlgNetSetting (template 8002): no proxy, an HTTP, SOCKS4 or SOCKS5 proxy with address,
// port and (SOCKS5) user and password. It opens with the stored settings and the current proxy
// kind (g_MyProxyType); OK checks the fields the chosen kind uses. It writes nothing: the
// caller stores what it reads after OK.
//
// Both paint their client area RGB(236, 233, 216).

#include "src/datalink/ServerNode.h"

#include "outside/deskcore/CheckBoxBase.h"
#include "outside/deskcore/XPButton.h"
#include "outside/deskcore/XPEditBox.h"
#include "outside/viewkit/MyDialog.h"
#include "platform/core/CString.h"
#include "platform/afx/IPAddress.h"

#include <vector>

class CDlgAddNatNode : public CMyDialog {
    DECLARE_DYNAMIC(CDlgAddNatNode)

public:
    CDlgAddNatNode(std::vector<ServerNode>* pNodes, CWnd* pParent = nullptr);
    ~CDlgAddNatNode() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    std::vector<ServerNode>* m_pNodes;  // borrowed
    ServerNode m_node{};                // valid after OK
    CString m_strName;
    int m_nPort = 7715;
    CXPEditBox m_editName;
    CIPAddressCtrl m_ipAddress;
    CXPEditBox m_editPort;
    CmyXPButton m_btnOK;
    CmyXPButton m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
};

class CDlgNetSetting : public CMyDialog {
    DECLARE_DYNAMIC(CDlgNetSetting)

public:
    explicit CDlgNetSetting(CWnd* pParent = nullptr);
    ~CDlgNetSetting() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // kind 0: no fields; 1: server and port; 2: all four.
    void EnableFields(int kind);
    bool CheckFields(int kind);
    // The proxy kind of the checked radio: HTTP 3, else SOCKS4 1, else SOCKS5 4, else 0; after
    // the window is gone, the kind of the radio checked when OK was accepted.
    int CheckedProxyType();

    CString m_strServer;
    CString m_strUser;
    CString m_strPassword;
    int m_nPort = 0;
    int m_nProxyType = 0;  // taken by OK
    CXPRadioBox m_radioNone;
    CXPRadioBox m_radioHttp;
    CXPRadioBox m_radioSocks4;
    CXPRadioBox m_radioSocks5;
    CXPEditBox m_editServer;
    CXPEditBox m_editPort;
    CXPEditBox m_editUser;
    CXPEditBox m_editPassword;
    CmyXPButton m_btnOK;
    CmyXPButton m_btnCancel;

    // Set while a dialog is being initialised (shared by all instances).
    static bool s_bInitialising;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const platform::ui::MessageTable* GetMessageTable() const override;
    // A proxy kind chosen: the fields it uses are enabled.
    void OnProxyKind(UINT id);
    // CWnd overrides
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
};

namespace datalink {

constexpr COLORREF kNetDialogFace = RGB(236, 233, 216);
// Paints a dialog's client area in kNetDialogFace (its paint handler).
void PaintNetDialogFace(CWnd& wnd);

// Whether a server name can be an ini key of the server list (see CDlgAddNatNode).
bool IsUsableNodeName(const CString& name);

}  // namespace datalink
