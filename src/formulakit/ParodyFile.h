#pragma once
// cParodyFile: the byte stream of the indicator files, in memory or straight from a file.
//
// An indicator file is either plain (the body starts at offset 0) or an enciphered container:
// the tag "qvm" and a zero byte, the 32-bit little-endian length L of the cipher text, and L
// bytes of the body enciphered with util::AesEncrypt under the indicator-file key. The key
// is a setting ("[formulakit] IndicatorFileKey" in config_keys.ini); without it containers
// can be neither read nor written.
//
// Attach detects the form: a container is deciphered into the buffer (memory mode); a plain
// file is read directly (file mode). Writing always goes to the buffer, which Encrypt turns
// into the container form.

#include "platform/core/WinDef.h"

#include <cstdint>
#include <string>

class CFile;

class cParodyFile {
public:
    cParodyFile();
    ~cParodyFile();
    cParodyFile(const cParodyFile&) = delete;
    cParodyFile& operator=(const cParodyFile&) = delete;

    // Binds a file opened for reading and detects its form. A container whose cipher text
    // cannot be deciphered (damaged, wrong or missing key, length beyond the file) leaves an
    // empty buffer, so the header then reads as zeros.
    void Attach(CFile* file);
    // Memory mode: copies count bytes at the position and advances, or copies nothing and
    // leaves the position when fewer remain. File mode: reads from the file (a short read at
    // its end delivers what is there). Returns the bytes copied. Once a read has come up
    // short, later reads deliver nothing: a record cut short reads as empty fields and no
    // further list entries, instead of taking later fields from misaligned bytes.
    UINT Read(void* destination, UINT count);
    // Always into the buffer: it becomes exactly position + count bytes long (growing with
    // zero bytes or cut), the bytes land at the position and the position advances.
    void Write(const void* source, UINT count);
    // Turns the buffer into the container form and sets the position to 0. FALSE, with the
    // buffer unchanged, when the key is not configured or the cipher fails.
    BOOL Encrypt();
    // Writes the whole buffer to the file.
    void WriteTo(CFile* file);
    // True once a read has come up short (the end of the data was reached).
    bool IsEnded() const { return m_bEnded; }

    // The container tag and the longest cipher text a container may announce.
    static constexpr char kTag[4] = {'q', 'v', 'm', '\0'};
    static constexpr UINT kMaxCipherBytes = 64u * 1024u * 1024u;

    std::string m_strBuf;      // the content in memory mode; the stream being built when writing
    int m_nPos = 0;            // read/write position in m_strBuf
    CFile* m_pFile = nullptr;  // the file of file mode, not owned
    BYTE m_bMemory = 0;        // 1: reads come from m_strBuf

private:
    bool m_bEnded = false;  // a read came up short
    // File mode reads from a copy of the file's bytes taken by Attach (the file's contents
    // from its start, at most kMaxCipherBytes), so that a record's many small fields do not
    // each cost a read from the file; what a read delivers is the same.
    std::string m_fileBytes;
    size_t m_filePos = 0;
    bool m_bFileCopied = false;
};

namespace formulakit {

// The 12-byte header of an indicator file and of an exported formula: a 16-bit field (reserved
// in the indicator files, the record layout in exported formulas), the record count, and the
// marker "myok" followed by four zero bytes.
struct IndicatorFileHeader {
    int16_t first = 0;
    int16_t count = 0;
    char marker[8] = {};

    // Whether the marker reads "myok".
    bool HasMarker() const;
};
// Reads the header; a stream that ends first leaves the missing fields zero.
IndicatorFileHeader ReadIndicatorFileHeader(cParodyFile& stream);
void WriteIndicatorFileHeader(cParodyFile& stream, int16_t first, int16_t count);

// The 16 key bytes of the indicator-file container (the configured key text followed by zero
// bytes); false when the setting is missing.
bool IndicatorFileKey(char (&key)[16]);
}  // namespace formulakit
