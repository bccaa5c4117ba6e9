// Skin files as the skin builder reads them from the skin folder: the window settings, the
// controls with their attributes, content included from other skin files of the folder; the
// built tree is then laid out. And the attribute values on their own: colours, rectangles,
// sizes, numbers, attribute lists, image descriptions and skin-relative paths.
//
// Input: byte 0 bit 0 chooses the attribute values (set: the rest is one value) or skin files
// (the rest: pieces, SplitPieces, written as a.xml, b.xml, c.xml; a.xml is built).

#include "tests/fuzz/FuzzSupport.h"

#include "duilib/UIlib.h"
#include "duilib/UIParse.h"
#include "platform/display/Headless.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kFiles[] = {"a.xml", "b.xml", "c.xml"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::display::InstallHeadless();
    DuiLib::CPaintManagerUI::SetResourcePath((fuzz::ProgramFolder() + "skin/").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view rest = fuzz::Bytes(data + 1, size - 1);
    if (data[0] & 1) {
        (void)DuiLib::ParseColor(rest);
        (void)DuiLib::ParseRect(rest);
        (void)DuiLib::ParseSize(rest);
        (void)DuiLib::ParseBool(rest);
        (void)DuiLib::ParseInt(rest);
        for (const auto& [name, value] : DuiLib::ParseAttributeList(rest)) {
            fuzz::Require(name.size() + value.size() <= rest.size(), "an attribute comes from the list");
        }
        const DuiLib::TImageDesc image = DuiLib::ParseImageDesc(rest);
        fuzz::Require(image.file.size() <= rest.size(), "an image's file comes from the text");
        if (DuiLib::IsSafeSkinPath(rest)) {
            size_t from = 0;
            while (from <= rest.size()) {
                const size_t end = std::min(rest.find_first_of("/\\", from), rest.size());
                fuzz::Require(rest.substr(from, end - from) != "..", "a safe path does not climb");
                from = end + 1;
            }
        }
        return 0;
    }
    const auto pieces = fuzz::SplitPieces(rest, std::size(kFiles));
    for (size_t i = 0; i < std::size(kFiles); ++i) {
        const std::string path = fuzz::ProgramFolder() + "skin/" + kFiles[i];
        fuzz::WriteNativeFile(path, i < pieces.size() ? std::string_view(pieces[i].data(), pieces[i].size())
                                                      : std::string_view());
    }
    DuiLib::CPaintManagerUI manager;
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(kFiles[0], nullptr, nullptr, &manager);
    if (!root) return 0;
    manager.AttachDialog(root);
    root->SetPos(RECT{0, 0, 800, 600}, false);
    return 0;
}

std::vector<std::string> fuzz::SeedInputs() {
    auto skins = [](const std::vector<std::string>& files) {
        return std::string(1, '\0') + fuzz::JoinPieces(files);
    };
    auto value = [](const std::string& text) { return std::string(1, '\x01') + text; };
    return {
        skins(
            {R"(<Window size="400,300"><Font id="0" name="宋体" size="12" default="true"/>)"
             R"(<Default name="Button" value="textcolor=&quot;#FFFFFFFF&quot;"/>)"
             R"(<VerticalLayout bkcolor="#FF000000" padding="2,2,2,2"><Button name="b" text="确定" width="60" height="24"/>)"
             R"(<HorizontalLayout height="30" childpadding="4"><Label text="行情" float="true" pos="0,0,50,20"/>)"
             R"(<Option name="o" group="g" selected="true"/></HorizontalLayout><Include source="b.xml"/></VerticalLayout></Window>)",
             R"(<Window><List name="list" header="hidden"><ListHeader><ListHeaderItem text="名称" width="80"/></ListHeader>)"
             R"(<ListTextElement text="浦发"/></List></Window>)"}),
        skins({R"(<Window><TreeView><TreeNode itemtext="A"><TreeNode itemtext="A1"/></TreeNode></TreeView>)"
               R"(<Container bkimage="file='bk.png' source='0,0,10,10' corner='2,2,2,2'"/></Window>)"}),
        skins({R"(<Window><HorizontalLayout><Include source="b.xml" count="2"/><Include source="../x.xml"/>)"
               R"(</HorizontalLayout></Window>)",
               R"(<Window><Label text="inner"/></Window>)"}),
        skins(
            {R"(<Window><VerticalLayout width="-5" height="99999" minwidth="10" maxwidth="5" inset="9,9,9,9"/></Window>)"}),
        value("#FF102030"),
        value("0x00FF00"),
        value("1, 2,3 ,4"),
        value(R"(name="a" text='b' bad=c)"),
        value("file='x.png' dest='0,0,10,10' source='1,1,5,5' corner='1,1,1,1' hole='true'"),
        value("parts/../../x.xml"),
    };
}
