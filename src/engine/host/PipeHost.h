#pragma once
// The pipe host: any program acting as the host application, reached over a Unix-domain
// stream socket (path: setting host.socket), one JSON object per line.
//   game to host: {"call":"SendVesperMessageToPlatform","id":305,"str":"test_reward"}
//                 ("str" is null for a null string) and {"call":"getInfo","seq":1}
//   host to game: {"return":"<text>","seq":1} answers getInfo (awaited at most
//                 host.timeoutSeconds, default 5, then "" with a log line saying why);
//                 {"deliver":"<object>","method":"<operation>","arg":"<text>"} at any time.
// Any other line is logged and dropped, and so is a line longer than host.maxLineBytes
// (default 1 MiB: one log line, nothing of it kept). When the socket closes the game logs it
// and goes on without a host. A reader thread takes the lines, looking at each byte once;
// everything it learns reaches the main thread through the host-message queue.
// Writes never wait for the host: the game's lines go into a queue that a writer thread
// empties. While the host does not read, the queue holds up to host.sendQueueLines lines;
// beyond that the oldest is dropped and counted, and the log says so once.
#include "engine/host/Host.h"
#include "engine/host/HostProtocol.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// The pipe's bounds.
struct PipeLimits {
    size_t sendQueueLines = 4096;  // host.sendQueueLines: lines waiting for the host at most
    size_t maxLineBytes = 1 << 20; // host.maxLineBytes: longest line read from the host
};

class PipeHost : public Host {
public:
    // Connects to the socket at path; an error saying what and where when it cannot.
    // settleMs: after a frame that sent requests the host answers (host.awaitedEvents), the
    // next frame waits up to this many milliseconds of real time for as many host messages
    // (host.settleMs; 0 = never waits), so a headless run, whose frames take no real time,
    // sees a host's answers "at once" whatever the machine's load.
    using Limits = PipeLimits;
    static Result<std::shared_ptr<PipeHost>> Connect(const std::string& path, float timeoutSeconds, int settleMs = 0,
                                                     Limits limits = PipeLimits());
    ~PipeHost() override;

    std::string_view Kind() const override { return "pipe"; }
    void SendRequest(int id, std::optional<std::string_view> text) override;
    std::string GetInfo() override;
    void Poll() override;
    // False once the host closed the connection.
    bool Connected() const override;
    // Lines read from the host so far (each handed on before it is counted), too long ones too.
    uint64_t LinesReceived() const { return m_lines.load(); }
    // Lines handed to the host so far: written, or queued to be written (dropped ones are not
    // counted).
    uint64_t LinesWritten() const { return m_written.load(); }
    // Lines dropped from the send queue because the host did not read them in time.
    uint64_t LinesDropped() const { return m_dropped.load(); }
    // Lines from the host dropped for their length.
    uint64_t LongLinesDropped() const { return m_longLines.load(); }

private:
    PipeHost(int fd, float timeoutSeconds, int settleMs, Limits limits);
    void ReadLoop();
    void WriteLoop();
    // A line read whole from the host.
    void HandleLine(std::string_view line);
    // Queues one line for the writer; never waits.
    void WriteLine(std::string line);

    int m_fd = -1;
    float m_timeout = 5.0f;
    int m_settleMs = 0;
    std::vector<int> m_awaitedEvents;
    std::atomic<uint64_t> m_awaitedWritten{0};
    std::atomic<uint64_t> m_delivers{0};
    uint64_t m_awaitedAtPoll = 0;
    uint64_t m_deliversAtPoll = 0;
    Limits m_limits;
    std::thread m_reader;
    std::thread m_writer;
    std::mutex m_sendMutex;
    std::condition_variable m_sendReady;
    std::deque<std::string> m_sendQueue;
    bool m_stopWriting = false;
    bool m_toldDropping = false; // main thread
    std::atomic<uint64_t> m_dropped{0};
    std::atomic<uint64_t> m_longLines{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_answered;
    std::map<int64_t, std::string> m_returns;
    int64_t m_nextSeq = 1;
    bool m_closed = false;
    std::atomic<uint64_t> m_lines{0};
    std::atomic<uint64_t> m_written{0};
};

} // namespace engine
