#pragma once
// A recordstore database made in memory for the data server to serve: the file is written in a
// private temporary place under the key, filled by the caller, read back whole and removed.

#include <functional>
#include <string>

class CRecordstoreDB;

namespace quotesim {

// The database's bytes after `fill` has run on it (open, under `key`); false, with a message on
// standard error, when the file cannot be made or `fill` throws the database's exception.
bool MakeRecordstoreFile(const std::string& key, const std::function<void(CRecordstoreDB&)>& fill,
                         std::string& bytes);

}  // namespace quotesim
