#pragma once
// Real HTTP(S) servers on loopback addresses for tests, plus the two broken peers a client
// must survive: a port that refuses and a listener that accepts and never answers.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace testnet {

// A cpp-httplib server listening on one loopback address in its own thread.
class LoopbackServer {
public:
    // Plain HTTP.
    LoopbackServer();
    // HTTPS with the given certificate and key files (PEM).
    LoopbackServer(const std::string& certFile, const std::string& keyFile);
    ~LoopbackServer();

    // Routes are added here before Listen().
    httplib::Server& Http() { return *m_server; }

    // Binds host:port (port 0 = any free port) and starts serving; false when the address is taken.
    bool Listen(const std::string& host = "127.0.0.1", int port = 0);
    // Binds port on the first free address 127.0.0.2 ... 127.0.0.254 (several test processes
    // can share a fixed port that way); false when none is free.
    bool ListenOnAnyLoopback(int port);

    const std::string& Host() const { return m_host; }
    int Port() const { return m_port; }
    // "http://host:port" + path (https for a TLS server).
    std::string Url(const std::string& path) const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::string m_host;
    int m_port = 0;
    bool m_tls = false;
};

// A listening socket that never accepts: connections complete in the kernel's backlog and
// then hear nothing, so only a time-out ends a request to it.
class SilentListener {
public:
    // On 127.0.0.1, any free port.
    SilentListener();
    // On host:port; Listening() is false when that address is taken.
    SilentListener(const std::string& host, int port);
    // On port of the first free address 127.0.0.2 ... 127.0.0.254.
    static std::unique_ptr<SilentListener> OnAnyLoopback(int port);
    ~SilentListener();
    bool Listening() const { return m_fd >= 0; }
    const std::string& Host() const { return m_host; }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
    std::string m_host = "127.0.0.1";
};

// A loopback port with nobody listening on it: connections are refused. The port stays bound
// (but not listening) for the object's life, so no other process can take it meanwhile.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A self-signed certificate for 127.0.0.1 and its key, written as PEM files into a fresh
// temporary folder that is removed with the object.
class TestCertificate {
public:
    TestCertificate();
    ~TestCertificate();
    const std::string& CertFile() const { return m_cert; }
    const std::string& KeyFile() const { return m_key; }

private:
    std::filesystem::path m_dir;
    std::string m_cert;
    std::string m_key;
};

} // namespace testnet
