#include "src/datalink/PasswordFile.h"

#include "src/basekit/ConfigKeys.h"
#include "src/basekit/PathUtil.h"
#include "src/datalink/Des.h"

#include "platform/core/File.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kKeyBytes = 8;
constexpr size_t kItemBufferBytes = 200;
// Two items of at most 24 blocks: anything beyond is never read.
constexpr UINT kMaxFileBytes = 2 * (1 + CMyPasswordFile::kMaxBlocks * 8);

// The DES key: the first 8 bytes of the configured text (zero-filled when it is shorter).
class PassportKey {
public:
    PassportKey() {
        std::string text;
        m_ok = util::GetConfigKey(CMyPasswordFile::kKeySection, CMyPasswordFile::kKeyEntry, text);
        if (m_ok) std::memcpy(m_key, text.data(), std::min<size_t>(text.size(), kKeyBytes));
        std::fill(text.begin(), text.end(), '\0');
    }
    PassportKey(const PassportKey&) = delete;
    PassportKey& operator=(const PassportKey&) = delete;
    ~PassportKey() {
        volatile unsigned char* p = m_key;
        for (int i = 0; i < kKeyBytes; ++i) p[i] = 0;
    }

    bool Ok() const { return m_ok; }
    const unsigned char* Bytes() const { return m_key; }

private:
    bool m_ok = false;
    unsigned char m_key[kKeyBytes] = {};
};

// The text's bytes up to its first NUL, cut to `limit` bytes without splitting a double-byte
// character.
size_t StoredLength(const CString& text, size_t limit) {
    const char* bytes = text.GetString();
    const size_t length = strnlen(bytes, static_cast<size_t>(text.GetLength()));
    size_t cut = 0;
    while (cut < length) {
        const size_t step = (IsDBCSLeadByte(static_cast<BYTE>(bytes[cut])) && cut + 1 < length) ? 2 : 1;
        if (cut + step > limit) break;
        cut += step;
    }
    return cut;
}

// Replaces the file atomically, readable and writable by its owner only. A file that exists is
// made owner-only before the replacement (which keeps its permission bits); a read-only one
// stays read-only and is refused, as Windows refuses to write it.
bool WriteOwnerOnlyFile(const CString& path, const std::string& bytes) {
    const std::string native = platform::ToNativePath(path.GetString());
    if (native.empty()) return false;
    bool created = false;
    const int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        close(fd);
        created = true;
    } else if (errno == EEXIST) {
        struct stat old {};
        if (lstat(native.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return false;
        if (chmod(native.c_str(), (old.st_mode & S_IWUSR) ? 0600 : 0400) != 0) return false;
    } else {
        return false;
    }
    if (platform::WriteFileAtomically(path.GetString(), bytes)) return true;
    if (created) unlink(native.c_str());  // leave no empty file behind
    return false;
}

}  // namespace

CMyPasswordFile::~CMyPasswordFile() {
    Save();
}

CString CMyPasswordFile::GetFilePath() const {
    return CString(util::GetModulePathEx(kFileName).c_str());
}

bool CMyPasswordFile::GetUserPassword(CString& user, CString& password) {
    user.Empty();
    password.Empty();
    if (!Load()) return false;
    user = m_strUser;
    password = m_strPassword;
    return true;
}

void CMyPasswordFile::SetUserPassword(const CString& user, const CString& password) {
    if (user == m_strUser && password == m_strPassword) return;
    m_strUser = user;
    m_strPassword = password;
    m_bChanged = true;
}

void CMyPasswordFile::Clear() {
    m_strUser.Empty();
    m_strPassword.Empty();
    m_bChanged = true;
}

bool CMyPasswordFile::Load() {
    if (m_bLoaded) return true;
    const PassportKey key;
    if (!key.Ok()) return false;

    CFile file;
    if (!file.Open(GetFilePath(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
    std::string bytes(kMaxFileBytes, '\0');
    size_t got = 0;
    try {
        while (got < bytes.size()) {
            const UINT n = file.Read(bytes.data() + got, static_cast<UINT>(bytes.size() - got));
            if (n == 0) break;
            got += n;
        }
    } catch (CFileException* error) {
        error->Delete();  // what was read so far is checked like a short file
    }
    file.Abort();
    bytes.resize(got);

    size_t offset = 0;
    CString user;
    CString password;
    if (ReadItem(bytes, offset, user, key.Bytes()) && ReadItem(bytes, offset, password, key.Bytes())) {
        m_strUser = user;
        m_strPassword = password;
    }
    std::fill(bytes.begin(), bytes.end(), '\0');
    m_bLoaded = true;
    return true;
}

bool CMyPasswordFile::ReadItem(const std::string& file, size_t& offset, CString& text,
                               const unsigned char* key) {
    if (offset >= file.size()) return false;
    const size_t size = 8 * static_cast<unsigned char>(file[offset]);
    if (size == 0 || size >= kItemBufferBytes) return false;  // 1 to 24 blocks
    if (file.size() - offset - 1 < size) return false;        // fewer bytes than announced

    unsigned char cipher[kItemBufferBytes] = {};
    unsigned char plain[kItemBufferBytes] = {};
    std::memcpy(cipher, file.data() + offset + 1, size);
    offset += 1 + size;
    DesDecrypt(plain, cipher, static_cast<int32_t>(size), key, kKeyBytes);
    // The buffer holds at most 192 deciphered bytes, so a zero byte always ends the text.
    text = CString(reinterpret_cast<const char*>(plain));
    std::memset(plain, 0, sizeof plain);
    return true;
}

void CMyPasswordFile::WriteItem(std::string& file, const CString& text, const unsigned char* key) {
    unsigned char plain[kItemBufferBytes] = {};
    unsigned char cipher[kItemBufferBytes] = {};
    const size_t stored = StoredLength(text, kMaxStoredTextBytes);
    std::memcpy(plain, text.GetString(), stored);
    const int32_t length = static_cast<int32_t>(stored) + 1;  // with the terminating zero
    const int32_t blocks = (length + 7) / 8;
    DesEncrypt(cipher, plain, length, key, kKeyBytes);
    file.push_back(static_cast<char>(blocks));
    file.append(reinterpret_cast<const char*>(cipher), static_cast<size_t>(blocks) * 8);
    std::memset(plain, 0, sizeof plain);
}

void CMyPasswordFile::Save() {
    if (!m_bChanged) return;
    const PassportKey key;
    if (!key.Ok()) return;
    std::string bytes;
    WriteItem(bytes, m_strUser, key.Bytes());
    WriteItem(bytes, m_strPassword, key.Bytes());
    if (WriteOwnerOnlyFile(GetFilePath(), bytes)) m_bChanged = false;
    std::fill(bytes.begin(), bytes.end(), '\0');
}
