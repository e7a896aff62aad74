/*
 * Talks to a host program over a Unix socket with two threads of its own. The reader cuts the
 * incoming bytes into lines and passes messages to the host queue or stores getInfo answers by
 * number; the writer sends the lines that the main thread queues. m_sendMutex guards the send
 * queue and its stop flag, while m_mutex guards the closed flag, the answers and the line count.
 * Poll and GetInfo sleep on m_answered, which the reader signals after each line and when the
 * connection ends.
 */
#include "engine/host/PipeHost.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr size_t kMaxShownLine = 200; // a dropped line is quoted up to this many bytes

std::string Shown(std::string_view line) {
    if (line.size() <= kMaxShownLine) return std::string(line);
    return std::string(line.substr(0, kMaxShownLine)) + "…";
}

// The reader thread logs through the host queue, so its warnings appear in order with the messages
// around them.
void LogAnyThread(LogLevel level, const std::string& text) { Host::LogFromAnyThread(static_cast<int>(level), text); }

} // namespace

Result<std::shared_ptr<PipeHost>> PipeHost::Connect(const std::string& path, float timeoutSeconds, int settleMs,
                                                    Limits limits) {
    if (path.empty()) return Failure("host.kind=pipe needs host.socket, the path of the host's Unix socket");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path needs room for its ending zero byte, hence >= and the copy of size + 1 bytes. With
    // the 108 bytes of Linux, 107 is the longest path accepted.
    if (path.size() >= sizeof addr.sun_path)
        return Failure("host.socket is too long for a Unix socket path (" + std::to_string(path.size()) +
                       " bytes): " + path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Failure(std::string("host.kind=pipe: cannot make a socket: ") + std::strerror(errno));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // Saved first because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        return Failure("host.kind=pipe: no host listens on " + path + " (" + std::strerror(err) + ")");
    }
    return std::shared_ptr<PipeHost>(new PipeHost(fd, timeoutSeconds, settleMs, limits));
}

// Unusable values are replaced here so the loops need not check them: a timeout of 0 or less
// becomes 5 seconds, a negative settle time becomes 0, which turns off the wait in Poll, and both
// limits are at least 1. The threads start in the body, when the members they use have been
// initialised.
PipeHost::PipeHost(int fd, float timeoutSeconds, int settleMs, Limits limits)
    : m_fd(fd),
      m_timeout(timeoutSeconds > 0 ? timeoutSeconds : 5.0f),
      m_settleMs(settleMs > 0 ? settleMs : 0),
      m_awaitedEvents(hostproto::AwaitedEvents()),
      m_limits{std::max<size_t>(1, limits.sendQueueLines), std::max<size_t>(1, limits.maxLineBytes)} {
    m_reader = std::thread([this] { ReadLoop(); });
    m_writer = std::thread([this] { WriteLoop(); });
    Log::Info("pipe host: connected");
}

PipeHost::~PipeHost() {
    {
        // The flag is set under the lock so the writer cannot check it, miss the change and then
        // sleep on. Lines still queued are not sent.
        std::lock_guard lock(m_sendMutex);
        m_stopWriting = true;
        m_sendReady.notify_all();
    }
    // Ends a send the host never takes, and the reader's recv.
    ::shutdown(m_fd, SHUT_RDWR);
    // Both threads must have ended before the descriptor is closed, since its number could
    // otherwise be given to another file while they still use it.
    if (m_writer.joinable()) m_writer.join();
    if (m_reader.joinable()) m_reader.join();
    ::close(m_fd);
}

bool PipeHost::Connected() const {
    std::lock_guard lock(m_mutex);
    return !m_closed;
}

void PipeHost::HandleLine(std::string_view line) {
    // Accepts lines ended by CR LF as well. An empty line is skipped but still counted below.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) {
        hostproto::HostLine h = hostproto::ParseHostLine(line);
        switch (h.kind) {
            case hostproto::HostLine::Kind::Deliver:
                Host::Deliver(h.object, h.method, h.arg);
                // Counted after the message is queued, so when Poll sees the new count the message
                // is ready for delivery in the same frame.
                ++m_delivers;
                break;
            // The braces end this lock before m_mutex is taken again below; holding it until there
            // would lock the thread against itself.
            case hostproto::HostLine::Kind::Return: {
                std::lock_guard lock(m_mutex);
                m_returns[h.seq] = std::move(h.returned);
                break;
            }
            case hostproto::HostLine::Kind::Invalid:
                LogAnyThread(LogLevel::Warning, "pipe host: dropped a line (" + h.why + "): " + Shown(line));
                break;
        }
    }
    // Taken for each line, even one that changed only m_delivers: without the lock, Poll could
    // test its condition just before the count rose and sleep through the signal.
    std::lock_guard lock(m_mutex);
    ++m_lines;
    m_answered.notify_all();
}

void PipeHost::ReadLoop() {
    // buffer holds the start of the line being read; every byte is looked at once: a read
    // searches only what it added. A line past the limit is dropped as it comes (discarding
    // until its end), so memory stays within the limit whatever the host sends.
    std::string buffer;
    bool discarding = false;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the host closed its end and a negative value is an error; both end the loop.
        // An unfinished line left in the buffer is not handled.
        if (n <= 0) break;
        std::string_view data(chunk, static_cast<size_t>(n));
        while (!data.empty()) {
            const size_t nl = data.find('\n');
            const std::string_view piece = data.substr(0, nl);
            if (!discarding) {
                // Checked before appending, so the buffer never exceeds the limit. With a limit of
                // 10, 6 bytes held and 5 more arriving make 11, and the rest of that line is
                // ignored up to its line end.
                if (buffer.size() + piece.size() > m_limits.maxLineBytes) {
                    discarding = true;
                    buffer.clear();
                    buffer.shrink_to_fit();
                } else {
                    buffer.append(piece);
                }
            }
            // No line end yet: the piece stays in the buffer, and the next recv continues it.
            if (nl == std::string_view::npos) break;
            data.remove_prefix(nl + 1);
            if (discarding) {
                discarding = false;
                ++m_longLines;
                LogAnyThread(LogLevel::Warning, "pipe host: dropped a line longer than " +
                                                    std::to_string(m_limits.maxLineBytes) +
                                                    " bytes (host.maxLineBytes)");
                // A dropped line counts and wakes the waiters just as a handled one does.
                std::lock_guard lock(m_mutex);
                ++m_lines;
                m_answered.notify_all();
                continue;
            }
            HandleLine(buffer);
            buffer.clear();
        }
    }
    {
        std::lock_guard lock(m_mutex);
        // Set before the signal so that a waiting GetInfo or Poll stops at once instead of sitting
        // out its time.
        m_closed = true;
        m_answered.notify_all();
    }
    LogAnyThread(LogLevel::Warning, "pipe host: the host closed the connection; going on without a host");
}

void PipeHost::WriteLoop() {
    for (;;) {
        std::string line;
        {
            std::unique_lock lock(m_sendMutex);
            m_sendReady.wait(lock, [&] { return m_stopWriting || !m_sendQueue.empty(); });
            // Stopping comes before sending, so a full queue does not delay the destructor.
            if (m_stopWriting) return;
            line = std::move(m_sendQueue.front());
            m_sendQueue.pop_front();
        }
        // The lock is released by now, so a slow host blocks this thread and not the callers of
        // WriteLine. A send may take only part of a line: after 60 of 100 bytes the loop goes on
        // with the other 40.
        size_t sent = 0;
        while (sent < line.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error; the default SIGPIPE
            // would end the process.
            const ssize_t n = ::send(m_fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return; // the reader notices the closed connection and says so
            sent += static_cast<size_t>(n);
        }
    }
}

// Never waits for the host. With a limit of 3 and A, B, C queued, adding D removes A and leaves B,
// C, D.
void PipeHost::WriteLine(std::string line) {
    line.push_back('\n');
    bool dropped = false;
    {
        std::lock_guard lock(m_sendMutex);
        if (m_sendQueue.size() >= m_limits.sendQueueLines) {
            m_sendQueue.pop_front();
            dropped = true;
        }
        m_sendQueue.push_back(std::move(line));
        m_sendReady.notify_one();
    }
    if (!dropped) {
        ++m_written;
        return;
    }
    // One line out, one in: the count of lines handed to the host stays.
    ++m_dropped;
    // The warning is given once per connection, while m_dropped goes on counting.
    if (!m_toldDropping) {
        m_toldDropping = true;
        Log::Warning("pipe host: the host is not reading; " + std::to_string(m_limits.sendQueueLines) +
                     " lines wait for it (host.sendQueueLines), so the oldest are dropped from now on");
    }
}

void PipeHost::Poll() {
    // Waits for as many messages as awaited requests were written since the last call. With 7
    // written against 5 then, and 10 messages counted then, it waits until the count reaches 12,
    // the connection closes or the settle time runs out. Any message counts, whichever request it
    // belongs to.
    const uint64_t awaited = m_awaitedWritten.load() - m_awaitedAtPoll;
    if (m_settleMs > 0 && awaited > 0) {
        std::unique_lock lock(m_mutex);
        m_answered.wait_for(lock, std::chrono::milliseconds(m_settleMs),
                            [&] { return m_closed || m_delivers.load() >= m_deliversAtPoll + awaited; });
    }
    // Both marks move on even after a timeout, so an answer that never comes holds up one frame
    // and not the following ones.
    m_awaitedAtPoll = m_awaitedWritten.load();
    m_deliversAtPoll = m_delivers.load();
}

void PipeHost::SendRequest(int id, std::optional<std::string_view> text) {
    if (!Connected()) return;
    WriteLine(hostproto::RequestLine(id, text));
    // Counted only for requests that were queued; one refused for a closed connection must not
    // make Poll wait.
    if (hostproto::IsAwaited(m_awaitedEvents, id)) ++m_awaitedWritten;
}

std::string PipeHost::GetInfo() {
    int64_t seq;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            Log::Warning("pipe host: getInfo without a connection; the channel information is empty");
            return "";
        }
        seq = m_nextSeq++;
    }
    // Queued with m_mutex released, since the reader needs that lock to store the answer. An
    // answer arriving before the wait begins is not lost, because the condition is tested before
    // sleeping.
    WriteLine(hostproto::GetInfoLine(seq));
    std::unique_lock lock(m_mutex);
    const bool answered = m_answered.wait_for(lock, std::chrono::duration<float>(m_timeout),
                                              [&] { return m_closed || m_returns.count(seq) > 0; });
    // The map decides, not the closed flag, so an answer that came just before the connection
    // ended is still returned. Here answered is true for a closed connection as well and only
    // picks the warning.
    auto it = m_returns.find(seq);
    if (it == m_returns.end()) {
        // Released before logging so the reader is not held up meanwhile.
        lock.unlock();
        Log::Warning(
            answered ? "pipe host: the connection closed before getInfo was answered; the channel information is empty"
                     : "pipe host: no answer to getInfo within " + std::to_string(m_timeout) +
                           " s (host.timeoutSeconds); the channel information is empty");
        return "";
    }
    std::string text = std::move(it->second);
    m_returns.erase(it);
    return text;
}

} // namespace engine
