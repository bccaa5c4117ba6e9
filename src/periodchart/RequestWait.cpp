#include "src/periodchart/RequestWait.h"

#include "platform/core/Process.h"
#include "platform/core/Time.h"

namespace periodchart {

void RequestWait::Sent(int& flag) {
    flag = 1;
    m_dwSince = ::GetTickCount();
}

void RequestWait::Answered(int flag) {
    if (flag) m_dwSince = ::GetTickCount();
}

bool RequestWait::GiveUpWhenOverdue(int& flag, const char* trace) {
    if (!flag || ::GetTickCount() - m_dwSince < s_dwTimeout) return false;
    ::OutputDebugStringA(trace);
    flag = 0;
    return true;
}

}  // namespace periodchart
