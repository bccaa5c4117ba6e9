#pragma once
// The message centre: a process-wide publish-and-subscribe switch for the few user-interface
// notifications that cross library boundaries. A sender names a message type; every callback
// registered for that type runs, in registration order, with the type as its argument.
//
// Listeners register through a CTransfer member, which carries the listener's identity and
// undoes its registrations when the listener is destroyed:
//
//   class CTopTabBar { ...
//       MsgCenter::CTransfer m_transfer{this};
//       void OnPeriodChanged(MsgCenter::e_MCT type);
//   };
//   m_transfer.RegMemberCallBack(MsgCenter::MCT_PERIOD_CHANGED, &CTopTabBar::OnPeriodChanged);
//
// Senders call MsgCenter::SendMsg (deliver now, on the calling thread, under the centre's
// recursive lock, so a callback may send further messages) or MsgCenter::PostMsg (deliver later
// on the event-centre thread). A callback may unregister entries -- its own or others' -- while
// a delivery is running: an entry removed during a delivery is skipped, never called after its
// removal.

#include <cstdint>
#include <functional>
#include <memory>

namespace MsgCenter {

enum e_MCT : int32_t {
    // The chart period may have changed (the period chart after every change of its period; the
    // main quote page after it switched charts).
    MCT_PERIOD_CHANGED = 1,
    // The main quote page switched between its intraday chart and its period chart.
    MCT_CHART_SWITCHED = 2,
};

using MsgCallBack = std::function<void(e_MCT)>;

class IMessageCenter {
public:
    // False for a null owner. The same owner may register a type several times; each entry is called.
    virtual bool RegCallBack(e_MCT type, void* owner, MsgCallBack callable) = 0;
    // Removes the first entry of this owner for the type, if any.
    virtual void UnRegCallBack(e_MCT type, void* owner) = 0;
    // Calls the type's callbacks now; false when the type was never registered (nor unregistered).
    virtual bool SendMsg(e_MCT type) = 0;
    // Delivers the type later on the event-centre thread; true.
    virtual bool PostMsg(e_MCT type) = 0;

protected:
    ~IMessageCenter() = default;  // the centre lives until process exit; nobody deletes it
};

// The process-wide centre, constructed on first use.
IMessageCenter* GetMsgCenter();
bool SendMsg(e_MCT type);
bool PostMsg(e_MCT type);

// The registrations of one listening object; keep it as a member of that object.
class CTransfer {
public:
    explicit CTransfer(void* owner);
    CTransfer(const CTransfer&) = delete;
    CTransfer& operator=(const CTransfer&) = delete;
    // Unregisters every registration made through this object.
    virtual ~CTransfer();

    // Registers the owner's member function (the owner given to the constructor must be a T).
    template <typename T>
    bool RegMemberCallBack(e_MCT type, void (T::*member)(e_MCT)) {
        T* object = static_cast<T*>(m_pOwner);
        return RegMsgCallBack(type, [object, member](e_MCT message) { (object->*member)(message); });
    }

    // Removes one registration of this owner for the type from the centre.
    void UnRegCallBack(e_MCT type);

private:
    struct Record;

    bool RegMsgCallBack(e_MCT type, MsgCallBack callable);

    void* m_pOwner;
    std::unique_ptr<Record> m_pRecord;
};

}  // namespace MsgCenter
