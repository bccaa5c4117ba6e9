// The two entry points of the tokenizer module, exported by their plain names.

#include "src/tokenizer/LexicalAnalysis.h"
#include "src/tokenizer/Scanner.h"

#define MK_EXPORT extern "C" __attribute__((visibility("default")))

// No exception leaves the module: a sink that throws ends the scan.
MK_EXPORT int MyLexicalAnalysis(char* text, IMyLexicalAnalysis* sink) {
    try {
        return tokenizer::Scan(text, sink, tokenizer::ScanMode::Checking);
    } catch (...) {
        return 0;
    }
}

MK_EXPORT void MyPainLexicalAnalysis(char* text, IMyLexicalAnalysis* sink) {
    try {
        tokenizer::Scan(text, sink, tokenizer::ScanMode::Colouring);
    } catch (...) {
    }
}
