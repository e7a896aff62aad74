#pragma once
// The host end of the pipe protocol (see src/engine/host/PipeHost.h): listens on a Unix
// socket, takes one game connection, records every line the game sends, and answers as a
// host application would: getInfo with its channel information, each request with the reply
// its rules give (by default events 1, 2, 5, 7 and 8 with code 1, the others not at all).
// Header-only; used by the host program pipe_host.cpp and by the tests.
#include "engine/host/HostProtocol.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace hosttool {

using engine::hostproto::GameLine;

class PipePeer {
public:
    explicit PipePeer(std::string path) : m_path(std::move(path)) {
        ::unlink(m_path.c_str());
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (m_listen < 0 || m_path.size() >= sizeof addr.sun_path) return;
        std::memcpy(addr.sun_path, m_path.c_str(), m_path.size() + 1);
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 4) != 0) {
            ::close(m_listen);
            m_listen = -1;
            return;
        }
        m_thread = std::thread([this] { Run(); });
    }
    ~PipePeer() {
        m_stopping = true;
        if (m_listen >= 0) ::shutdown(m_listen, SHUT_RDWR);
        CloseConnection();
        if (m_thread.joinable()) m_thread.join();
        if (m_listen >= 0) ::close(m_listen);
        ::unlink(m_path.c_str());
    }
    PipePeer(const PipePeer&) = delete;
    PipePeer& operator=(const PipePeer&) = delete;

    bool Listening() const { return m_listen >= 0; }
    const std::string& Path() const { return m_path; }

    // The answer to getInfo (nullopt: never answer).
    void SetInfo(std::optional<std::string> json) {
        std::lock_guard lock(m_mutex);
        m_info = std::move(json);
    }
    // Channel information of a public host of this channel.
    static std::string InfoFor(int channel, const std::string& serverType = "public_server") {
        return nlohmann::ordered_json{
            {"mServertype", serverType}, {"mChannel", channel}, {"mCompany", "测试公司"}, {"mQQ", "10000"}}
            .dump();
    }
    // Codes answered to successive requests of an event (nullopt: no answer); the last one
    // repeats. An empty list restores the table's reply.
    void SetReplies(int eventId, std::vector<std::optional<int>> codes) {
        std::lock_guard lock(m_mutex);
        if (codes.empty())
            m_replies.erase(eventId);
        else
            m_replies[eventId] = {std::move(codes), 0};
    }
    // Seconds between a request and its reply (the host program's scripted mode).
    void SetDelay(double seconds) { m_delay = seconds; }
    // Called for every line the game sends (the host program prints them).
    void OnLine(std::function<void(const std::string&)> f) {
        std::lock_guard lock(m_mutex);
        m_onLine = std::move(f);
    }

    // Reads a script: JSON Lines of {"info": {...}}, {"reply": <event>, "codes": [1, 0, null]},
    // {"delay": <seconds>}; '#' lines are comments. Returns an error text ("" when read).
    std::string LoadScript(const std::string& file) {
        std::ifstream in(file);
        if (!in) return "cannot read " + file;
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (line.empty() || line[0] == '#') continue;
            const auto j = nlohmann::json::parse(line, nullptr, false);
            const std::string where = file + ":" + std::to_string(n) + ": ";
            if (j.is_discarded() || !j.is_object()) return where + "not a JSON object";
            if (j.contains("info")) {
                if (j["info"].is_null())
                    SetInfo(std::nullopt);
                else
                    SetInfo(j["info"].is_string() ? j["info"].get<std::string>() : j["info"].dump());
            } else if (j.contains("reply")) {
                if (!j["reply"].is_number_integer() || !j.contains("codes") || !j["codes"].is_array())
                    return where + "reply needs an event id and a list of codes";
                std::vector<std::optional<int>> codes;
                for (const auto& c : j["codes"]) {
                    if (c.is_null())
                        codes.push_back(std::nullopt);
                    else if (c.is_number_integer())
                        codes.push_back(c.get<int>());
                    else
                        return where + "a code is an integer or null";
                }
                SetReplies(j["reply"].get<int>(), std::move(codes));
            } else if (j.contains("delay")) {
                if (!j["delay"].is_number()) return where + "delay is a number of seconds";
                SetDelay(j["delay"].get<double>());
            } else {
                return where + "expected info, reply or delay";
            }
        }
        return "";
    }

    // Every request the game sent so far, oldest first.
    std::vector<GameLine> Requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    std::vector<int> RequestIds() const {
        std::vector<int> ids;
        for (const GameLine& g : Requests()) ids.push_back(g.id);
        return ids;
    }
    // Lines from the game that were not protocol lines.
    int BadLines() const { return m_bad.load(); }
    bool WaitForRequests(size_t n, double seconds) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_requests.size() >= n; });
    }
    bool WaitForConnection(double seconds) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_fd >= 0; });
    }
    bool WaitForClose(double seconds) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_gameClosed; });
    }
    // Lines written to the game so far, and lines from the game handled (answered) so far.
    uint64_t LinesSent() const { return m_sent.load(); }
    uint64_t LinesHandled() const { return m_handled.load(); }

    // Writes one raw line (a newline is added).
    void Send(const std::string& line) {
        std::lock_guard lock(m_writeMutex);
        if (m_fd < 0) return;
        const std::string out = line + "\n";
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::send(m_fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
        ++m_sent;
    }
    // A host message to the game's receiver object.
    void Deliver(int msgId, int code) {
        Send(engine::hostproto::DeliverLine("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper",
                                            nlohmann::json{{"iMsgId", msgId}, {"iPararm1", code}}.dump()));
    }
    void CloseConnection() {
        std::lock_guard lock(m_writeMutex);
        if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
    }

private:
    std::optional<int> ReplyFor(int eventId) {
        auto it = m_replies.find(eventId);
        if (it != m_replies.end()) {
            auto& [codes, next] = it->second;
            const std::optional<int> c = codes[std::min(next, codes.size() - 1)];
            ++next;
            return c;
        }
        return engine::hostproto::DefaultReply(eventId);
    }

    void Run() {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        {
            std::lock_guard lock(m_mutex);
            m_fd = fd;
            m_changed.notify_all();
        }
        std::string buffer;
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            // Each byte is looked at once: only what this read added is searched.
            std::string_view data(chunk, static_cast<size_t>(n));
            for (size_t nl; (nl = data.find('\n')) != std::string_view::npos; data.remove_prefix(nl + 1)) {
                buffer.append(data.substr(0, nl));
                Handle(buffer);
                buffer.clear();
                ++m_handled;
            }
            buffer.append(data);
        }
        for (std::thread& t : m_delayed) t.join();
        std::lock_guard lock(m_mutex);
        m_gameClosed = true;
        m_changed.notify_all();
    }

    void Handle(const std::string& line) {
        GameLine g = engine::hostproto::ParseGameLine(line);
        std::optional<std::string> answer;
        {
            std::lock_guard lock(m_mutex);
            if (m_onLine) m_onLine(line);
            if (g.kind == GameLine::Kind::Invalid) {
                ++m_bad;
                return;
            }
            if (g.kind == GameLine::Kind::GetInfo) {
                if (m_info) answer = engine::hostproto::ReturnLine(*m_info, g.seq);
            } else {
                if (std::optional<int> code = ReplyFor(g.id % 100)) {
                    answer =
                        engine::hostproto::DeliverLine("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper",
                                                       nlohmann::json{{"iMsgId", g.id}, {"iPararm1", *code}}.dump());
                }
            }
        }
        // The answer is written before the request is announced: a waiting test that sees the
        // request also sees the reply in LinesSent().
        if (answer) {
            if (m_delay > 0 && g.kind == GameLine::Kind::Request) {
                m_delayed.emplace_back([this, a = *answer, d = m_delay.load()] {
                    std::this_thread::sleep_for(std::chrono::duration<double>(d));
                    if (!m_stopping) Send(a);
                });
            } else {
                Send(*answer);
            }
        }
        std::lock_guard lock(m_mutex);
        if (g.kind == GameLine::Kind::Request) m_requests.push_back(std::move(g));
        m_changed.notify_all();
    }

    std::string m_path;
    int m_listen = -1;
    int m_fd = -1;
    std::thread m_thread;
    std::vector<std::thread> m_delayed;
    mutable std::mutex m_mutex;
    std::mutex m_writeMutex;
    std::condition_variable m_changed;
    std::optional<std::string> m_info = InfoFor(0);
    std::map<int, std::pair<std::vector<std::optional<int>>, size_t>> m_replies;
    std::vector<GameLine> m_requests;
    std::function<void(const std::string&)> m_onLine;
    std::atomic<double> m_delay{0.0};
    std::atomic<int> m_bad{0};
    std::atomic<uint64_t> m_sent{0};
    std::atomic<uint64_t> m_handled{0};
    std::atomic<bool> m_stopping{false};
    bool m_gameClosed = false;
};

} // namespace hosttool
