#include "outside/rankboard/SortGridView.h"

#include <string>

CSortGridView::CSortGridView() : CPlaceholderPage("综合排名", "CSortGridView", "rankboard") {}

short CSortGridView::MakeGroupByInputStr(CString text) {
    Record(std::string("MakeGroupByInputStr ") + text.GetString());
    return 0;
}
