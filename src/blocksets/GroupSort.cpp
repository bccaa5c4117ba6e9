// The sort of a group by an indicator value, run on the worker thread of a progress dialog.
#include "src/blocksets/Group.h"

#include "src/blocksets/SortProgress.h"

#include "src/stockdb/Stock.h"

#include "platform/core/Sync.h"

#include <vector>

UINT CGroup::SortProc(LPVOID dialog) {
    auto* progress = static_cast<CSortProgress*>(dialog);
    if (!progress) return 0;
    if (CGroup* group = progress->GetSortGroup()) return group->Sort(dialog);
    // Without a group there is nothing to sort, but the dialog still waits for its worker.
    progress->SortFinished();
    return 0;
}

UINT CGroup::Sort(LPVOID dialog) {
    auto* progress = static_cast<CSortProgress*>(dialog);
    if (!progress) return 0;
    CGroup* group = progress->GetSortGroup();
    if (!group) {
        progress->SortFinished();
        return 0;
    }

    std::vector<CStock*> stocks;
    for (INT_PTR i = 0; i < group->m_arrStock.GetSize(); ++i) stocks.push_back(group->m_arrStock.GetAt(i));
    const int n = static_cast<int>(stocks.size());
    const CString name = group->m_strIndName;
    progress->SetProgressRange(n);

    // Sorted by value as the values arrive: a stock goes behind every stock of a lower or equal
    // value, so equal values keep their order. Each value is computed once.
    std::vector<CStock*> sorted;
    std::vector<double> values;
    sorted.reserve(stocks.size());
    values.reserve(stocks.size());
    const HANDLE cancel = progress->GetCancelEvent();
    bool cancelled = false;
    // One private copy of the indicator serves every stock of the group.
    CIndValueBatch batch(name, 0);
    for (int i = 0; i < n; ++i) {
        // The cancel is looked at before each stock without pausing the worker.
        if (cancel && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0) {
            cancelled = true;
            break;
        }
        CStock* stock = stocks[static_cast<size_t>(i)];
        if (stock) {
            const double value = batch.Calc(stock);
            size_t lo = 0;
            size_t hi = values.size();
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                if (values[mid] <= value)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(lo), stock);
            values.insert(values.begin() + static_cast<std::ptrdiff_t>(lo), value);

            CString status;
            status.Format("正在处理 %s %s", stock->GetCode().GetString(), stock->GetName().GetString());
            progress->SetProgressText("计算指标值", status);
        }
        progress->SetProgressPos(i);
    }

    // A cancelled sort leaves the group as it was; a finished one replaces both lists.
    if (!cancelled) {
        group->m_arrStock.RemoveAll();
        group->m_arrID.RemoveAll();
        auto add = [group](CStock* stock) {
            group->m_arrStock.Add(stock);
            group->m_arrID.Add(static_cast<DWORD>(stock->GetID()));
        };
        if (group->m_cSortDir >= 1) {
            for (CStock* stock : sorted) add(stock);
        } else {
            for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) add(*it);
        }
    }
    progress->SortFinished();
    return 0;
}
