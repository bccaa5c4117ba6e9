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
