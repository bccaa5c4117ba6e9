#pragma once
// Message and command tables: a class lists its handlers in one place, as a constant array of
// typed entries, and the base dispatch reads it.
//
//     const platform::ui::MessageTable* CQuoteView::GetMessageTable() const {
//         using Map = platform::ui::MessageMap<CQuoteView>;
//         static constexpr platform::ui::MessageEntry kEntries[] = {
//             Map::Command<&CQuoteView::OnRefresh>(ID_REFRESH),
//             Map::CommandRange<&CQuoteView::OnPeriod>(ID_PERIOD_FIRST, ID_PERIOD_LAST),
//             Map::UpdateUI<&CQuoteView::OnUpdateRefresh>(ID_REFRESH),
//             Map::Control<&CQuoteView::OnCodeChanged>(IDC_CODE, EN_CHANGE),
//             Map::Notify<&CQuoteView::OnRowChanged>(IDC_ROWS, LVN_ITEMCHANGED),
//             Map::Message<&CQuoteView::OnQuotePush>(WM_QUOTE_PUSH),
//             Map::RegisteredMessage<&CQuoteView::OnFindText>(g_findTextMessage),
//         };
//         static const platform::ui::MessageTable kTable(kEntries, CView::GetMessageTable());
//         return &kTable;
//     }
//
// Each entry is made by a template that takes the handler as a member-function pointer, so a
// handler of the wrong shape, or of a class the table's class does not derive from, is a compile
// error. The table's second argument is the base class's table (the base's GetMessageTable,
// called non-virtually); the chain ends with CCmdTarget's (or CWinApp's), which is null. The
// application is not a CCmdTarget here; CWinApp has its own GetMessageTable, read the same way.
//
// Handler shapes (the entry kind decides which are accepted):
//   Command, CommandRange    void f()  |  void f(UINT id)  |  BOOL f(UINT id)
//   Control, ControlRange    the same: a WM_COMMAND notification (EN_CHANGE, LBN_SELCHANGE, ...)
//                            from the control with that id
//   UpdateUI, UpdateUIRange  void f(CCmdUI* pCmdUI)
//   Notify, NotifyRange      void f(NMHDR* pNMHDR, LRESULT* pResult)
//                            | void f(UINT id, NMHDR*, LRESULT*)  |  BOOL f(UINT id, NMHDR*, LRESULT*)
//   Message                  LRESULT f(WPARAM, LPARAM): a numbered message (WM_USER + n, ...)
//   RegisteredMessage        LRESULT f(WPARAM, LPARAM): a message whose number is decided at
//                            run time; the entry reads the variable that holds it at dispatch
// A handler returning BOOL answers whether it took the command; FALSE passes it on along the
// routing (to the document, the frame, the application) as an unhandled command. An update
// handler that calls pCmdUI->ContinueRouting() passes the update on the same way.
//
// Lookup: the most derived table first, then its bases; the first entry that matches decides,
// so a derived class's entry overrides a base entry for the same command. Commands, updates and
// notifications reach the tables through OnCmdMsg (CCmdTarget::OnCmdMsgMap consults them, after
// any hand-written OnCmdMsgMap override of the class), so they keep the routing order of views,
// documents, frames and the application. Window messages reach them at the start of
// CWnd::OnWndMsg, before the virtual On... handlers (a class's own OnWndMsg override runs
// before that: CDialog answers WM_INITDIALOG and WM_SETFONT, CPropertySheet its PSM_ messages,
// and those reach derived classes through OnInitDialog and OnSetFont). Asked with a
// handler-info pointer (does anyone handle this command?) a matching entry answers TRUE
// without running.

#include "platform/afx/CmdTarget.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>

class CWinApp;

namespace platform::ui {

// What a dispatch hands an entry: the fields its kind uses.
struct MessageCall {
    UINT id = 0;            // command or control id
    void* extra = nullptr;  // CCmdUI* for updates, AFX_NOTIFY* for notifications
    WPARAM wParam = 0;      // window messages
    LPARAM lParam = 0;
    LRESULT* result = nullptr;
};

struct MessageEntry {
    enum class Kind : unsigned char { Command, UpdateUI, Control, Notify, Message, RegisteredMessage };
    // target: the object as its table root (CCmdTarget*, or CWinApp* for applications).
    using Invoke = BOOL (*)(void* target, const MessageCall& call);

    Kind kind = Kind::Command;
    UINT code = 0;   // Control: WM_COMMAND notification code; Notify: NMHDR code
    UINT first = 0;  // id range, or the message number (Message)
    UINT last = 0;
    const UINT* registered = nullptr;  // RegisteredMessage: where the number is kept
    Invoke invoke = nullptr;           // runs the handler; FALSE: not taken, routing goes on

    // Whether this entry answers OnCmdMsg(nID, nCode, ...).
    bool MatchesCommand(UINT nID, int nCode) const;
    // Whether this entry answers the window message.
    bool MatchesMessage(UINT message) const;
};

class MessageTable {
public:
    MessageTable(std::span<const MessageEntry> entries, const MessageTable* base)
        : m_entries(entries), m_base(base), m_serial(NewSerial()) {}

    std::span<const MessageEntry> Entries() const { return m_entries; }
    const MessageTable* Base() const { return m_base; }

    // The first entry, this table before its bases, that answers the command; null if none.
    // A thread remembers its recent answers (the tables never change), so a notification sent
    // for every cell of a grid does not search the chain each time.
    const MessageEntry* FindCommand(UINT nID, int nCode) const;
    // The first entry that answers the window message; null if none. Remembered the same way,
    // except in a chain holding a registered message, whose number may still be decided later.
    const MessageEntry* FindMessage(UINT message) const;
    // Whether a menu or accelerator command with this id would be taken here (this table or its
    // bases), answered without running anything: a page's "can it handle this id" comes from it.
    bool HandlesCommand(UINT nID) const { return FindCommand(nID, CN_COMMAND) != nullptr; }

private:
    // Tells tables apart in the remembered answers even where one took another's place.
    static uint64_t NewSerial();
    const MessageEntry* SearchCommand(UINT nID, int nCode) const;
    const MessageEntry* SearchMessage(UINT message, bool* registeredSeen) const;

    std::span<const MessageEntry> m_entries;
    const MessageTable* m_base;
    uint64_t m_serial;
};

// OnCmdMsg's arguments offered to a table chain (CCmdTarget::OnCmdMsgMap, CWinApp::OnCmdMsgMap).
// TRUE when an entry took the command (or, with pHandlerInfo, when one would).
BOOL DispatchTableCommand(CCmdTarget* target, const MessageTable* table, UINT nID, int nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo);
BOOL DispatchTableCommand(CWinApp* target, const MessageTable* table, UINT nID, int nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo);
// A window message offered to a table chain (CWnd::OnWndMsg). TRUE when an entry handled it;
// its answer is then in *pResult.
BOOL DispatchTableMessage(CCmdTarget* target, const MessageTable* table, UINT message, WPARAM wParam,
                          LPARAM lParam, LRESULT* pResult);

namespace detail {
template <class T>
struct MemberOf;
template <class R, class C, class... A>
struct MemberOf<R (C::*)(A...)> {
    using Class = C;
};
// The type a table's dispatch hands its entries the object as.
template <class Class>
using TableRoot = std::conditional_t<std::is_base_of_v<CCmdTarget, Class>, CCmdTarget, CWinApp>;
}  // namespace detail

// The entry makers for the table of Class. Each takes the handler as its template argument.
template <class Class>
class MessageMap {
    static_assert(std::is_base_of_v<CCmdTarget, Class> || std::is_base_of_v<CWinApp, Class>,
                  "a message table belongs to a CCmdTarget or CWinApp class");

    static Class* Self(void* target) {
        return static_cast<Class*>(static_cast<detail::TableRoot<Class>*>(target));
    }

    template <auto Handler>
    static constexpr void CheckClass() {
        static_assert(std::is_member_function_pointer_v<decltype(Handler)>, "a handler is a member function");
        using Owner = typename detail::MemberOf<decltype(Handler)>::Class;
        static_assert(std::is_base_of_v<Owner, Class>, "the handler belongs to another class");
    }

    template <auto Handler, class... Args>
    static constexpr bool kTakes = std::is_invocable_v<decltype(Handler), Class*, Args...>;
    template <auto Handler, class... Args>
    static constexpr bool kReturnsVoid =
        std::is_void_v<std::invoke_result_t<decltype(Handler), Class*, Args...>>;

    // Commands and control notifications: () or (UINT id), void or BOOL.
    template <auto Handler>
    static BOOL InvokeCommand(void* target, const MessageCall& call) {
        Class* self = Self(target);
        if constexpr (kTakes<Handler>) {
            std::invoke(Handler, self);
            return TRUE;
        } else if constexpr (kReturnsVoid<Handler, UINT>) {
            std::invoke(Handler, self, call.id);
            return TRUE;
        } else {
            return std::invoke(Handler, self, call.id) ? TRUE : FALSE;
        }
    }
    template <auto Handler>
    static constexpr MessageEntry CommandEntry(MessageEntry::Kind kind, UINT first, UINT last, UINT code) {
        CheckClass<Handler>();
        if constexpr (kTakes<Handler>) {
            static_assert(kReturnsVoid<Handler>, "a command handler without the id returns nothing");
        } else {
            static_assert(kTakes<Handler, UINT>, "a command handler takes () or (UINT id)");
            if constexpr (kTakes<Handler, UINT>)
                static_assert(
                    kReturnsVoid<Handler, UINT> ||
                        std::is_convertible_v<std::invoke_result_t<decltype(Handler), Class*, UINT>, BOOL>,
                    "a command handler returns void or BOOL");
        }
        return MessageEntry{kind, code, first, last, nullptr, &InvokeCommand<Handler>};
    }

    template <auto Handler>
    static BOOL InvokeUpdate(void* target, const MessageCall& call) {
        auto* ui = static_cast<CCmdUI*>(call.extra);
        if (!ui) return FALSE;
        ui->m_bContinueRouting = FALSE;
        std::invoke(Handler, Self(target), ui);
        const BOOL taken = ui->m_bContinueRouting ? FALSE : TRUE;
        ui->m_bContinueRouting = FALSE;
        return taken;
    }

    template <auto Handler>
    static BOOL InvokeNotify(void* target, const MessageCall& call) {
        auto* notify = static_cast<AFX_NOTIFY*>(call.extra);
        if (!notify) return FALSE;
        Class* self = Self(target);
        LRESULT local = 0;
        LRESULT* result = notify->pResult ? notify->pResult : &local;
        if constexpr (kTakes<Handler, NMHDR*, LRESULT*>) {
            std::invoke(Handler, self, notify->pNMHDR, result);
            return TRUE;
        } else if constexpr (kReturnsVoid<Handler, UINT, NMHDR*, LRESULT*>) {
            std::invoke(Handler, self, call.id, notify->pNMHDR, result);
            return TRUE;
        } else {
            return std::invoke(Handler, self, call.id, notify->pNMHDR, result) ? TRUE : FALSE;
        }
    }

    template <auto Handler>
    static BOOL InvokeMessage(void* target, const MessageCall& call) {
        LRESULT r = std::invoke(Handler, Self(target), call.wParam, call.lParam);
        if (call.result) *call.result = r;
        return TRUE;
    }
    template <auto Handler>
    static constexpr void CheckMessageHandler() {
        CheckClass<Handler>();
        static_assert(kTakes<Handler, WPARAM, LPARAM>, "a message handler takes (WPARAM, LPARAM)");
        if constexpr (kTakes<Handler, WPARAM, LPARAM>)
            static_assert(
                std::is_convertible_v<std::invoke_result_t<decltype(Handler), Class*, WPARAM, LPARAM>,
                                      LRESULT>,
                "a message handler returns LRESULT");
    }

public:
    // A menu, accelerator or button command (WM_COMMAND with CN_COMMAND / BN_CLICKED).
    template <auto Handler>
    static constexpr MessageEntry Command(UINT id) {
        return CommandEntry<Handler>(MessageEntry::Kind::Command, id, id, 0);
    }
    template <auto Handler>
    static constexpr MessageEntry CommandRange(UINT first, UINT last) {
        return CommandEntry<Handler>(MessageEntry::Kind::Command, first, last, 0);
    }

    // A control's WM_COMMAND notification code.
    template <auto Handler>
    static constexpr MessageEntry Control(UINT id, UINT code) {
        return CommandEntry<Handler>(MessageEntry::Kind::Control, id, id, code);
    }
    template <auto Handler>
    static constexpr MessageEntry ControlRange(UINT first, UINT last, UINT code) {
        return CommandEntry<Handler>(MessageEntry::Kind::Control, first, last, code);
    }

    // The state of a command (menu item, tool button, dialog-bar control).
    template <auto Handler>
    static constexpr MessageEntry UpdateUI(UINT id) {
        return UpdateUIRange<Handler>(id, id);
    }
    template <auto Handler>
    static constexpr MessageEntry UpdateUIRange(UINT first, UINT last) {
        CheckClass<Handler>();
        static_assert(kTakes<Handler, CCmdUI*>, "an update handler is void f(CCmdUI*)");
        if constexpr (kTakes<Handler, CCmdUI*>)
            static_assert(kReturnsVoid<Handler, CCmdUI*>, "an update handler returns nothing");
        return MessageEntry{MessageEntry::Kind::UpdateUI, 0, first, last, nullptr, &InvokeUpdate<Handler>};
    }

    // A WM_NOTIFY code from the control with that id.
    template <auto Handler>
    static constexpr MessageEntry Notify(UINT id, UINT code) {
        return NotifyRange<Handler>(id, id, code);
    }
    template <auto Handler>
    static constexpr MessageEntry NotifyRange(UINT first, UINT last, UINT code) {
        CheckClass<Handler>();
        if constexpr (kTakes<Handler, NMHDR*, LRESULT*>) {
            static_assert(kReturnsVoid<Handler, NMHDR*, LRESULT*>,
                          "a notification handler without the id returns nothing");
        } else {
            static_assert(kTakes<Handler, UINT, NMHDR*, LRESULT*>,
                          "a notification handler takes (NMHDR*, LRESULT*) or (UINT id, NMHDR*, LRESULT*)");
        }
        return MessageEntry{MessageEntry::Kind::Notify, code, first, last, nullptr, &InvokeNotify<Handler>};
    }

    // A numbered window message.
    template <auto Handler>
    static constexpr MessageEntry Message(UINT message) {
        CheckMessageHandler<Handler>();
        return MessageEntry{MessageEntry::Kind::Message, 0, message, message, nullptr,
                            &InvokeMessage<Handler>};
    }
    // A registered window message: `message` holds its number once registered (0 before, which
    // matches nothing).
    template <auto Handler>
    static constexpr MessageEntry RegisteredMessage(const UINT& message) {
        CheckMessageHandler<Handler>();
        return MessageEntry{
            MessageEntry::Kind::RegisteredMessage, 0, 0, 0, &message, &InvokeMessage<Handler>};
    }
};

}  // namespace platform::ui
