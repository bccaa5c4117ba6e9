#pragma once
// recordstore: a local SQL database in one file, opened with a path and a key.
//
// The engine is SQLCipher: the key encrypts the whole file, so a database written under
// one key reads as garbage (and fails to open) under any other key or none.
//
//   CRecordstoreDB db;
//   if (db.open(path, key)) {                        // Windows-style GBK path
//       CRecordstoreStatement st = db.compileStatement("insert into t(name) values(?)");
//       st.bind(1, name);                           // values only ever travel bound
//       st.execDML();
//       CRecordstoreQuery q = db.execQuery("select * from t");
//       while (!q.eof()) { use(q.getStringField("name", "")); q.nextRow(); }
//       q.finalize();
//       db.close();
//   }
//
// Statements are SQLite's dialect. Every statement text must be a single statement; text
// after its end (a second statement) is refused. Values that come from users, files or
// servers go through compileStatement and bind, never into the statement text.
// Text is stored and returned as the bytes given (GBK in this system).
//
// Database errors throw CRecordstoreException (SQLite's extended result code and its
// message). A cursor or statement without a database behind it reads as empty.
// One database object is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;

class CRecordstoreException {
public:
    CRecordstoreException(int errorCode, std::string message);
    virtual ~CRecordstoreException();

    int errorCode() const { return m_errorCode; }
    const char* errorMessage() const { return m_message.c_str(); }

private:
    int m_errorCode;
    std::string m_message;
};

namespace recordstore {
struct Statement;  // a compiled statement shared by the objects that use it
}

// A cursor on the rows of one query. Copies share the cursor (assigning the result of
// execQuery to a caller's cursor hands it over); the statement is released by finalize
// or when the last copy goes.
class CRecordstoreQuery {
public:
    CRecordstoreQuery();
    CRecordstoreQuery(const CRecordstoreQuery& other);
    CRecordstoreQuery& operator=(const CRecordstoreQuery& other);
    virtual ~CRecordstoreQuery();

    // True when there is no current row: after the last row, at once for an empty result.
    bool eof() const;
    // Moves to the next row; throws on a database error.
    void nextRow();

    // Field values of the current row. A NULL or absent column, an empty text, or no current
    // row gives the default. The text stays valid until the cursor moves or is finalised.
    const char* getStringField(const char* column, const char* defaultValue = "") const;
    int getIntField(const char* column, int defaultValue = 0) const;
    int getIntField(int column, int defaultValue = 0) const;
    double getFloatField(const char* column, double defaultValue = 0.0) const;

    // Releases the statement; the cursor then reads as empty. Never throws.
    void finalize();

private:
    friend class CRecordstoreDB;
    friend class CRecordstoreStatement;
    CRecordstoreQuery(std::shared_ptr<recordstore::Statement> statement, bool eof);
    int ColumnIndex(const char* column) const;

    std::shared_ptr<recordstore::Statement> m_statement;
    bool m_eof = true;
};

// A compiled statement with '?' (or ?N, :name) parameters, numbered from 1.
class CRecordstoreStatement {
public:
    CRecordstoreStatement();
    CRecordstoreStatement(const CRecordstoreStatement& other);
    CRecordstoreStatement& operator=(const CRecordstoreStatement& other);
    virtual ~CRecordstoreStatement();

    // A null text binds NULL. Binding a parameter that does not exist throws.
    void bind(int param, const char* text);
    void bind(int param, int value);
    void bind(int param, int64_t value);
    void bind(int param, double value);
    void bindNull(int param);

    // Runs the statement to its end; the number of rows changed.
    int execDML();
    // Runs the statement as a query; the cursor stands on the first row.
    CRecordstoreQuery execQuery();
    // Makes the statement ready to run again; bound values stay.
    void reset();
    void finalize();

private:
    friend class CRecordstoreDB;
    explicit CRecordstoreStatement(std::shared_ptr<recordstore::Statement> statement);
    recordstore::Statement& Checked() const;

    std::shared_ptr<recordstore::Statement> m_statement;
};

class CRecordstoreDB {
public:
    CRecordstoreDB();
    CRecordstoreDB(const CRecordstoreDB&) = delete;
    CRecordstoreDB& operator=(const CRecordstoreDB&) = delete;
    virtual ~CRecordstoreDB();

    // Opens the database file (a Windows-style GBK path) with its key,
    // creating a new, empty database when no file exists. False when the file cannot be
    // opened, is not a database, or was written under another key. An open database is
    // closed first. A null or empty key opens a plain, unencrypted file.
    bool open(const char* path, const char* key);
    void close();

    bool tableExists(const char* table);
    // Runs one CREATE, INSERT, UPDATE, DELETE or other statement; rows changed.
    int execDML(const char* statement);
    // Runs one query; the cursor stands on the first row.
    CRecordstoreQuery execQuery(const char* statement);
    // Compiles one statement for binding values.
    CRecordstoreStatement compileStatement(const char* statement);

private:
    std::shared_ptr<recordstore::Statement> Compile(const char* statement);
    [[noreturn]] void ThrowDbError(int code) const;

    sqlite3* m_db = nullptr;
};
