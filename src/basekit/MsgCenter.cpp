#include "src/basekit/MsgCenter.h"

#include "src/basekit/EventCenter.h"
#include "src/basekit/SimpleThread.h"

#include <map>
#include <utility>
#include <vector>

namespace MsgCenter {

namespace {

class CMessageCenter final : public IMessageCenter {
public:
    CMessageCenter() = default;
    ~CMessageCenter() = default;  // the owner token cancels deliveries still pending

    // IMessageCenter overrides
    bool RegCallBack(e_MCT type, void* owner, MsgCallBack callable) override;
    void UnRegCallBack(e_MCT type, void* owner) override;
    bool SendMsg(e_MCT type) override;
    bool PostMsg(e_MCT type) override;

private:
    struct Entry {
        MsgCallBack callable;
        void* owner;
        bool removed = false;  // unregistered while a delivery of its type was running
    };
    struct TypeList {
        std::vector<Entry> entries;
        int delivering = 0;  // nested deliveries of this type in progress
        bool hasRemoved = false;
    };

    void Deliver(const std::shared_ptr<void>& argument) {
        SendMsg(*static_cast<const e_MCT*>(argument.get()));
    }

    std::map<e_MCT, TypeList> m_callbacks;
    CMutable m_lock;
    CLifeCycle m_lifeCycle;
};

bool CMessageCenter::RegCallBack(e_MCT type, void* owner, MsgCallBack callable) {
    if (!owner) return false;
    CMutexlock guard(m_lock);
    m_callbacks[type].entries.push_back(Entry{std::move(callable), owner});
    return true;
}

void CMessageCenter::UnRegCallBack(e_MCT type, void* owner) {
    if (!owner) return;
    CMutexlock guard(m_lock);
    TypeList& list = m_callbacks[type];
    for (auto it = list.entries.begin(); it != list.entries.end(); ++it) {
        if (it->removed || it->owner != owner) continue;
        if (list.delivering) {
            // A delivery walks this list by position: mark the entry and compact afterwards.
            it->removed = true;
            it->callable = nullptr;
            list.hasRemoved = true;
        } else {
            list.entries.erase(it);
        }
        return;
    }
}

bool CMessageCenter::SendMsg(e_MCT type) {
    CMutexlock guard(m_lock);
    auto found = m_callbacks.find(type);
    if (found == m_callbacks.end()) return false;
    TypeList& list = found->second;  // map nodes stay put while other types are added
    ++list.delivering;
    // Entries registered by the callbacks themselves wait for the next message.
    const size_t count = list.entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (list.entries[i].removed) continue;
        // A copy: the callback may register entries, which can move the list's storage.
        MsgCallBack callable = list.entries[i].callable;
        if (callable) callable(type);
    }
    if (--list.delivering == 0 && list.hasRemoved) {
        std::erase_if(list.entries, [](const Entry& entry) { return entry.removed; });
        list.hasRemoved = false;
    }
    return true;
}

bool CMessageCenter::PostMsg(e_MCT type) {
    auto argument = std::make_shared<e_MCT>(type);
    auto* event = new CEventBackParam([this](std::shared_ptr<void> arg) { Deliver(arg); }, argument, 1);
    // The lock also guards the owner token, so a post from another thread is safe too.
    CMutexlock guard(m_lock);
    GetEventCenter().PostEvent(event, &m_lifeCycle);
    return true;
}

CMessageCenter& Centre() {
    static CMessageCenter centre;
    return centre;
}

}  // namespace

IMessageCenter* GetMsgCenter() {
    return &Centre();
}

bool SendMsg(e_MCT type) {
    return GetMsgCenter()->SendMsg(type);
}
bool PostMsg(e_MCT type) {
    return GetMsgCenter()->PostMsg(type);
}

// ---------------------------------------------------------------------------------------------
// CTransfer

struct CTransfer::Record {
    std::vector<std::pair<e_MCT, MsgCallBack>> entries;  // one per successful registration
    void* owner = nullptr;
};

CTransfer::CTransfer(void* owner) : m_pOwner(owner), m_pRecord(std::make_unique<Record>()) {
    m_pRecord->owner = owner;
}

CTransfer::~CTransfer() {
    for (const auto& entry : m_pRecord->entries) GetMsgCenter()->UnRegCallBack(entry.first, m_pOwner);
}

bool CTransfer::RegMsgCallBack(e_MCT type, MsgCallBack callable) {
    const bool ok = GetMsgCenter()->RegCallBack(type, m_pOwner, callable);
    if (ok) m_pRecord->entries.emplace_back(type, std::move(callable));
    return ok;
}

void CTransfer::UnRegCallBack(e_MCT type) {
    GetMsgCenter()->UnRegCallBack(type, m_pOwner);
}

}  // namespace MsgCenter
