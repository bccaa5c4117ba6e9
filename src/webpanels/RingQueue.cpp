#include "src/webpanels/RingQueue.h"

void CRingQueue::Push(const t_NewsListData& item) {
    m_nHead = m_nHead == 0 ? kCapacity - 1 : m_nHead - 1;
    m_items[static_cast<size_t>(m_nHead)] = item;
    if (m_nCount < kCapacity) ++m_nCount;
}

const t_NewsListData* CRingQueue::GetAt(int position) const {
    if (position < 0 || position >= m_nCount) return nullptr;
    return &m_items[static_cast<size_t>((m_nHead + position) % kCapacity)];
}

bool CRingQueue::HasId(int32_t id) const {
    for (int i = 0; i < m_nCount; ++i)
        if (GetAt(i)->nId == id) return true;
    return false;
}
