#pragma once
// What a page implements when it takes some commands before the child view's command table:
// the main quote page (the commands of its focused chart) and the custom-layout page. The child
// view asks is_can_deal_common_id while such a page is current and, when it says yes, routes the
// command through the page's own OnCmdMsg. A page answers from the message tables that run those
// commands (MessageTable::HandlesCommand), so the answer and the dispatch cannot disagree.

#include "platform/core/WinDef.h"

class CCommandPage {
public:
    virtual bool is_can_deal_common_id(UINT nID) = 0;

protected:
    ~CCommandPage() = default;
};
