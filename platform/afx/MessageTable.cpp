#include "platform/afx/MessageTable.h"

namespace platform::ui {

bool MessageEntry::MatchesCommand(UINT nID, int nCode) const {
    if (nID < first || nID > last) return false;
    switch (kind) {
        case Kind::Command:
            return nCode == CN_COMMAND;
        case Kind::UpdateUI:
            return nCode == CN_UPDATE_COMMAND_UI;
        // Control codes are small positive numbers; CN_COMMAND (0) is BN_CLICKED as well.
        case Kind::Control:
            return nCode >= 0 && static_cast<UINT>(nCode) == code;
        // WM_NOTIFY arrives as MAKELONG(code, WM_NOTIFY): only the code's low word travels.
        case Kind::Notify:
            return HIWORD(static_cast<UINT>(nCode)) == WM_NOTIFY &&
                   LOWORD(static_cast<UINT>(nCode)) == LOWORD(code);
        case Kind::Message:
        case Kind::RegisteredMessage:
            return false;
    }
    return false;
}

bool MessageEntry::MatchesMessage(UINT message) const {
    if (kind == Kind::Message) return message == first;
    if (kind == Kind::RegisteredMessage) return registered && *registered != 0 && message == *registered;
    return false;
}

const MessageEntry* MessageTable::FindCommand(UINT nID, int nCode) const {
    for (const MessageTable* t = this; t; t = t->m_base) {
        for (const MessageEntry& e : t->m_entries)
            if (e.MatchesCommand(nID, nCode)) return &e;
    }
    return nullptr;
}

const MessageEntry* MessageTable::FindMessage(UINT message) const {
    for (const MessageTable* t = this; t; t = t->m_base) {
        for (const MessageEntry& e : t->m_entries)
            if (e.MatchesMessage(message)) return &e;
    }
    return nullptr;
}

namespace {

BOOL DispatchCommand(void* target, const MessageTable* table, UINT nID, int nCode, void* pExtra,
                     AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (!table) return FALSE;
    const MessageEntry* entry = table->FindCommand(nID, nCode);
    if (!entry) return FALSE;
    if (pHandlerInfo) {
        // Only asked whether someone handles it.
        pHandlerInfo->pTarget = target;
        return TRUE;
    }
    MessageCall call;
    call.id = nID;
    call.extra = pExtra;
    return entry->invoke(target, call);
}

}  // namespace

BOOL DispatchTableCommand(CCmdTarget* target, const MessageTable* table, UINT nID, int nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo) {
    return DispatchCommand(target, table, nID, nCode, pExtra, pHandlerInfo);
}

BOOL DispatchTableCommand(CWinApp* target, const MessageTable* table, UINT nID, int nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo) {
    return DispatchCommand(target, table, nID, nCode, pExtra, pHandlerInfo);
}

BOOL DispatchTableMessage(CCmdTarget* target, const MessageTable* table, UINT message, WPARAM wParam,
                          LPARAM lParam, LRESULT* pResult) {
    if (!table) return FALSE;
    const MessageEntry* entry = table->FindMessage(message);
    if (!entry) return FALSE;
    LRESULT local = 0;
    MessageCall call;
    call.wParam = wParam;
    call.lParam = lParam;
    call.result = pResult ? pResult : &local;
    return entry->invoke(static_cast<void*>(target), call);
}

}  // namespace platform::ui
