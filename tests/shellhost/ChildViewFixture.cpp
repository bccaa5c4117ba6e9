/*
 * Puts a child view inside a host window for each test and closes modal dialogs without a user.
 * The fixture makes the view object and publishes it in g_MyChildView; the test then gives it a
 * window with MakeView. Messages reach the test's hook first, then the counters, then the view's
 * handlers.
 */
#include "ChildViewFixture.h"

#include "support/TestSupport.h"
#include "src/appstate/GlobalState.h"

#include "platform/user/MessageLoop.h"
#include "platform/core/Thread.h"
#include "platform/user/Window.h"

#include <filesystem>

namespace shelltest {

LRESULT TestChildView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (onMessage) onMessage(message, wParam, lParam);
    if (message == WM_SELECT_SERVER_OK) {
        ++selectServerOk;
        return OnSelectServerOK(wParam, lParam);
    }
    if (message == WM_REGISTER_POPUP_VIEW) {
        auto* pane = reinterpret_cast<CWnd*>(wParam);
        // Checked before the handler runs, so the record shows the pane as it arrived; a null pane
        // counts as having no window.
        registrations.emplace_back(lParam, pane && ::IsWindow(pane->m_hWnd));
        return OnRegisterPopupView(wParam, lParam);
    }
    return CChildView::WindowProc(message, wParam, lParam);
}

void ChildViewFixture::SetUp() {
    UiFixture::SetUp();
    ASSERT_TRUE(host.Make(RECT{100, 100, 900, 700}));
    view = new TestChildView;
    g_MyChildView = view;
}

void ChildViewFixture::TearDown() {
    // The window goes before its object. The view is still null here if SetUp could not make the
    // host.
    if (view && ::IsWindow(view->m_hWnd)) view->DestroyWindow();
    delete view;
    view = nullptr;
    g_MyChildView = nullptr;
    UiFixture::TearDown();
}

bool ChildViewFixture::MakeView(const RECT& rc, DWORD style) {
    return view->Create(nullptr, "", style, rc, &host, 59648) != FALSE;
}

ModalAnswer::ModalAnswer(bool ok, std::function<void(CDialog*)> act) : m_ok(ok), m_act(std::move(act)) {
    s_current = this;
    m_timer = ::SetTimer(nullptr, 0, 5, &ModalAnswer::Tick);
}

ModalAnswer::~ModalAnswer() {
    ::KillTimer(nullptr, m_timer);
    s_current = nullptr;
}

void CALLBACK ModalAnswer::Tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalAnswer* self = s_current;
    if (!self || self->m_answered) return;
    for (HWND h : ThreadWindows()) {
        auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(h));
        if (!dialog || !::IsWindowVisible(h) || !(dialog->m_nFlags & WF_CONTINUEMODAL)) continue;
        // Counted before act runs, so a tick during a message loop inside act finds the answer
        // given and returns.
        ++self->m_answered;
        if (self->m_act) self->m_act(dialog);
        if (self->m_ok)
            dialog->OnOK();
        else
            dialog->OnCancel();
        return;
    }
}

std::string PngFolder() {
    return testsupport::PictureFolder().string();
}

}  // namespace shelltest
