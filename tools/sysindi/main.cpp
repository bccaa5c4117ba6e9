// sysindi: compiles the system indicators' formula sources and writes the system indicator
// file of a program folder.
//
//     sysindi <indicator table> <output file>
//
// The table (SystemIndicators.txt, UTF-8) is described at its top. Each formula is checked by
// the formula syntax checker exactly as the formula editor checks it on accept, and its
// statements become the indicator's output lines as the editor makes them; the tokenizer module
// is loaded from the program folder (MKTDESK_HOME). The file is written in the plain form with
// 2048-byte formula fields. Any formula the checker refuses, and any field over its size, fails
// the run with a message naming the indicator, and no file is written.
#include "tools/sysindi/SystemIndicatorTable.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sysindi <indicator table> <output file>\n");
        return 2;
    }
    std::string error;
    std::vector<sysindi::IndicatorSource> sources;
    if (!sysindi::ReadTable(argv[1], sources, error)) {
        std::fprintf(stderr, "sysindi: %s\n", error.c_str());
        return 1;
    }
    std::string bytes;
    if (!sysindi::BuildFile(sources, bytes, error)) {
        std::fprintf(stderr, "sysindi: %s\n", error.c_str());
        return 1;
    }
    if (!sysindi::WriteFile(argv[2], bytes, error)) {
        std::fprintf(stderr, "sysindi: %s\n", error.c_str());
        return 1;
    }
    std::printf("sysindi: %zu indicators written to %s\n", sources.size(), argv[2]);
    return 0;
}
