#include "tools/quotesim/HttpServer.h"

#include "tools/quotesim/TcpListener.h"

#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <chrono>
#include <thread>

namespace quotesim {
namespace {

// The most one provider call writes when the fault names no piece size; a filler body is built a
// chunk at a time, so its length costs no memory.
constexpr size_t kProviderChunk = 64 * 1024;

// The sizes are compared first because std::equal takes no end for b and would read past a shorter
// one. The casts matter too: std::tolower is undefined for negative char values.
bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Depends on the offset alone, so a body reads the same however it is cut into pieces: offset 0
// gives 'a', 25 gives 'z', 26 gives 'a' again.
char FillerByte(uint64_t offset) {
    return static_cast<char>('a' + offset % 26);
}

}  // namespace

// Gives the first match in recorded order; a header sent twice yields one value here, and the
// other stays reachable through `headers`.
std::optional<std::string> HttpRequestInfo::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsNoCase(key, name)) return value;
    }
    return std::nullopt;
}

namespace {

// A certificate for 127.0.0.1 with a new P-256 key, valid for one day: self-signed, or issued
// by a test authority (a certificate authority with its own key) made with it.
struct Identity {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    EVP_PKEY* authorityKey = nullptr;
    X509* authority = nullptr;

    // Stops at the first failure and leaves the remaining pointers null, which the destructor and
    // AuthorityPem check for. The authority is made before the certificate, which takes its issuer
    // name and key identifier from it.
    explicit Identity(bool withAuthority) {
        key = EVP_EC_gen("prime256v1");
        if (!key) return;
        if (!withAuthority) {
            cert = MakeCertificate(key, "127.0.0.1", key, nullptr, false);
            return;
        }
        authorityKey = EVP_EC_gen("prime256v1");
        if (!authorityKey) return;
        authority = MakeCertificate(authorityKey, "quotesim test authority", authorityKey, nullptr, true);
        if (authority) cert = MakeCertificate(key, "127.0.0.1", authorityKey, authority, false);
    }
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;
    ~Identity() {
        if (cert) X509_free(cert);
        if (key) EVP_PKEY_free(key);
        if (authority) X509_free(authority);
        if (authorityKey) EVP_PKEY_free(authorityKey);
    }

    // The authority's certificate as PEM text ("" without one).
    std::string AuthorityPem() const {
        if (!authority) return {};
        BIO* bio = BIO_new(BIO_s_mem());
        if (!bio) return {};
        std::string pem;
        if (PEM_write_bio_X509(bio, authority) == 1) {
            char* data = nullptr;
            // `data` points into the BIO's own buffer, so the text is copied out before BIO_free
            // releases it.
            const long length = BIO_get_mem_data(bio, &data);
            if (length > 0) pem.assign(data, static_cast<size_t>(length));
        }
        BIO_free(bio);
        return pem;
    }

private:
    static bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // Without an issuer the certificate is its own issuer. The "hash" and "keyid" values are
        // worked out from the certificates set here.
        X509V3_set_ctx(&context, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (!extension) return false;
        // X509_add_ext stores a copy (-1 appends it), so the extension is freed whether or not it
        // was added.
        const bool added = X509_add_ext(cert, extension, -1) == 1;
        X509_EXTENSION_free(extension);
        return added;
    }

    // A certificate of `subject` for `key`, signed with signerKey (issuer: signer, or itself).
    static X509* MakeCertificate(EVP_PKEY* key, const char* subject, EVP_PKEY* signerKey, X509* signer,
                                 bool isAuthority) {
        X509* cert = X509_new();
        if (!cert) return nullptr;
        static long serial = 1;
        // The field counts from zero: 2 means X.509 version 3, the version that may carry
        // extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
        // Begins a minute in the past, so that the certificate is already valid when the first
        // client checks it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(subject),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, signer ? X509_get_subject_name(signer) : name);
        // Hashes the public key, so it has to follow X509_set_pubkey. The authority needs it as
        // well: the "keyid" of a certificate it issues is copied from this extension.
        bool ok = AddExtension(cert, signer, NID_subject_key_identifier, "hash");
        if (isAuthority) {
            ok = ok && AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
                 AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        } else if (signer) {
            // Reached only for a certificate issued by the authority; a self-signed one ends up
            // with the key identifier alone.
            ok = ok && AddExtension(cert, signer, NID_authority_key_identifier, "keyid") &&
                 AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE") &&
                 AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature") &&
                 AddExtension(cert, signer, NID_ext_key_usage, "serverAuth") &&
                 AddExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        }
        // Signing comes last because the signature covers all the fields and extensions above.
        // X509_sign returns the signature's size, so zero or less is a failure.
        if (!ok || X509_sign(cert, signerKey, EVP_sha256()) <= 0) {
            X509_free(cert);
            return nullptr;
        }
        return cert;
    }
};

// Writes authorityPem only for HTTPS, and it stays empty for a self-signed identity. The identity
// is released on return.
std::unique_ptr<httplib::Server> MakeServer(HttpScheme scheme, std::string& authorityPem) {
    if (scheme == HttpScheme::Http) return std::make_unique<httplib::Server>();
    Identity identity(scheme ==
                      HttpScheme::HttpsTestAuthority);  // the server context keeps its own references
    authorityPem = identity.AuthorityPem();
    return std::make_unique<httplib::SSLServer>(identity.cert, identity.key);
}

}  // namespace

struct HttpServer::Impl {
    explicit Impl(HttpScheme s) : scheme(s), serverPtr(MakeServer(s, authorityPem)), server(*serverPtr) {}

    HttpScheme scheme;
    std::string authorityPem;  // made before the server: declared first
    std::unique_ptr<httplib::Server> serverPtr;
    httplib::Server& server;
    std::thread thread;
    StopSignal stop;
    int port = 0;

    // Guards the maps, the record and the counters below; `port` and `thread` are handled by Start
    // and Stop without it. Mutable, so that the const readers can lock and wait.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::string, HttpHandler> routes;
    std::map<std::string, HttpHandler> prefixRoutes;
    std::map<std::string, HttpFault> faults;
    // Stops growing at kMaxRecordedRequests, while requestCount goes on counting.
    std::vector<HttpRequestInfo> requests;
    size_t requestCount = 0;
    // Summed over all handler calls, so overlapping requests can add up to more than the time that
    // passed.
    std::chrono::microseconds handling{0};

    void Handle(const httplib::Request& req, httplib::Response& res);
};

void HttpServer::Impl::Handle(const httplib::Request& req, httplib::Response& res) {
    HttpRequestInfo info;
    info.method = req.method;
    info.path = req.path;
    // Taken from the raw target, so the query stays as the client sent it, percent escapes
    // included.
    size_t question = req.target.find('?');
    if (question != std::string::npos) info.query = req.target.substr(question + 1);
    for (const auto& [key, value] : req.headers) info.headers.emplace_back(key, value);
    info.body = req.body;

    HttpHandler handler;
    std::optional<HttpFault> fault;
    {
        // Handler and fault are copied out under the lock and used after it is released, so a slow
        // handler holds up no other request, and a handler may itself call Route or SetFault.
        std::lock_guard<std::mutex> lock(mutex);
        ++requestCount;
        if (requests.size() < kMaxRecordedRequests) requests.push_back(info);
        auto route = routes.find(info.path);
        if (route != routes.end()) {
            handler = route->second;
        } else {
            // An exact route wins over prefixes; among prefixes the longest wins. With "/a" and
            // "/a/b" registered, "/a/b/c" goes to "/a/b", while "/ab" is under neither because the
            // next character must be '/'.
            size_t longest = 0;
            for (const auto& [prefix, candidate] : prefixRoutes) {
                const bool under = info.path.compare(0, prefix.size(), prefix) == 0 &&
                                   (info.path.size() == prefix.size() || info.path[prefix.size()] == '/');
                if (under && prefix.size() >= longest) {
                    longest = prefix.size();
                    handler = candidate;
                }
            }
        }
        // A fault set for the path itself comes first; the entry under "" covers the paths without
        // one.
        auto f = faults.find(info.path);
        if (f == faults.end()) f = faults.find("");
        if (f != faults.end()) fault = f->second;
    }
    // Comes before the delay and the handler: WaitForRequests reports that a request arrived, not
    // that it was answered.
    changed.notify_all();

    if (fault && fault->delayMs && stop.WaitFor(fault->delayMs)) return;

    HttpReply reply;
    if (!handler) {
        reply.status = 404;
        reply.body = "not found";
        reply.contentType = "text/plain";
    } else {
        const auto start = std::chrono::steady_clock::now();
        // An exception of a handler becomes a 500 reply, which still passes through the fault
        // handling below.
        try {
            reply = handler(info);
        } catch (...) {
            reply = HttpReply{500, "handler failed", "text/plain", {}, 0};
        }
        const auto spent =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        std::lock_guard<std::mutex> lock(mutex);
        handling += spent;
    }
    res.status = reply.status;
    for (const auto& [key, value] : reply.headers) res.set_header(key.c_str(), value);

    // Only a reply with no fault at all and an ordinary body is set whole; a fault that merely
    // delays still takes the provider route.
    if (!fault && reply.fillerBytes == 0 && !reply.sharedBody) {
        res.set_content(reply.body, reply.contentType.c_str());
        return;
    }
    HttpFault f = fault.value_or(HttpFault{});
    // The provider runs after Handle has returned, so it holds the body through a shared pointer
    // captured by value. A sharedBody is used as it is, without a copy.
    std::shared_ptr<const std::string> body =
        reply.sharedBody ? reply.sharedBody : std::make_shared<const std::string>(std::move(reply.body));
    // A filler length takes the place of the body. With a body of 1000 bytes, announceLength 5000
    // and cutAfter 300, the head says 5000 and 300 bytes follow before the connection ends; a
    // cutAfter beyond the body changes nothing.
    uint64_t realLength = reply.fillerBytes ? reply.fillerBytes : body->size();
    uint64_t announced = f.announceLength ? f.announceLength : realLength;
    uint64_t sendUpTo = std::min(realLength, f.cutAfter.value_or(realLength));
    bool filler = reply.fillerBytes != 0;
    const StopSignal* stopSignal = &stop;
    auto provide = [=](size_t offset, size_t length, httplib::DataSink& sink) {
        if (f.dropAfterHead || offset >= sendUpTo) return false;  // ends the connection early
        // Pauses between pieces, not before the first one; a stop during the pause ends the
        // transfer.
        if (f.pieceDelayMs && offset > 0 && stopSignal->WaitFor(f.pieceDelayMs)) return false;
        size_t count = static_cast<size_t>(std::min<uint64_t>(length, sendUpTo - offset));
        count = std::min(count, f.pieceBytes ? static_cast<size_t>(f.pieceBytes) : kProviderChunk);
        if (filler) {
            std::string chunk(count, '\0');
            for (size_t i = 0; i < count; ++i) chunk[i] = FillerByte(offset + i);
            return sink.write(chunk.data(), chunk.size());
        }
        return sink.write(body->data() + offset, count);
    };
    if (f.chunked) {
        res.set_chunked_content_provider(
            reply.contentType.c_str(), [=](size_t offset, httplib::DataSink& sink) {
                if (offset >= sendUpTo) {
                    if (sendUpTo < realLength) return false;  // a cut body: no closing chunk
                    sink.done();
                    return true;
                }
                // Offers all that is left; provide limits it to one piece, and httplib calls again
                // with the next offset.
                return provide(offset, static_cast<size_t>(sendUpTo - offset), sink);
            });
        return;
    }
    res.set_content_provider(static_cast<size_t>(announced), reply.contentType.c_str(), provide);
}

HttpServer::HttpServer(HttpScheme scheme) : m_impl(std::make_unique<Impl>(scheme)) {
    // The lambda holds the Impl itself, whose address stays the same for the life of the server
    // object.
    Impl* impl = m_impl.get();
    auto handle = [impl](const httplib::Request& req, httplib::Response& res) { impl->Handle(req, res); };
    impl->server.Get(".*", handle);
    impl->server.Post(".*", handle);
    impl->server.Put(".*", handle);
    impl->server.Delete(".*", handle);
    // One request per connection: Stop never waits for an idle kept-alive connection.
    impl->server.set_keep_alive_max_count(1);
}

HttpServer::~HttpServer() {
    Stop();
}

void HttpServer::Route(const std::string& path, HttpHandler handler) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->routes[path] = std::move(handler);
}

// Returns a copy of an exact route's handler, or an empty one; prefix routes are not searched. A
// caller can wrap the copy and register it again with Route.
HttpHandler HttpServer::Handler(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto it = m_impl->routes.find(path);
    return it == m_impl->routes.end() ? HttpHandler() : it->second;
}

void HttpServer::RoutePrefix(const std::string& prefix, HttpHandler handler) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->prefixRoutes[prefix] = std::move(handler);
}

void HttpServer::SetFault(const std::string& path, const HttpFault& fault) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->faults[path] = fault;
}

void HttpServer::ClearFaults() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->faults.clear();
}

// Returns false when already started or when the port cannot be bound. Port 0 lets the system
// choose; binding happens before the thread starts, so Port and BaseUrl are valid on return.
bool HttpServer::Start(uint16_t port) {
    if (m_impl->thread.joinable()) return false;
    m_impl->stop.Reset();
    // bind_to_port answers yes or no, bind_to_any_port gives the port itself; both are brought to
    // a port number, or a value of zero or less on failure.
    int bound = port ? (m_impl->server.bind_to_port("127.0.0.1", port) ? port : -1)
                     : m_impl->server.bind_to_any_port("127.0.0.1");
    if (bound <= 0) return false;
    m_impl->port = bound;
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->server.listen_after_bind(); });
    // Wait (bounded) until the server accepts.
    for (int i = 0; i < 500 && !m_impl->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Also reached when the wait runs out after 500 rounds of 2 ms, about a second; true means
    // that the port is bound and the thread started.
    return true;
}

std::string HttpServer::AuthorityPem() const {
    return m_impl->authorityPem;
}

uint16_t HttpServer::Port() const {
    return static_cast<uint16_t>(m_impl->port);
}

std::string HttpServer::BaseUrl() const {
    return (m_impl->scheme == HttpScheme::Http ? "http://127.0.0.1:" : "https://127.0.0.1:") +
           std::to_string(m_impl->port);
}

// The signal is raised first: a worker sleeping in a fault's delay would otherwise hold up the
// join for the whole delay. A second call finds no joinable thread and returns.
void HttpServer::Stop() {
    if (!m_impl->thread.joinable()) return;
    m_impl->stop.Raise();
    m_impl->server.stop();
    m_impl->thread.join();
}

std::vector<HttpRequestInfo> HttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->requests;
}

size_t HttpServer::RequestCount() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->requestCount;
}

// Counts from the construction of the server, not from this call, so it returns at once when
// `count` has been reached already; false on timeout.
bool HttpServer::WaitForRequests(size_t count, uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    return m_impl->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return m_impl->requestCount >= count; });
}

std::chrono::microseconds HttpServer::HandlingTime() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->handling;
}

}  // namespace quotesim
