#pragma once
// The scanner behind the two exported entry points.

class IMyLexicalAnalysis;

namespace tokenizer {

enum class ScanMode {
    Checking,   // for the checker, the translator and the function tips
    Colouring,  // for the editor's painter: blanks, strings and bad numbers become tokens
};

// Upper-cases the ASCII letters of text in place (trail bytes of double-byte characters are
// left alone), then hands every token to the sink. Returns the position at which the scan
// stopped. The scan state lives in the call, so scans may run at the same time on different
// texts and sinks.
int Scan(char* text, IMyLexicalAnalysis* sink, ScanMode mode);

}  // namespace tokenizer
