// The company-information files of a stock as the category buttons read them: the index
// (".f10", a head and 256-byte records) and the texts (".txt") the records point into. A
// loaded store gives only whole records, terminated titles, and texts cut to the text file;
// the bar hands out every category's text or its "no data" notice.
//
// Input: two pieces (SplitPieces): the index file, then the text file.

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/infodoc/F10Buttons.h"
#include "tools/quotesim/F10Texts.h"
#include "tools/quotesim/Market.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto pieces = fuzz::SplitPieces(fuzz::Bytes(data, size), 2);
    if (pieces.size() < 2) return 0;
    const CString index = CString(g_MyExePath) + "f10.f10";
    const CString texts = CString(g_MyExePath) + "f10.txt";
    fuzz::WriteNativeFile(fuzz::Native(index), std::string_view(pieces[0].data(), pieces[0].size()));
    fuzz::WriteNativeFile(fuzz::Native(texts), std::string_view(pieces[1].data(), pieces[1].size()));

    CmyF10BtnBar bar(true);
    bar.LoadF10Files(index, texts);
    CmyF10Btns& store = *bar.GetStore();
    const int count = store.GetCount();
    fuzz::Require(count == 0 || (count > 0 && 16 + static_cast<size_t>(count) * sizeof(tagINDEX_RECORD) <=
                                                  pieces[0].size()),
                  "only whole records of the index");
    for (int i = 0; i < count; ++i) {
        fuzz::Require(std::strlen(store.Title(i)) < sizeof(tagINDEX_RECORD::szTitle),
                      "a title is terminated");
        fuzz::Require(std::strlen(store.Text(i)) <= pieces[1].size(), "a text lies inside the text file");
    }
    for (int button = -1; button <= CmyF10BtnBar::kButtons; ++button) (void)bar.GetBtnText(button);
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    const quotesim::Market market;
    const auto [index, texts] =
        quotesim::BuildF10Files(quotesim::F10Categories(market, *market.Find(600000)));
    std::string shortIndex = index.substr(0, 16 + 256 * 2 + 100);
    std::string farText = index;
    if (farText.size() >= 16 + 256)
        farText.replace(16 + 155, 4, "\xff\xff\xff\x7f", 4);  // offset past the texts
    return {
        fuzz::JoinPieces({index, texts}),
        fuzz::JoinPieces({shortIndex, texts}),
        fuzz::JoinPieces({index, texts.substr(0, texts.size() / 2)}),
        fuzz::JoinPieces({farText, texts}),
        fuzz::JoinPieces({index.substr(0, 12), ""}),
    };
}
