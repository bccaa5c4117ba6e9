#include "platform/afx/MessageTable.h"

#include <atomic>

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

namespace {

// One thread's remembered table answers: a small direct-mapped cache keyed by the table, the
// kind of question and its arguments. An answer of "none" is remembered too.
struct RememberedAnswer {
    uint64_t serial = 0;  // 0: empty (tables count from 1)
    uint64_t question = 0;
    const MessageEntry* entry = nullptr;
};
constexpr size_t kRemembered = 128;
thread_local RememberedAnswer t_answers[kRemembered];
std::atomic<uint64_t> g_nextSerial{1};

uint64_t CommandQuestion(UINT nID, int nCode) {
    return (uint64_t{nID} << 32) | static_cast<uint32_t>(nCode);
}
// Window messages are 32-bit numbers; the top bit set keeps them apart from commands, whose
// ids stay below it.
uint64_t MessageQuestion(UINT message) {
    return (uint64_t{1} << 63) | message;
}

RememberedAnswer& SlotOf(uint64_t serial, uint64_t question) {
    uint64_t h = (serial * 0x9E3779B97F4A7C15ull) ^ (question * 0xC2B2AE3D27D4EB4Full);
    return t_answers[(h >> 57) % kRemembered];
}

}  // namespace

uint64_t MessageTable::NewSerial() {
    return g_nextSerial.fetch_add(1, std::memory_order_relaxed);
}

const MessageEntry* MessageTable::SearchCommand(UINT nID, int nCode) const {
    for (const MessageTable* t = this; t; t = t->m_base) {
        for (const MessageEntry& e : t->m_entries)
            if (e.MatchesCommand(nID, nCode)) return &e;
    }
    return nullptr;
}

const MessageEntry* MessageTable::SearchMessage(UINT message, bool* registeredSeen) const {
    for (const MessageTable* t = this; t; t = t->m_base) {
        for (const MessageEntry& e : t->m_entries) {
            if (e.kind == MessageEntry::Kind::RegisteredMessage) *registeredSeen = true;
            if (e.MatchesMessage(message)) return &e;
        }
    }
    return nullptr;
}

const MessageEntry* MessageTable::FindCommand(UINT nID, int nCode) const {
    // Commands whose id has the top bit set would meet the window messages' questions.
    if (nID & 0x80000000u) return SearchCommand(nID, nCode);
    const uint64_t question = CommandQuestion(nID, nCode);
    RememberedAnswer& slot = SlotOf(m_serial, question);
    if (slot.serial == m_serial && slot.question == question) return slot.entry;
    const MessageEntry* entry = SearchCommand(nID, nCode);
    slot = RememberedAnswer{m_serial, question, entry};
    return entry;
}

const MessageEntry* MessageTable::FindMessage(UINT message) const {
    const uint64_t question = MessageQuestion(message);
    RememberedAnswer& slot = SlotOf(m_serial, question);
    if (slot.serial == m_serial && slot.question == question) return slot.entry;
    bool registeredSeen = false;
    const MessageEntry* entry = SearchMessage(message, &registeredSeen);
    // A registered message's number may be set after this answer, and would change it.
    if (!registeredSeen) slot = RememberedAnswer{m_serial, question, entry};
    return entry;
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
