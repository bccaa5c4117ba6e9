#include "src/holderstats/SMAnalysisMng.h"

#include <string>

CSMAnalysisMng::CSMAnalysisMng() : CPlaceholderPage("股东分析", "CSMAnalysisMng", "holderstats") {}

void CSMAnalysisMng::set_show_in_flag(int flag) {
    m_nShowIn = flag;
    Record("set_show_in_flag " + std::to_string(flag));
}
