#include "outside/recordstore/Recordstore.h"

#include "platform/core/Path.h"

#include <sqlite3.h>

#include <cstring>
#include <utility>

// ---- CRecordstoreException ----

CRecordstoreException::CRecordstoreException(int errorCode, std::string message)
    : m_errorCode(errorCode), m_message(std::move(message)) {}

CRecordstoreException::~CRecordstoreException() = default;

namespace recordstore {

// One compiled statement. The connection stays valid while it lives: the database is closed
// with sqlite3_close_v2, which waits for the last statement to be finalised.
struct Statement {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;

    Statement(sqlite3* database, sqlite3_stmt* statement) : db(database), stmt(statement) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace recordstore

namespace {

[[noreturn]] void ThrowError(sqlite3* db, int code) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw CRecordstoreException(db ? sqlite3_extended_errcode(db) : code,
                                message ? message : "database error");
}

[[noreturn]] void ThrowMisuse(const char* message) {
    throw CRecordstoreException(SQLITE_MISUSE, message);
}

// True when only blanks and semicolons follow the compiled statement.
bool OnlyBlanksAfter(const char* tail) {
    if (!tail) return true;
    for (; *tail; ++tail) {
        unsigned char c = static_cast<unsigned char>(*tail);
        if (c != ';' && c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

// Steps once; true for a row, false at the end; throws on an error.
bool Step(recordstore::Statement& s) {
    int rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // sqlite3_step's own code is generic on some versions; reset gives the real one.
    sqlite3_reset(s.stmt);
    ThrowError(s.db, rc);
}

}  // namespace

// ---- CRecordstoreQuery ----

CRecordstoreQuery::CRecordstoreQuery() = default;
CRecordstoreQuery::CRecordstoreQuery(const CRecordstoreQuery& other) = default;
CRecordstoreQuery& CRecordstoreQuery::operator=(const CRecordstoreQuery& other) = default;
CRecordstoreQuery::~CRecordstoreQuery() = default;

CRecordstoreQuery::CRecordstoreQuery(std::shared_ptr<recordstore::Statement> statement, bool eof)
    : m_statement(std::move(statement)), m_eof(eof) {}

bool CRecordstoreQuery::eof() const {
    return !m_statement || m_eof;
}

void CRecordstoreQuery::nextRow() {
    if (eof()) return;
    m_eof = !Step(*m_statement);
}

int CRecordstoreQuery::ColumnIndex(const char* column) const {
    if (eof() || !column) return -1;
    int count = sqlite3_column_count(m_statement->stmt);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(m_statement->stmt, i);
        if (name && sqlite3_stricmp(name, column) == 0) return i;
    }
    return -1;
}

const char* CRecordstoreQuery::getStringField(const char* column, const char* defaultValue) const {
    int index = ColumnIndex(column);
    if (index < 0 || sqlite3_column_type(m_statement->stmt, index) == SQLITE_NULL) return defaultValue;
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement->stmt, index));
    return text && *text ? text : defaultValue;
}

int CRecordstoreQuery::getIntField(const char* column, int defaultValue) const {
    return getIntField(ColumnIndex(column), defaultValue);
}

int CRecordstoreQuery::getIntField(int column, int defaultValue) const {
    if (eof() || column < 0 || column >= sqlite3_column_count(m_statement->stmt) ||
        sqlite3_column_type(m_statement->stmt, column) == SQLITE_NULL)
        return defaultValue;
    return sqlite3_column_int(m_statement->stmt, column);
}

double CRecordstoreQuery::getFloatField(const char* column, double defaultValue) const {
    int index = ColumnIndex(column);
    if (index < 0 || sqlite3_column_type(m_statement->stmt, index) == SQLITE_NULL) return defaultValue;
    return sqlite3_column_double(m_statement->stmt, index);
}

void CRecordstoreQuery::finalize() {
    // A cursor made from a CRecordstoreStatement shares its statement; leave it ready to run again.
    if (m_statement) sqlite3_reset(m_statement->stmt);
    m_statement.reset();
    m_eof = true;
}

// ---- CRecordstoreStatement ----

CRecordstoreStatement::CRecordstoreStatement() = default;
CRecordstoreStatement::CRecordstoreStatement(const CRecordstoreStatement& other) = default;
CRecordstoreStatement& CRecordstoreStatement::operator=(const CRecordstoreStatement& other) = default;
CRecordstoreStatement::~CRecordstoreStatement() = default;

CRecordstoreStatement::CRecordstoreStatement(std::shared_ptr<recordstore::Statement> statement)
    : m_statement(std::move(statement)) {}

recordstore::Statement& CRecordstoreStatement::Checked() const {
    if (!m_statement) ThrowMisuse("statement is not compiled");
    return *m_statement;
}

namespace {
void CheckBind(recordstore::Statement& s, int rc) {
    if (rc != SQLITE_OK) ThrowError(s.db, rc);
}
}  // namespace

void CRecordstoreStatement::bind(int param, const char* text) {
    recordstore::Statement& s = Checked();
    if (!text) return bindNull(param);
    CheckBind(s, sqlite3_bind_text(s.stmt, param, text, -1, SQLITE_TRANSIENT));
}

void CRecordstoreStatement::bind(int param, int value) {
    recordstore::Statement& s = Checked();
    CheckBind(s, sqlite3_bind_int(s.stmt, param, value));
}

void CRecordstoreStatement::bind(int param, int64_t value) {
    recordstore::Statement& s = Checked();
    CheckBind(s, sqlite3_bind_int64(s.stmt, param, static_cast<sqlite3_int64>(value)));
}

void CRecordstoreStatement::bind(int param, double value) {
    recordstore::Statement& s = Checked();
    CheckBind(s, sqlite3_bind_double(s.stmt, param, value));
}

void CRecordstoreStatement::bindNull(int param) {
    recordstore::Statement& s = Checked();
    CheckBind(s, sqlite3_bind_null(s.stmt, param));
}

int CRecordstoreStatement::execDML() {
    recordstore::Statement& s = Checked();
    sqlite3_reset(s.stmt);
    while (Step(s)) {
    }
    int changes = sqlite3_changes(s.db);
    sqlite3_reset(s.stmt);
    return changes;
}

CRecordstoreQuery CRecordstoreStatement::execQuery() {
    recordstore::Statement& s = Checked();
    sqlite3_reset(s.stmt);
    bool row = Step(s);
    return CRecordstoreQuery(m_statement, !row);
}

void CRecordstoreStatement::reset() {
    if (m_statement) sqlite3_reset(m_statement->stmt);
}

void CRecordstoreStatement::finalize() {
    m_statement.reset();
}

// ---- CRecordstoreDB ----

CRecordstoreDB::CRecordstoreDB() = default;

CRecordstoreDB::~CRecordstoreDB() {
    close();
}

bool CRecordstoreDB::open(const char* path, const char* key) {
    close();
    if (!path || !*path) return false;
    std::string native = platform::ToNativePath(path);
    if (native.empty()) return false;

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(native.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    if (key && *key) rc = sqlite3_key(db, key, static_cast<int>(std::strlen(key)));
    // The key is only checked when the first page is read: a file written under another key,
    // or one that is not a database at all, fails here.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    return true;
}

void CRecordstoreDB::close() {
    if (!m_db) return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void CRecordstoreDB::ThrowDbError(int code) const {
    ThrowError(m_db, code);
}

std::shared_ptr<recordstore::Statement> CRecordstoreDB::Compile(const char* statement) {
    if (!m_db) ThrowMisuse("database is not open");
    if (!statement) ThrowMisuse("null statement");
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(m_db, statement, -1, &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        ThrowDbError(rc);
    }
    auto compiled = std::make_shared<recordstore::Statement>(m_db, stmt);
    if (!stmt) ThrowMisuse("empty statement");
    if (!OnlyBlanksAfter(tail)) ThrowMisuse("only one statement may be run at a time");
    return compiled;
}

bool CRecordstoreDB::tableExists(const char* table) {
    if (!table) return false;
    auto s = Compile("select count(*) from sqlite_master where type = 'table' and name = ? collate nocase");
    if (sqlite3_bind_text(s->stmt, 1, table, -1, SQLITE_TRANSIENT) != SQLITE_OK) ThrowDbError(SQLITE_ERROR);
    return Step(*s) && sqlite3_column_int(s->stmt, 0) > 0;
}

int CRecordstoreDB::execDML(const char* statement) {
    return CRecordstoreStatement(Compile(statement)).execDML();
}

CRecordstoreQuery CRecordstoreDB::execQuery(const char* statement) {
    auto s = Compile(statement);
    bool row = Step(*s);
    return CRecordstoreQuery(std::move(s), !row);
}

CRecordstoreStatement CRecordstoreDB::compileStatement(const char* statement) {
    return CRecordstoreStatement(Compile(statement));
}
