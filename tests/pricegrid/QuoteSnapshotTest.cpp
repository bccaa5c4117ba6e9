// The snapshot request's bytes for each group kind and sort case, and the reply reader's
// bounds: rows cut to 100, rows that must lie inside the body.
#include "src/pricegrid/QuoteSnapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace pricegrid;

// Big-endian byte builder for expected bodies.
struct Bytes {
    std::string s;
    Bytes& i16(int v) {
        s.push_back(static_cast<char>((v >> 8) & 0xFF));
        s.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& i32(long v) {
        for (int k = 3; k >= 0; --k) s.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
        return *this;
    }
    Bytes& i8(int v) {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& name(const char* text) {
        const GroupName n = MakeGroupName(text);
        s.append(n.data(), n.size());
        return *this;
    }
};

std::vector<LONG> Members(int n) {
    std::vector<LONG> ids;
    for (int i = 0; i < n; ++i) ids.push_back(600000 + i);
    return ids;
}

TEST(QuoteSnapshotRequestTest, BytesPerGroupKindAndSort) {
    const std::vector<short> columns = {-2, -1, 63, 2, 95, 0, 250, 120};  // sendable: 63, 2, 120
    auto tail = [](Bytes b, int sort, int dir, int rows, int first) {
        return b.i16(sort).i8(dir).i16(rows).i16(first).i16(3).i16(63).i16(2).i16(120).s;
    };
    auto listOf = [](int from, int n) {
        Bytes b;
        b.i16(256).name("自选").i16(n);
        for (int i = from; i < from + n; ++i) b.i32(600000 + i);
        return b;
    };
    struct Case {
        const char* what;
        const char* className;
        int members;
        short sort;
        signed char dir;
        bool twoColumn;
        short first;
        std::string expected;
    };
    const Case cases[] = {
        {"favourites by 涨幅%: the whole list", "自选", 30, 63, -1, false, 0,
         tail(listOf(0, 30), 63, -1, 50, 0)},
        {"favourites: the list is capped at 2020 ids", "自选", 2500, 63, 1, false, 50,
         tail(listOf(0, 2020), 63, 1, 50, 50)},
        {"by a finance field: the page's ids, -100, direction 0", "自选", 120, 95, -1, false, 100,
         tail(listOf(100, 20), -100, 0, 50, 100)},
        {"by 代码: the page's ids, first row 0", "系统板块类", 120, -2, 1, false, 50,
         tail(listOf(50, 50), -100, 0, 50, 0)},
        {"by 现价: kind 1 with the group id", "系统板块类", 120, 2, -1, false, 50,
         tail(Bytes().i16(1).i32(0x2002), 2, -1, 50, 50)},
        {"two columns double the rows", "系统板块类", 120, 2, 1, true, 0,
         tail(Bytes().i16(1).i32(0x2002), 2, 1, 100, 0)},
        {"another class: kind 16 with the header name", "行业", 120, 2, 1, false, 0,
         tail(Bytes().i16(16).name("自选"), 2, 1, 50, 0)},
        {"the formula sort: four zero bytes", "自选", 30, -100, 1, false, 0,
         tail(Bytes().i32(0), -100, 0, 50, 0)},
        {"a strategy column: the whole list", "决策", 10, -201, 1, false, 0,
         tail(listOf(0, 10), -100, 0, 50, 0)},
    };
    for (const Case& c : cases) {
        SnapshotRequestInputs in;
        in.className = c.className;
        in.groupId = 0x2002;
        in.headerName = MakeGroupName("自选");
        in.members = Members(c.members);
        in.sortField = c.sort;
        in.direction = c.dir;
        in.twoColumn = c.twoColumn;
        in.firstRow = c.first;
        in.columnIds = columns;
        const QuoteSnapshotRequest q = BuildSnapshotRequest(in);
        EXPECT_EQ(q.Bytes(), c.expected) << c.what;
        QuoteSnapshotRequest back;
        ASSERT_TRUE(QuoteSnapshotRequest::Read(c.expected.data(), c.expected.size(), back)) << c.what;
        EXPECT_EQ(back.Bytes(), c.expected) << c.what;
        EXPECT_EQ(q.Write(nullptr, 0), -1);
        std::string small(c.expected.size() - 1, '\0');
        EXPECT_EQ(q.Write(small.data(), small.size()), -1)
            << c.what << ": a body that does not fit is not written";
    }
}

TEST(QuoteSnapshotRequestTest, CutBodiesAreRefused) {
    SnapshotRequestInputs in;
    in.className = "自选";
    in.headerName = MakeGroupName("自选");
    in.members = Members(5);
    in.sortField = 2;
    in.columnIds = {2, 3};
    const std::string body = BuildSnapshotRequest(in).Bytes();
    QuoteSnapshotRequest out;
    for (size_t n = 0; n < body.size(); ++n)
        EXPECT_FALSE(QuoteSnapshotRequest::Read(body.data(), n, out)) << n << " bytes";
    Bytes many;
    many.i16(256).name("自选").i16(2021);
    for (int i = 0; i < 2021; ++i) many.i32(i + 1);
    many.i16(2).i8(1).i16(50).i16(0).i16(0);
    EXPECT_FALSE(QuoteSnapshotRequest::Read(many.s.data(), many.s.size(), out)) << "over 2020 ids";
}

QuoteSnapshotReply Reply(int rows, int columns) {
    QuoteSnapshotReply r;
    r.kind = 1;
    r.groupId = 2;
    r.columnCount = static_cast<short>(columns);
    r.total = 500;
    for (int i = 0; i < rows; ++i) {
        QuoteSnapshotRow row;
        row.stockId = 600000 + i;
        for (int k = 0; k < columns; ++k) row.values.push_back(static_cast<float>(i * 10 + k));
        r.lines.push_back(row);
    }
    return r;
}

TEST(QuoteSnapshotReplyTest, BoundedReads) {
    const std::string ok = Reply(3, 2).Bytes();
    QuoteSnapshotReply out;
    ASSERT_TRUE(QuoteSnapshotReply::Read(ok.data(), ok.size(), out));
    ASSERT_EQ(out.lines.size(), 3u);
    EXPECT_EQ(out.lines[2].stockId, 600002);
    EXPECT_EQ(out.lines[2].values[1], 21.0f);
    EXPECT_EQ(out.total, 500);

    // 120 rows held, 100 read.
    const std::string many = Reply(120, 2).Bytes();
    ASSERT_TRUE(QuoteSnapshotReply::Read(many.data(), many.size(), out));
    EXPECT_EQ(out.lines.size(), 100u);

    std::string garbage(64, '\x7f');
    std::string countOver = ok;
    countOver[ok.size() - 3 * 12 - 1] = 4;  // row count 4, three rows held
    const struct {
        const char* what;
        std::string body;
    } bad[] = {
        {"empty", ""},
        {"head cut", ok.substr(0, 10)},
        {"last row cut", ok.substr(0, ok.size() - 1)},
        {"count over the rows held", countOver},
        {"garbage", garbage},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(QuoteSnapshotReply::Read(c.body.data(), c.body.size(), out)) << c.what;
}

}  // namespace
