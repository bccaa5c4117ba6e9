// A group in memory: ordered insertion by a field, neighbours, reversal, the strategy-table
// fallback of "决策" groups, the size limit and the favourites.
#include "GroupTestUtil.h"

#include "platform/core/Path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace grouptest;

constexpr short kField = 7;  // any plain value field

class GroupMembersTest : public GroupTest {
protected:
    // Five stocks with field values; 600002 and 1000003 tie (codes 600002 and 3).
    void SetUp() override {
        GroupTest::SetUp();
        const struct {
            LONG id;
            const char* name;
            float value;
        } rows[] = {{600000, "浦发银行", 5},
                    {600002, "齐鲁石化", 3},
                    {1000001, "平安银行", 9},
                    {1000003, "PT金田", 3},
                    {1300750, "宁德时代", 7}};
        for (const auto& r : rows) AddStock(r.id, r.name)->m_fValue[kField] = r.value;
        WriteBlock("自定义", "G", BlockBytes("自定义", "G", {1300750, 1000003, 600000, 1000001, 600002}));
    }

    static CGroup* Load(CGroup& group, short field, char dir) {
        group.m_strClassName = "自定义";
        group.m_strGroupName = "G";
        group.m_nSortID = field;
        group.m_cSortDir = dir;
        group.init();
        return &group;
    }
};

TEST_F(GroupMembersTest, InitOrdersByTheSortFieldAndDirection) {
    struct Case {
        short field;
        char dir;
        std::vector<LONG> order;
    };
    const Case cases[] = {
        {kField, 0, {1300750, 1000003, 600000, 1000001, 600002}},   // file order
        {kField, 1, {1000003, 600002, 600000, 1300750, 1000001}},   // equal values: ascending code
        {kField, -1, {1000001, 1300750, 600000, 1000003, 600002}},  // ... whatever the direction
        {-2, 1, {1000001, 1000003, 1300750, 600000, 600002}},       // by code
        {-1, 1, {1000003, 1300750, 1000001, 600000, 600002}},       // by name bytes ("P" first)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << "/" << int(c.dir));
        CGroup group;
        Load(group, c.field, c.dir);
        EXPECT_EQ(StockIds(group.m_arrStock), c.order);
        EXPECT_EQ(IdList(group),
                  (std::vector<LONG>{1300750, 1000003, 600000, 1000001, 600002}));  // file order
    }
}

TEST_F(GroupMembersTest, SetGroupReinsertsAfterASortChangeAndReverseFlipsBothLists) {
    CGroup group;
    Load(group, kField, 0);
    group.m_cSortDir = 1;
    group.SetGroup();
    EXPECT_EQ(StockIds(group.m_arrStock), (std::vector<LONG>{1000003, 600002, 600000, 1300750, 1000001}));
    group.Reverse();
    EXPECT_EQ(StockIds(group.m_arrStock), (std::vector<LONG>{1000001, 1300750, 600000, 600002, 1000003}));
    EXPECT_EQ(IdList(group), StockIds(group.m_arrStock));

    // A system group takes its members back from its id list too.
    CGroup all;
    all.MakeGroup(0);
    all.init();
    const size_t members = all.m_arrID.GetSize();
    all.m_cSortDir = -1;
    all.m_nSortID = kField;
    all.SetGroup();
    EXPECT_EQ(static_cast<size_t>(all.m_arrStock.GetSize()), members);
    EXPECT_EQ(all.m_arrStock.GetAt(0)->GetID(), 1000001);
}

TEST_F(GroupMembersTest, InsetStockPositionsAndCodeKeyTies) {
    CGroup group;
    group.m_nSortID = -2;
    group.m_cSortDir = 1;
    EXPECT_EQ(group.InsetStock(nullptr), -1);
    EXPECT_EQ(group.InsetStock(g_MyGetStock(600002)), 0);
    EXPECT_EQ(group.InsetStock(g_MyGetStock(1000001)), 0);
    EXPECT_EQ(group.InsetStock(g_MyGetStock(1300750)), 1);
    EXPECT_EQ(group.InsetStock(g_MyGetStock(1000003)), 1);

    // Shanghai 000001 and Shenzhen 000001 share their code: the second is refused.
    AddStock(1, "上证指数");
    EXPECT_EQ(group.InsetStock(g_MyGetStock(1)), -1);
    EXPECT_EQ(StockIds(group.m_arrStock), (std::vector<LONG>{1000001, 1000003, 1300750, 600002}));

    // init keeps the id of a refused stock in the id list.
    WriteBlock("自定义", "Tie", BlockBytes("自定义", "Tie", {1000001, 1}));
    CGroup tie;
    tie.m_strClassName = "自定义";
    tie.m_strGroupName = "Tie";
    tie.m_nSortID = -2;
    tie.m_cSortDir = 1;
    tie.init();
    EXPECT_EQ(StockIds(tie.m_arrStock), (std::vector<LONG>{1000001}));
    EXPECT_EQ(IdList(tie), (std::vector<LONG>{1000001, 1}));
}

TEST_F(GroupMembersTest, NeighboursWrapAndRemoveTakesTheFirstEntry) {
    CGroup group;
    Load(group, kField, 0);  // 1300750, 1000003, 600000, 1000001, 600002
    EXPECT_EQ(group.ID2Pos(600000), 2);
    EXPECT_EQ(group.ID2Pos(1), -1);
    EXPECT_EQ(group.GetNext(600002), 1300750);
    EXPECT_EQ(group.GetPrev(1300750), 600002);
    EXPECT_EQ(group.GetNext(1000003), 600000);
    EXPECT_EQ(group.GetPrev(600000), 1000003);
    EXPECT_EQ(group.GetNext(1), -1);
    EXPECT_EQ(group.GetPrev(1), -1);

    CGroup empty;
    EXPECT_EQ(empty.GetNext(600000), 600000);
    EXPECT_EQ(empty.GetPrev(600000), 600000);

    group.m_arrStock.Add(g_MyGetStock(600000));
    group.RemoveStock(g_MyGetStock(600000));
    EXPECT_EQ(StockIds(group.m_arrStock), (std::vector<LONG>{1300750, 1000003, 1000001, 600002, 600000}));
    EXPECT_EQ(group.m_arrID.GetSize(), 5);

    // Writing the group back writes its stock list.
    ASSERT_EQ(group.CreateGroup(), 1);
    EXPECT_EQ(IdsOf(ReadBlock("自定义", "G")),
              (std::vector<DWORD>{1300750, 1000003, 1000001, 600002, 600000}));
}

TEST_F(GroupMembersTest, ASystemGroupIsOrderedAsInsertingItsStocksOneByOne) {
    // Same codes in both markets (ties under the code key), equal values, names and codes.
    AddStock(1, "上证指数")->m_fValue[kField] = 3;
    AddStock(1000002, "万科Ａ")->m_fValue[kField] = 9;
    AddStock(600001, "邯郸钢铁")->m_fValue[kField] = 9;
    const struct {
        short field;
        char dir;
    } cases[] = {{kField, 1}, {kField, -1}, {-2, 1}, {-2, -1}, {-1, 1}, {-1, -1}, {90, -1}, {-200, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << "/" << int(c.dir));
        CGroup all;
        all.MakeGroup(0);
        all.m_nSortID = c.field;
        all.m_cSortDir = c.dir;
        all.init();
        CGroup oneByOne;
        oneByOne.m_nSortID = c.field;
        oneByOne.m_cSortDir = c.dir;
        std::vector<LONG> ids;
        for (INT_PTR i = 0; i < g_MyStocksArray.GetSize(); ++i) {
            CStock* stock = g_MyStocksArray.GetAt(i);
            if (!(stock->m_dwType & all.m_dwType)) continue;
            oneByOne.InsetStock(stock);
            ids.push_back(stock->GetID());
        }
        ASSERT_GT(ids.size(), 5u);
        EXPECT_EQ(StockIds(all.m_arrStock), StockIds(oneByOne.m_arrStock));
        EXPECT_EQ(IdList(all), ids) << "every member's id, refused ties included";
    }
}

TEST_F(GroupMembersTest, AGroupHoldsAtMost32767Stocks) {
    std::string bytes = BlockBytes("自定义", "Big", {});
    const DWORD id = 600000;
    for (int i = 0; i < 40000; ++i) bytes.append(reinterpret_cast<const char*>(&id), 4);
    WriteBlock("自定义", "Big", bytes);
    CGroup group;
    group.m_strClassName = "自定义";
    group.m_strGroupName = "Big";
    group.init();
    EXPECT_EQ(group.m_arrStock.GetSize(), CGroup::kMaxGroupStocks);
    EXPECT_EQ(group.m_arrID.GetSize(), CGroup::kMaxGroupStocks);
    EXPECT_EQ(group.InsetStock(g_MyGetStock(600002)), -1);
    EXPECT_EQ(group.ID2Pos(600000), 0);
}

// A strategy table with the id column and one number column (field 90).
void FillStrategy(CStrategyData& table, const std::vector<std::pair<DWORD, const char*>>& rows) {
    auto* ids = new CDWordArray;
    table.m_arrRows.Add(ids);
    CStrategyFile::AddStratColumn("市盈率", 8, "number", "", table.m_arrColumns, table.m_arrRows);
    auto* column = static_cast<CStringArray*>(table.m_arrRows[1]);
    for (const auto& [id, value] : rows) {
        ids->Add(id);
        column->Add(value);
    }
}

TEST_F(GroupMembersTest, StrategyGroupsFallBackOnTheTableUnlessTheFileIsEmpty) {
    AddStock(1, "上证指数");
    // Row ids: a Shanghai index (read as Shenzhen 000001), a stock, an unknown id, a stock.
    const std::vector<std::pair<DWORD, const char*>> rows = {
        {1, "30"}, {600000, "10"}, {999, "5"}, {1300750, "20"}};

    struct Case {
        const char* what;
        std::string bytes;
        short field;
        char dir;
        std::vector<LONG> order;
    };
    const Case cases[] = {
        {"header only", BlockBytes("决策", "D", {}), -1, 0, {1000001, 600000, 1300750}},
        {"header only, sorted by the column", BlockBytes("决策", "D", {}), 90, 1, {600000, 1300750, 1000001}},
        {"0 bytes: no fallback", "", -1, 0, {}},
        {"members of its own", BlockBytes("决策", "D", {1000003}), -1, 0, {1000003}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBlock("决策", "D", c.bytes);
        CGroup group;
        FillStrategy(group.m_StrategyData, rows);
        group.m_strClassName = "决策";
        group.m_strGroupName = "D";
        group.m_nSortID = c.field;
        group.m_cSortDir = c.dir;
        group.init();
        EXPECT_EQ(StockIds(group.m_arrStock), c.order);
        EXPECT_EQ(IdList(group), c.order);
    }
}

// A damaged file of the person's own group (random bytes, a header without its marker): set aside
// whole under a name the group's note gives, and the group starts empty, so that the stocks added
// from now on are kept. Every later copy of the group carries the note.
TEST_F(GroupMembersTest, ADamagedFileOfTheUsersGroupIsSetAsideAndSaid) {
    std::string random(100, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 11);
    const std::string good = BlockBytes("自选", "自选", {600000, 1000001});
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"random bytes", random}, {"no marker", std::string(4, '\0') + good.substr(4)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Native(BlockPath("自选", "自选")).parent_path());
        WriteBlock("自选", "自选", c.bytes);
        EXPECT_EQ(g_MyReadAllZXG(), 1);
        EXPECT_TRUE(g_MyZXGGroup.m_arrStock.IsEmpty());
        const std::string aside = std::string(BlockPath("自选", "自选").GetString()) + ".bak";
        EXPECT_EQ(testsupport::ReadBytes(Native(aside.c_str())), c.bytes);
        const std::string note = g_MyZXGGroup.m_strProblem.GetString();
        EXPECT_NE(note.find("已损坏"), std::string::npos) << note;
        EXPECT_NE(note.find(platform::ShownPath(aside)), std::string::npos) << note;
        // Another copy of the group, made later, says the same; stocks added now are kept.
        CGroup later;
        later.m_strClassName = "自选";
        later.m_strGroupName = "自选";
        later.init();
        EXPECT_EQ(std::string(later.m_strProblem.GetString()), note);
        // A stock added as the program adds it (the file made first when it is missing).
        ASSERT_TRUE(blocksets::CreateBlockFileIfMissing(BlockPath("自选", "自选")));
        EXPECT_EQ(blocksets::AppendBlockId(BlockPath("自选", "自选"), "自选", "自选", 600000),
                  blocksets::AppendResult::Appended);
        later.init();
        EXPECT_EQ(StockIds(later.m_arrStock), (std::vector<LONG>{600000}));
        EXPECT_TRUE(later.m_strProblem.IsEmpty());
    }
    // A sound file has no note; a group of the base data is read as it is.
    WriteBlock("自选", "自选", good);
    g_MyReadAllZXG();
    EXPECT_TRUE(g_MyZXGGroup.m_strProblem.IsEmpty());
    g_MyZXGGroup.m_arrStock.RemoveAll();
    g_MyZXGGroup.m_arrID.RemoveAll();
}

TEST_F(GroupMembersTest, FavouritesAreReadFromTheirOwnFile) {
    WriteBlock("自选", "自选", BlockBytes("自选", "自选", {600000, 1000001}));
    g_MyZXGGroup.m_dwType = 5;
    EXPECT_EQ(g_MyReadAllZXG(), 1);
    EXPECT_EQ(g_MyZXGGroup.m_dwType, 0u);
    EXPECT_STREQ(g_MyZXGGroup.m_strClassName, "自选");
    EXPECT_STREQ(g_MyZXGGroup.GroupName(), "自选");
    EXPECT_EQ(StockIds(g_MyZXGGroup.m_arrStock), (std::vector<LONG>{600000, 1000001}));
    g_MyZXGGroup.m_arrStock.RemoveAll();
    g_MyZXGGroup.m_arrID.RemoveAll();
}

}  // namespace
