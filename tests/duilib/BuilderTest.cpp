// The skin builder beyond single files: content included from another skin file (never from
// outside the skin folder), numbered and default fonts, trees from the skin, and the text form.

#include "DuiTestSupport.h"

using namespace DuiLib;

namespace {

class BuilderTest : public duitest::DuiTest {};

}  // namespace

TEST_F(BuilderTest, IncludedContentComesFromTheSkinFolderOnly) {
    WriteSkin("parts/row.xml", u8R"(<Window><Button name="inner" text="内"/></Window>)");
    WriteSkin("Outer.xml",
              u8R"(<Window>
      <HorizontalLayout name="root">
        <Include source="parts/row.xml"/>
        <Include source="../Outer.xml"/>
        <Label name="after"/>
      </HorizontalLayout></Window>)");
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create("Outer.xml", nullptr, nullptr, &pm);
    ASSERT_NE(root, nullptr);
    pm.AttachDialog(root);
    auto* box = static_cast<IContainerUI*>(root->GetInterface("IContainer"));
    ASSERT_EQ(box->GetCount(), 2);  // the included button and the label; the escape added nothing
    EXPECT_EQ(box->GetItemAt(0), pm.FindControl("inner"));
    EXPECT_STREQ(pm.FindControl("inner")->GetText().GetString(), "内");
    EXPECT_EQ(box->GetItemAt(1), pm.FindControl("after"));
}

TEST_F(BuilderTest, NumberedFontsAndTheDefault) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    ASSERT_NE(builder.CreateFromText(R"(<Window>
        <Font id="0" name="Arial" size="12"/>
        <Font id="1" name="Arial" size="20" bold="true" default="true"/>
        <Control/></Window>)",
                                     nullptr, &pm),
              nullptr);
    EXPECT_EQ(pm.GetFontInfo(0)->iSize, 12);
    EXPECT_TRUE(pm.GetFontInfo(1)->bBold);
    EXPECT_EQ(pm.GetFontInfo(-1)->iSize, 20);  // the default
    EXPECT_EQ(pm.GetFontInfo(7)->iSize, 20);   // an unknown number gives the default
    EXPECT_NE(pm.GetFont(0), pm.GetFont(1));
    // A bigger font measures wider.
    const SIZE small = CRenderEngine::GetTextSize(pm.GetPaintDC(), &pm, "ABCDEF", 0, 0);
    const SIZE big = CRenderEngine::GetTextSize(pm.GetPaintDC(), &pm, "ABCDEF", 1, 0);
    EXPECT_GT(big.cx, small.cx);
}

TEST_F(BuilderTest, TreesFromTheSkinKeepTheirNesting) {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.CreateFromText(R"(<Window>
        <TreeView name="tree">
          <TreeNode name="a" itemtext="A"><TreeNode name="a1" itemtext="A1"/><TreeNode name="a2" itemtext="A2"/></TreeNode>
          <TreeNode name="b" itemtext="B" expand="false"><TreeNode name="b1" itemtext="B1"/></TreeNode>
        </TreeView></Window>)",
                                              nullptr, &pm);
    ASSERT_NE(root, nullptr);
    pm.AttachDialog(root);
    auto* tree = static_cast<CTreeViewUI*>(root->GetInterface("TreeView"));
    ASSERT_EQ(tree->GetCount(), 5);
    const char* order[] = {"a", "a1", "a2", "b", "b1"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(tree->GetItemAt(i)->GetName().GetString(), order[i]) << i;
    auto* b1 = static_cast<CTreeNodeUI*>(pm.FindControl("b1")->GetInterface("TreeNode"));
    EXPECT_EQ(b1->GetParentNode(), pm.FindControl("b"));
    EXPECT_FALSE(b1->IsVisible());
    EXPECT_TRUE(pm.FindControl("a2")->IsVisible());
    EXPECT_EQ(b1->GetTreeLevel(), 1);
}

namespace {

// A control that counts the live ones, so that a control built and never owned shows.
int g_liveCounted = 0;

class CountedUI : public CControlUI {
public:
    CountedUI() { ++g_liveCounted; }
    ~CountedUI() override { --g_liveCounted; }
};

class CountingCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCTSTR cls) override {
        return std::string_view(cls) == "Counted" ? new CountedUI : nullptr;
    }
};

}  // namespace

TEST_F(BuilderTest, IncludesOfFilesBeingBuiltAreSkipped) {
    // A file that includes itself, and two that include each other, inside containers and at
    // the top level: each builds once instead of recursing until the stack is gone.
    WriteSkin("self.xml", u8R"(<Window><Include source="self.xml"/></Window>)");
    WriteSkin(
        "boxed.xml",
        u8R"(<Window><HorizontalLayout name="box"><Label name="mine"/><Include source="boxed.xml"/></HorizontalLayout></Window>)");
    WriteSkin("a.xml",
              u8R"(<Window><VerticalLayout name="a"><Include source="b.xml"/></VerticalLayout></Window>)");
    WriteSkin("b.xml",
              u8R"(<Window><VerticalLayout name="b"><Include source="A.XML"/></VerticalLayout></Window>)");
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create("self.xml"), nullptr);

    CPaintManagerUI pm;
    CControlUI* boxed = CDialogBuilder().Create("boxed.xml", nullptr, nullptr, &pm);
    ASSERT_NE(boxed, nullptr);
    pm.AttachDialog(boxed);
    EXPECT_EQ(static_cast<IContainerUI*>(boxed->GetInterface("IContainer"))->GetCount(), 1);

    CPaintManagerUI pm2;
    CControlUI* a = CDialogBuilder().Create("a.xml", nullptr, nullptr, &pm2);
    ASSERT_NE(a, nullptr);
    pm2.AttachDialog(a);
    auto* inner = static_cast<IContainerUI*>(a->GetInterface("IContainer"));
    ASSERT_EQ(inner->GetCount(), 1);  // b, whose include of a (in another case) is skipped
    EXPECT_EQ(inner->GetItemAt(0), pm2.FindControl("b"));
    EXPECT_EQ(static_cast<IContainerUI*>(inner->GetItemAt(0)->GetInterface("IContainer"))->GetCount(), 0);
}

TEST_F(BuilderTest, IncludesNestOnlySoDeep) {
    // d0 includes d1 ... d11 includes d12; each adds a label of its number.
    for (int i = 0; i <= 12; ++i)
        WriteSkin("d" + std::to_string(i) + ".xml",
                  "<Window><VerticalLayout><Label name=\"l" + std::to_string(i) + "\"/><Include source=\"d" +
                      std::to_string(i + 1) + ".xml\"/></VerticalLayout></Window>");
    CPaintManagerUI pm;
    CControlUI* root = CDialogBuilder().Create("d0.xml", nullptr, nullptr, &pm);
    ASSERT_NE(root, nullptr);
    pm.AttachDialog(root);
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(pm.FindControl(("l" + std::to_string(i)).c_str()) != nullptr,
                  i <= CDialogBuilder::kMaxIncludeDepth)
            << i;
}

TEST_F(BuilderTest, IncludeCountsAndWholeBuildsAreBounded) {
    CountingCallback callback;
    g_liveCounted = 0;
    WriteSkin("one.xml", u8R"(<Window><Counted/></Window>)");
    WriteSkin(
        "huge.xml",
        u8R"(<Window><HorizontalLayout><Include source="one.xml" count="2147483647"/></HorizontalLayout></Window>)");
    CControlUI* huge = CDialogBuilder().Create("huge.xml", nullptr, &callback);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(static_cast<IContainerUI*>(huge->GetInterface("IContainer"))->GetCount(),
              CDialogBuilder::kMaxIncludeCount);
    delete huge;
    EXPECT_EQ(g_liveCounted, 0);

    // Includes of includes multiply: the whole build stops at its bound.
    WriteSkin(
        "fifty.xml", "<Window><HorizontalLayout>" + [] {
            std::string many;
            for (int i = 0; i < 50; ++i) many += "<Counted/>";
            return many;
        }() + "</HorizontalLayout></Window>");
    WriteSkin(
        "x2.xml",
        u8R"(<Window><HorizontalLayout><Include source="fifty.xml" count="100"/></HorizontalLayout></Window>)");
    WriteSkin(
        "x3.xml",
        u8R"(<Window><HorizontalLayout><Include source="x2.xml" count="100"/></HorizontalLayout></Window>)");
    CControlUI* x3 = CDialogBuilder().Create("x3.xml", nullptr, &callback);
    ASSERT_NE(x3, nullptr);
    EXPECT_GT(g_liveCounted, 0);
    EXPECT_LE(g_liveCounted, CDialogBuilder::kMaxBuiltControls);
    delete x3;
    EXPECT_EQ(g_liveCounted, 0);
}

TEST_F(BuilderTest, ATopLevelBuildKeepsOneRootAndBuildsNothingElse) {
    CountingCallback callback;
    WriteSkin("c.xml", u8R"(<Window><Counted name="included"/></Window>)");
    struct Case {
        const char* name;
        const char* skin;
        const char* root;
    };
    const Case cases[] = {
        {"an include counted twice", R"(<Window><Include source="c.xml" count="2"/></Window>)", "included"},
        {"a root after an include", R"(<Window><Include source="c.xml"/><Counted name="after"/></Window>)",
         "included"},
        {"two roots", R"(<Window><Counted name="first"/><Counted name="second"/></Window>)", "first"},
        {"an include after a root", R"(<Window><Counted name="first"/><Include source="c.xml"/></Window>)",
         "first"},
    };
    for (const Case& c : cases) {
        g_liveCounted = 0;
        for (CPaintManagerUI* manager : {static_cast<CPaintManagerUI*>(nullptr), new CPaintManagerUI}) {
            CControlUI* root = CDialogBuilder().CreateFromText(c.skin, &callback, manager);
            ASSERT_NE(root, nullptr) << c.name;
            EXPECT_EQ(root->GetName(), CDuiString(c.root)) << c.name;
            EXPECT_EQ(g_liveCounted, 1) << c.name;
            delete root;
            EXPECT_EQ(g_liveCounted, 0) << c.name;
            delete manager;
        }
    }
}
