#pragma once
// Fixed locations of the base data and configuration files under the program folder, and the
// creation of working folders.

#include "platform/core/CString.h"

// File types of g_MyGetFilePath. Values 5 and 6 have no file.
enum FILE_TYPE {
    FILE_FINANCE = 1,         // data\base\Finance.dat
    FILE_POWER = 2,           // data\base\power.dat
    FILE_GROUP_DIR = 3,       // data\group\ (folder)
    FILE_CONFIG_SVR = 4,      // config_svr.ini
    FILE_HQBASE_ZIP = 7,      // tmpfile\HqBaseFile.zip
    FILE_CWORD = 8,           // data\base\cword.dat
    FILE_PPWORD = 9,          // data\base\ppword.dat
    FILE_SINDI = 10,          // defineuser\indi\sindi.dat
    FILE_UINDI = 11,          // defineuser\indi\uindi.dat
    FILE_RELATION_XML = 12,   // data\news\static\relation.xml
    FILE_REFER_XML = 13,      // data\news\static\refer.xml
    FILE_WORKSPACE_DIR = 14,  // defineuser\workspace\ (folder)
    FILE_CONFIG_MAIN = 15,    // config_main.ini
    FILE_CONFIG_SYS = 16,     // config_sys.ini
};

// g_MyExePath followed by the relative path of the type; folder types end with a backslash so
// that a file name can be appended directly. An unknown type (5, 6, below 1, above 16) gives
// an empty string, not the program folder.
CString g_MyGetFilePath(FILE_TYPE type);
inline CString g_MyGetFilePath(int type) {
    return g_MyGetFilePath(static_cast<FILE_TYPE>(type));
}

// Creates the folder g_MyExePath + relativePath level by level (levels that exist already are
// fine; the first other failure stops). A null argument does nothing. The process's current
// directory is never changed.
void g_MyCreateDir(const char* relativePath);
