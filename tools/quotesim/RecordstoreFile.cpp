#include "tools/quotesim/RecordstoreFile.h"

#include "outside/recordstore/Recordstore.h"
#include "platform/core/Process.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include <unistd.h>

namespace quotesim {

bool MakeRecordstoreFile(const std::string& key, const std::function<void(CRecordstoreDB&)>& fill,
                         std::string& bytes) {
    if (key.empty()) return false;
    char native[] = "/tmp/quotesim-db-XXXXXX";
    const int fd = mkstemp(native);
    if (fd < 0) return false;
    close(fd);
    std::remove(native);  // the database library makes a new file
    const std::string path = platform::ToWindowsPath(native);
    bool ok = false;
    try {
        CRecordstoreDB db;
        if (db.open(path.c_str(), key.c_str())) {
            fill(db);
            db.close();
            ok = true;
        }
    } catch (const CRecordstoreException& e) {
        std::cerr << "quotesim: database: " << e.errorMessage() << "\n";
    }
    if (ok) {
        std::ifstream in(native, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ok = !bytes.empty();
    }
    std::remove(native);
    return ok;
}

}  // namespace quotesim
