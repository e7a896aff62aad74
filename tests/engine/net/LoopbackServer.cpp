#include "engine/net/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <stdexcept>

namespace testnet {

namespace {
// One request per connection: clients that keep their connection pooled (the game's shared
// web client) would otherwise hold the server's stop for its keep-alive time-out. And no
// SO_REUSEPORT (the library's default): with it, a second test process could bind the same
// address and port and take half of this server's requests.
void Configure(httplib::Server& server) {
    server.set_keep_alive_max_count(1);
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
}
} // namespace

LoopbackServer::LoopbackServer() : m_server(std::make_unique<httplib::Server>()) { Configure(*m_server); }

LoopbackServer::LoopbackServer(const std::string& certFile, const std::string& keyFile)
    : m_server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), m_tls(true) {
    Configure(*m_server);
}

// stop() must come before join(), because the thread sits in listen_after_bind() until the server
// is stopped. The thread is not joinable when no Listen() ever got as far as starting it.
LoopbackServer::~LoopbackServer() {
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

// Call this at most once with success per object: assigning a new thread over one that is still
// joinable terminates the process.
bool LoopbackServer::Listen(const std::string& host, int port) {
    int bound = port;
    if (port == 0) {
        bound = m_server->bind_to_any_port(host.c_str());
        if (bound < 0) return false;
    } else if (!m_server->bind_to_port(host.c_str(), port)) {
        return false;
    }
    m_host = host;
    m_port = bound;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits for the serving thread to report itself running, with at most 2000 sleeps of a
    // millisecond, so a caller that gets true can send requests at once.
    for (int i = 0; i < 2000 && !m_server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_server->is_running();
}

bool LoopbackServer::ListenOnAnyLoopback(int port) {
    std::mt19937 rng(static_cast<unsigned>(std::random_device{}()) ^ static_cast<unsigned>(getpid()));
    const int start = 2 + static_cast<int>(rng() % 253);
    for (int k = 0; k < 253; ++k) {
        // Wraps around so that each address is tried once: with start 254, k = 0 gives 254 and k =
        // 1 gives 2 + 253 % 253 = 2.
        const int x = 2 + (start - 2 + k) % 253;
        if (Listen("127.0.0." + std::to_string(x), port)) return true;
    }
    return false;
}

std::string LoopbackServer::Url(const std::string& path) const {
    return std::string(m_tls ? "https://" : "http://") + m_host + ":" + std::to_string(m_port) + path;
}

namespace {

// Port 0 lets the kernel choose, and getsockname() reads the choice back. The socket is returned
// bound but not listening, and the caller owns the descriptor.
int BindLoopback(int* portOut) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *portOut = ntohs(addr.sin_port);
    return fd;
}

} // namespace

SilentListener::SilentListener() {
    m_fd = BindLoopback(&m_port);
    listen(m_fd, 16);
}

// Failure leaves m_fd at -1 instead of throwing, which lets OnAnyLoopback() simply move on to the
// next address.
SilentListener::SilentListener(const std::string& host, int port) : m_port(port), m_host(host) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return;
    // Reuse an address whose last connections linger in TIME_WAIT (never a live listener's).
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton() accepts numeric IPv4 text only, so a name such as "localhost" ends here as not
    // listening.
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return;
    }
    m_fd = fd;
}

std::unique_ptr<SilentListener> SilentListener::OnAnyLoopback(int port) {
    std::mt19937 rng(static_cast<unsigned>(std::random_device{}()) ^ static_cast<unsigned>(getpid()));
    const int start = static_cast<int>(rng() % 253);
    for (int k = 0; k < 253; ++k) {
        auto listener = std::make_unique<SilentListener>("127.0.0." + std::to_string(2 + (start + k) % 253), port);
        if (listener->Listening()) return listener;
    }
    return nullptr;
}

SilentListener::~SilentListener() {
    if (m_fd >= 0) close(m_fd);
}

RefusingPort::RefusingPort() { m_fd = BindLoopback(&m_port); }

RefusingPort::~RefusingPort() {
    if (m_fd >= 0) close(m_fd);
}

TestCertificate::TestCertificate() {
    // mkdtemp() overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/nightchase-cert-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    m_dir = pattern;
    m_cert = (m_dir / "cert.pem").string();
    m_key = (m_dir / "key.pem").string();

    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* x = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, the version that allows the
    // extensions added below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Valid from an hour ago until two days ahead, so a slightly differing clock does not reject
    // it.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * 2);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(x, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    auto addExt = [&](int nid, const char* value) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        // X509_add_ext() stores a copy, so the extension is still ours to free.
        X509_add_ext(x, ext, -1);
        X509_EXTENSION_free(ext);
    };
    addExt(NID_subject_alt_name, "IP:127.0.0.1");
    addExt(NID_basic_constraints, "critical,CA:TRUE");
    // Signing comes last because the signature covers all the fields and extensions set above.
    X509_sign(x, key, EVP_sha256());

    FILE* f = std::fopen(m_cert.c_str(), "w");
    PEM_write_X509(f, x);
    std::fclose(f);
    f = std::fopen(m_key.c_str(), "w");
    // Without a cipher the key is written unencrypted, so loading it needs no password.
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(x);
    EVP_PKEY_free(key);
}

TestCertificate::~TestCertificate() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

} // namespace testnet
