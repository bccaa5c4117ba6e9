/*
 * Reads and writes indicator files that are either plain or wrapped in an encrypted container.
 * Attach looks at the first four bytes: a tagged file is decrypted into a memory buffer, another
 * is copied whole when it fits the size cap, and a larger one is read straight from the CFile.
 * Read then serves whichever source was chosen. For output, Write fills the same memory buffer,
 * Encrypt replaces its content with the container, and WriteTo puts it in a file, so Encrypt
 * belongs after the last Write. The header functions at the end work on top of Read and Write.
 */
#include "src/formulakit/ParodyFile.h"

#include "src/basekit/ConfigKeys.h"
#include "src/basekit/Crypto.h"

#include "platform/core/File.h"

#include <algorithm>
#include <cstring>

namespace formulakit {

bool IndicatorFileKey(char (&key)[16]) {
    std::memset(key, 0, sizeof key);
    std::string text;
    if (!util::GetConfigKey("formulakit", "IndicatorFileKey", text)) return false;
    // The key text followed by zero bytes; a longer text keeps its first 16 bytes.
    std::memcpy(key, text.data(), std::min(text.size(), sizeof key));
    return true;
}

}  // namespace formulakit

cParodyFile::cParodyFile() = default;

cParodyFile::~cParodyFile() = default;

void cParodyFile::Attach(CFile* file) {
    m_pFile = file;
    m_bEnded = false;
    m_fileBytes.clear();
    m_filePos = 0;
    m_bFileCopied = false;
    m_strBuf.clear();
    m_nPos = 0;
    m_bMemory = 0;
    if (!file) return;

    char head[4] = {};
    const UINT got = file->Read(head, sizeof head);
    if (got == sizeof head && std::memcmp(head, kTag, sizeof head) == 0) {
        // Set before the checks below, so a container that fails one of them leaves an empty
        // buffer and the first Read ends the stream instead of returning raw cipher bytes.
        m_bMemory = 1;
        uint32_t length = 0;
        if (file->Read(&length, sizeof length) != sizeof length) return;
        // The announced length must fit what the file holds (and a sane cap) before anything
        // is allocated for it.
        const ULONGLONG fileLength = file->GetLength();
        // The 8 is the tag and the length field, both already read: a 40-byte file can announce at
        // most 32 cipher bytes.
        if (length == 0 || length > kMaxCipherBytes || length > fileLength - 8) return;
        std::string cipher(length, '\0');
        if (file->Read(cipher.data(), length) != length) return;
        char key[16];
        if (!formulakit::IndicatorFileKey(key)) return;
        m_strBuf = util::AesDecrypt(key, cipher);
        return;
    }
    // The tag check consumed up to four bytes that belong to a plain file's content.
    file->Seek(0, CFile::begin);
    const ULONGLONG fileLength = file->GetLength();
    if (fileLength <= kMaxCipherBytes) {
        m_fileBytes.resize(static_cast<size_t>(fileLength));
        const UINT got = fileLength ? file->Read(m_fileBytes.data(), static_cast<UINT>(fileLength)) : 0;
        m_fileBytes.resize(got);
        // Without the copy, Read goes through m_pFile, so the caller's file must stay open for as
        // long as the stream is read.
        m_bFileCopied = true;
    }
}

UINT cParodyFile::Read(void* destination, UINT count) {
    if (count == 0 || m_bEnded) return 0;
    if (m_bMemory) {
        // Memory reads are all or nothing: with 10 bytes left, a request for 12 returns 0 and ends
        // the stream, where the file branch below would deliver the 10.
        if (m_nPos < 0 || static_cast<size_t>(m_nPos) > m_strBuf.size() ||
            m_strBuf.size() - static_cast<size_t>(m_nPos) < count) {
            m_bEnded = true;
            return 0;
        }
        std::memcpy(destination, m_strBuf.data() + m_nPos, count);
        m_nPos += static_cast<int>(count);
        return count;
    }
    UINT got = 0;
    if (m_bFileCopied) {
        // As a read from the file: what is left, when fewer bytes remain.
        const size_t left = m_fileBytes.size() - m_filePos;
        got = static_cast<UINT>(std::min<size_t>(left, count));
        std::memcpy(destination, m_fileBytes.data() + m_filePos, got);
        m_filePos += got;
    } else if (m_pFile) {
        got = m_pFile->Read(destination, count);
    }
    if (got < count) m_bEnded = true;
    return got;
}

void cParodyFile::Write(const void* source, UINT count) {
    if (m_nPos < 0) m_nPos = 0;
    // The buffer always ends at the write position, so anything beyond it is dropped: writing 2
    // bytes at position 4 of a 12-byte buffer leaves 6.
    m_strBuf.resize(static_cast<size_t>(m_nPos) + count, '\0');
    if (count) std::memcpy(m_strBuf.data() + m_nPos, source, count);
    m_nPos += static_cast<int>(count);
}

// Builds tag, cipher length and cipher in the layout Attach expects; on failure the plain buffer
// and position stay unchanged.
BOOL cParodyFile::Encrypt() {
    char key[16];
    if (!formulakit::IndicatorFileKey(key)) return FALSE;
    const std::string cipher = util::AesEncrypt(key, m_strBuf);
    if (cipher.empty()) return FALSE;
    const uint32_t length = static_cast<uint32_t>(cipher.size());
    std::string container(kTag, sizeof kTag);
    container.append(reinterpret_cast<const char*>(&length), sizeof length);
    container += cipher;
    m_strBuf.swap(container);
    m_nPos = 0;
    return TRUE;
}

void cParodyFile::WriteTo(CFile* file) {
    if (file && !m_strBuf.empty()) file->Write(m_strBuf.data(), static_cast<UINT>(m_strBuf.size()));
}

namespace formulakit {

namespace {

constexpr char kFileMarker[8] = {'m', 'y', 'o', 'k', 0, 0, 0, 0};

}  // namespace

bool IndicatorFileHeader::HasMarker() const {
    // Only the first four marker bytes decide; the remaining ones are ignored.
    return std::memcmp(marker, kFileMarker, 4) == 0;
}

IndicatorFileHeader ReadIndicatorFileHeader(cParodyFile& stream) {
    IndicatorFileHeader header;
    stream.Read(&header.first, sizeof header.first);
    stream.Read(&header.count, sizeof header.count);
    stream.Read(header.marker, sizeof header.marker);
    return header;
}

// Writes 12 bytes, 2 + 2 + 8, in the field order ReadIndicatorFileHeader uses; both must change
// together.
void WriteIndicatorFileHeader(cParodyFile& stream, int16_t first, int16_t count) {
    stream.Write(&first, sizeof first);
    stream.Write(&count, sizeof count);
    stream.Write(kFileMarker, sizeof kFileMarker);
}

}  // namespace formulakit
