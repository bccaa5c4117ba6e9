/*
 * Checks an encrypted, SQLite-based record store from the outside: what is written through one
 * CRecordstoreDB is read back through another on the same file. A test opens a database with a
 * path and a key, runs or compiles SQL, and reads results through a CRecordstoreQuery cursor that
 * starts on its first row. Tests that need data call MakeSample first; it closes its own
 * connection, so what they read has been through the file. Failure takes two forms: open answers
 * false, while bad SQL or a database that is not open throws CRecordstoreException.
 */
#include "outside/recordstore/Recordstore.h"

#include "platform/core/Path.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testsupport::MakeTempDir;
using testsupport::ReadBytes;

constexpr const char* kKey = "tsnqparf_wk71xve";

// googletest builds a new fixture object for each test and runs SetUp before its body. A test that
// skips MakeSample therefore begins with paths only and lets open create the database.
class RecordstoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = MakeTempDir("db");
        nativePath = folder / "pool.db";
        path = platform::FromNativePath(nativePath.string());
    }

    // A database with one table of three rows, written under kKey.
    void MakeSample() {
        // A failed ASSERT_TRUE returns from this helper only: the test is marked as failed, but
        // its body still runs.
        CRecordstoreDB db;
        ASSERT_TRUE(db.open(path.c_str(), kKey));
        db.execDML("create table stocks(code text, name text, price real, volume integer, note text)");
        CRecordstoreStatement insert = db.compileStatement("insert into stocks values(?, ?, ?, ?, ?)");
        // The rows are deliberately not in code order, so "order by code" has to move 000001 ahead
        // of 600000. The three notes cover NULL, empty text and real text.
        struct Row {
            const char* code;
            const char* name;
            double price;
            int volume;
            const char* note;
        } rows[] = {{"600000", "浦发银行", 10.5, 1200, nullptr},
                    {"000001", "平安银行", 12.25, 800, ""},
                    {"600519", "贵州茅台", 1700.0, 30, "MARKER_TEXT_IN_CLEAR"}};
        // One compiled statement serves all rows, with all five parameters bound again on each
        // pass. Parameters count from 1, while the column indexes of a query count from 0.
        for (const Row& r : rows) {
            insert.bind(1, r.code);
            insert.bind(2, r.name);
            insert.bind(3, r.price);
            insert.bind(4, r.volume);
            insert.bind(5, r.note);
            EXPECT_EQ(insert.execDML(), 1);
        }
        db.close();
    }

    std::filesystem::path folder;
    std::filesystem::path nativePath;
    // Names the same file as nativePath, in the form open takes; nativePath is for std::filesystem
    // and for reading the raw bytes.
    std::string path;
};

TEST_F(RecordstoreTest, RowsReadBackWithTheirTypesAndDefaults) {
    MakeSample();
    CRecordstoreDB db;
    ASSERT_TRUE(db.open(path.c_str(), kKey));
    EXPECT_TRUE(db.tableExists("stocks"));
    EXPECT_TRUE(db.tableExists("STOCKS"));  // table names ignore case, as the engine does
    EXPECT_FALSE(db.tableExists("stock"));

    CRecordstoreQuery q;
    q = db.execQuery("select * from stocks order by code");
    ASSERT_FALSE(q.eof());
    EXPECT_STREQ(q.getStringField("code", "--"), "000001");
    EXPECT_STREQ(q.getStringField("name", "--"), "平安银行");
    EXPECT_STREQ(q.getStringField("note", "--"), "--");    // empty text gives the default
    EXPECT_STREQ(q.getStringField("absent", "--"), "--");  // so does a column that is not there
    EXPECT_DOUBLE_EQ(q.getFloatField("price", 0.0), 12.25);
    EXPECT_EQ(q.getIntField("volume", 0), 800);
    // Indexes follow the create statement: code 0, name 1, price 2, volume 3, note 4.
    EXPECT_EQ(q.getIntField(3, -1), 800);  // by column index
    EXPECT_EQ(q.getIntField(99, -1), -1);
    q.nextRow();
    EXPECT_STREQ(q.getStringField("note", "--"), "--");  // NULL gives the default
    EXPECT_EQ(q.getIntField("volume", 0), 1200);
    q.nextRow();
    EXPECT_STREQ(q.getStringField("CODE", ""), "600519");  // column names ignore case
    q.nextRow();
    EXPECT_TRUE(q.eof());
    q.nextRow();  // stepping past the end stays at the end
    EXPECT_TRUE(q.eof());
    EXPECT_STREQ(q.getStringField("code", "none"), "none");
    q.finalize();
    db.close();
}

TEST_F(RecordstoreTest, EmptyResultIsAtEndAtOnceAndFinalizeEmptiesTheCursor) {
    MakeSample();
    CRecordstoreDB db;
    ASSERT_TRUE(db.open(path.c_str(), kKey));
    CRecordstoreQuery none = db.execQuery("select * from stocks where code = 'nothing'");
    EXPECT_TRUE(none.eof());

    // count(*) without grouping yields exactly one row even for an empty table, so column 0 can be
    // read without testing eof first.
    CRecordstoreQuery q = db.execQuery("select count(*) from stocks");
    CRecordstoreQuery copy;
    copy = q;
    EXPECT_EQ(copy.getIntField(0, -1), 3);
    copy.finalize();
    EXPECT_TRUE(copy.eof());
    EXPECT_EQ(copy.getIntField(0, -1), -1);
    none.finalize();
    none.finalize();  // twice is harmless
}

// Values travel only as bound parameters: quotes and SQL inside a value are stored as text.
TEST_F(RecordstoreTest, BoundValuesAreStoredLiterally) {
    MakeSample();
    CRecordstoreDB db;
    ASSERT_TRUE(db.open(path.c_str(), kKey));
    const char* hostile[] = {"O'Brien", "a\"b", "x'); drop table stocks; --", "'' or 1=1 --",
                             "标题'引号\"双"};
    CRecordstoreStatement insert = db.compileStatement("insert into stocks(code, note) values(?, ?)");
    // Rows go in following the array, and the select below orders by rowid, so the n-th row read
    // must equal the n-th string.
    for (const char* text : hostile) {
        insert.bind(1, "hostile");
        insert.bind(2, text);
        insert.execDML();
    }
    EXPECT_TRUE(db.tableExists("stocks"));

    CRecordstoreStatement select =
        db.compileStatement("select note from stocks where code = ? order by rowid");
    select.bind(1, "hostile");
    CRecordstoreQuery q = select.execQuery();
    for (const char* text : hostile) {
        ASSERT_FALSE(q.eof());
        EXPECT_STREQ(q.getStringField("note", ""), text);
        q.nextRow();
    }
    EXPECT_TRUE(q.eof());
    q.finalize();

    // A value that looks like a condition matches nothing.
    select.bind(1, "x' or '1'='1");
    CRecordstoreQuery none = select.execQuery();
    EXPECT_TRUE(none.eof());
    none.finalize();
    // Three sample rows plus five bound ones make 8. The temporary statement and query live until
    // the end of the full expression, so the field is read while both still exist.
    EXPECT_EQ(db.compileStatement("select count(*) from stocks").execQuery().getIntField(0, 0), 8);
}

TEST_F(RecordstoreTest, OneStatementPerCall) {
    MakeSample();
    CRecordstoreDB db;
    ASSERT_TRUE(db.open(path.c_str(), kKey));
    EXPECT_THROW(db.execDML("delete from stocks; drop table stocks"), CRecordstoreException);
    EXPECT_THROW(db.execQuery("select 1; delete from stocks"), CRecordstoreException);
    // The result of 1 also proves that the refused calls above ran none of their SQL: had either
    // "delete from stocks" been carried out, row 600000 would be gone and the count would be 0.
    EXPECT_EQ(db.execDML("delete from stocks where code = '600000';  "), 1);  // a trailing ';' is fine
    EXPECT_TRUE(db.tableExists("stocks"));
}

TEST_F(RecordstoreTest, ErrorsThrowWithCodeAndMessage) {
    CRecordstoreDB db;
    ASSERT_TRUE(db.open(path.c_str(), kKey));
    try {
        db.execQuery("select * from missing_table");
        FAIL() << "no exception";
    } catch (const CRecordstoreException& e) {
        EXPECT_NE(e.errorCode(), 0);
        EXPECT_NE(std::string(e.errorMessage()).find("missing_table"), std::string::npos);
    }
    EXPECT_THROW(db.execDML("this is not sql"), CRecordstoreException);
    // This statement has parameter 1 only, so binding index 2 must throw.
    CRecordstoreStatement st = db.compileStatement("select ?");
    EXPECT_THROW(st.bind(2, 1), CRecordstoreException);  // no such parameter
    db.close();
    EXPECT_THROW(db.execDML("create table t(a)"), CRecordstoreException);
    EXPECT_THROW(CRecordstoreStatement().execDML(), CRecordstoreException);
}

// The key encrypts the whole file: nothing of the data is in the clear, and the file opens
// only under its own key.
TEST_F(RecordstoreTest, KeyEncryptsTheFile) {
    MakeSample();
    std::string bytes = ReadBytes(nativePath);
    // An empty file would pass the searches below without proving anything.
    ASSERT_GT(bytes.size(), 0u);
    EXPECT_EQ(bytes.find("MARKER_TEXT_IN_CLEAR"), std::string::npos);
    EXPECT_EQ(bytes.find("stocks"), std::string::npos);
    // rfind with position 0 can match only at the very start, so this tests the prefix: an
    // unencrypted SQLite file begins with this text.
    EXPECT_NE(bytes.rfind("SQLite format 3", 0), 0u);

    CRecordstoreDB db;
    // The wrong key is as long as kKey, 16 characters, so it is refused for its content and not
    // for its length.
    EXPECT_FALSE(db.open(path.c_str(), "wrong_key_000000"));
    EXPECT_FALSE(db.open(path.c_str(), ""));
    EXPECT_FALSE(db.open(path.c_str(), nullptr));
    EXPECT_THROW(db.execQuery("select * from stocks"), CRecordstoreException);  // not open

    // The same object opens normally after three failed attempts, so a failed open must leave it
    // reusable.
    ASSERT_TRUE(db.open(path.c_str(), kKey));
    EXPECT_EQ(db.compileStatement("select count(*) from stocks").execQuery().getIntField(0, 0), 3);
    // The failed opens changed nothing on disk.
    db.close();
    EXPECT_TRUE(db.open(path.c_str(), kKey));
}

TEST_F(RecordstoreTest, OpenCreatesMissingFileButNotMissingFolders) {
    CRecordstoreDB db;
    ASSERT_TRUE(db.open(path.c_str(), kKey));
    EXPECT_FALSE(db.tableExists("anything"));
    db.execDML("create table t(a)");
    db.close();
    // Checked only after a write and a close, so the test does not fix the moment at which the
    // file first appears.
    EXPECT_TRUE(std::filesystem::exists(nativePath));

    std::string deeper = platform::FromNativePath((folder / "no" / "such" / "x.db").string());
    EXPECT_FALSE(db.open(deeper.c_str(), kKey));
    EXPECT_FALSE(db.open(platform::FromNativePath(folder.string()).c_str(), kKey));  // a folder
    EXPECT_FALSE(db.open(nullptr, kKey));
    EXPECT_FALSE(db.open("", kKey));

    // The file exists and is not empty, but its 4096 'x' bytes are no database under kKey. Open
    // must answer false here and not treat it like the missing file above.
    testsupport::WriteBytes(folder / "garbage.db", std::string(4096, 'x'));
    EXPECT_FALSE(db.open(platform::FromNativePath((folder / "garbage.db").string()).c_str(), kKey));
}

}  // namespace
