#include "engine/net/LoopbackServer.h"
#include "engine/net/WebClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <random>
#include <thread>

using engine::WebClient;
using engine::WebRequest;
using engine::WebRequestResult;
using engine::WebSettings;

namespace {

// Polls like the frame loop does (one Poll per "frame", a millisecond apart) until the
// request ends. The minute is a guard against a hang, not a limit any answer is held to.
bool PollUntilDone(WebClient& client, const WebRequest& request) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return request.IsDone();
}

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Http().Get(
            "/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server.Http().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server.Http().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        ASSERT_TRUE(server.Listen());
    }

    testnet::LoopbackServer server;
};

} // namespace

TEST_F(WebRequestTest, SuccessCarriesStatusAndBody) {
    WebClient client;
    auto request = client.Get(server.Url("/ok"));
    EXPECT_FALSE(request->IsDone()) << "a request must not complete inside Get: the frame never blocks";
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Body(), "hello");
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(client.InFlight(), 0u);
}

// Error statuses are answers, not failures to connect: they end as protocol errors and
// keep the body the server sent.
TEST_F(WebRequestTest, ErrorStatusIsProtocolError) {
    struct Case {
        const char* path;
        long status;
        const char* body;
    };
    for (const Case c : {Case{"/missing", 404, "no such page"}, Case{"/broken", 500, "oops"}}) {
        WebClient client;
        auto request = client.Get(server.Url(c.path));
        ASSERT_TRUE(PollUntilDone(client, *request)) << c.path;
        EXPECT_EQ(request->Result(), WebRequestResult::ProtocolError) << c.path;
        EXPECT_EQ(request->ResponseCode(), c.status) << c.path;
        EXPECT_NE(request->Error().find(std::to_string(c.status)), std::string::npos) << request->Error();
        EXPECT_EQ(request->Body(), c.body) << c.path;
    }
}

TEST(WebRequest, RefusedConnectionIsConnectionError) {
    WebClient client;
    testnet::RefusingPort refusing;
    auto request = client.Get("http://127.0.0.1:" + std::to_string(refusing.Port()) + "/x");
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_FALSE(request->Error().empty());
}

// A peer that accepts and then never answers must not hold a request (or whoever awaits
// it) forever: the time-out turns it into a connection error.
TEST(WebRequest, SilentServerEndsByTimeout) {
    testnet::SilentListener silent;
    WebClient client(WebSettings{"", 0.3});
    auto request = client.Get("http://127.0.0.1:" + std::to_string(silent.Port()) + "/never");
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << "ended by the time-out: " << request->Error();
}

// Empty hosts (the offline default of every remote service) and non-web schemes fail at
// once, without touching the network.
TEST(WebRequest, UnusableAddressesFailAtOnce) {
    WebClient client;
    for (const char* url : {"", "file:///etc/passwd", "ftp://127.0.0.1/x", "/getIp", "gopher://127.0.0.1"}) {
        auto request = client.Get(url);
        EXPECT_TRUE(request->IsDone()) << url;
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError) << url;
        EXPECT_FALSE(request->Error().empty()) << url;
        // The browser's client ends the same addresses with the same words: one check serves both.
        const auto checked = WebClient::CheckAddress(url);
        ASSERT_TRUE(checked.HasError()) << url;
        EXPECT_EQ(request->Error(), checked.Error()) << url;
    }
    EXPECT_EQ(client.InFlight(), 0u);
    for (const char* url : {"http://127.0.0.1/x", "HTTPS://example.test/getIp", "Http://a"})
        EXPECT_TRUE(WebClient::CheckAddress(url).Ok()) << url << ": schemes are matched in any case";
}

TEST(WebRequest, BinaryMegabyteBodyArrivesIntact) {
    std::string blob(1 << 20, '\0');
    std::mt19937 rng(7);
    for (auto& c : blob) c = static_cast<char>(rng() & 0xff);
    testnet::LoopbackServer server;
    server.Http().Get("/blob", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(blob, "application/octet-stream");
    });
    ASSERT_TRUE(server.Listen());
    WebSettings settings;
    settings.maxBodyBytes = blob.size();
    WebClient client(settings);
    auto request = client.Get(server.Url("/blob"));
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    ASSERT_EQ(request->Body().size(), blob.size());
    EXPECT_TRUE(request->Body() == blob);
}

TEST(WebRequest, TlsCertificateIsCheckedAndCaFileTrustsLocalOne) {
    testnet::TestCertificate cert;
    testnet::LoopbackServer server(cert.CertFile(), cert.KeyFile());
    server.Http().Get("/getIp",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("深圳市", "text/plain"); });
    ASSERT_TRUE(server.Listen());

    WebClient trusting(WebSettings{cert.CertFile(), 5.0});
    auto good = trusting.Get(server.Url("/getIp"));
    ASSERT_TRUE(PollUntilDone(trusting, *good));
    EXPECT_EQ(good->Result(), WebRequestResult::Success) << good->Error();
    EXPECT_EQ(good->Body(), "深圳市");

    // With the system's authorities only, a self-signed certificate must be refused.
    WebClient strict(WebSettings{"", 5.0});
    auto refused = strict.Get(server.Url("/getIp"));
    ASSERT_TRUE(PollUntilDone(strict, *refused));
    EXPECT_EQ(refused->Result(), WebRequestResult::ConnectionError);
    EXPECT_TRUE(refused->Body().empty());
}

// Each answer waits until every request has reached the server, so requests served one
// after another would answer "alone" (after a generous wait) instead of "together".
TEST(WebRequest, ManyRequestsRunSideBySide) {
    constexpr int kRequests = 6; // within the test server's worker threads
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    testnet::LoopbackServer server;
    server.Http().Get(R"(/n/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(m);
        ++arrived;
        cv.notify_all();
        const bool together = cv.wait_for(lock, std::chrono::seconds(20), [&] { return arrived >= kRequests; });
        res.set_content((together ? "together " : "alone ") + req.matches[1].str(), "text/plain");
    });
    ASSERT_TRUE(server.Listen());
    WebClient client;
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < kRequests; ++i) requests.push_back(client.Get(server.Url("/n/" + std::to_string(i))));
    EXPECT_EQ(client.InFlight(), static_cast<size_t>(kRequests));
    for (int i = 0; i < kRequests; ++i) {
        ASSERT_TRUE(PollUntilDone(client, *requests[i]));
        EXPECT_EQ(requests[i]->Body(), "together " + std::to_string(i));
    }
}

TEST(WebRequest, AbortEndsRequestOnNextPoll) {
    testnet::SilentListener silent;
    WebClient client;
    auto request = client.Get("http://127.0.0.1:" + std::to_string(silent.Port()) + "/");
    client.Poll();
    request->Abort();
    client.Poll();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(client.InFlight(), 0u);
}

// Dropping the caller's handle (its routine ended) while the request is on the wire must not
// crash the client when the answer arrives later; the request is freed once it ends.
TEST(WebRequest, DroppedHandleStillCompletesSafely) {
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<bool> onTheWire{false};
    testnet::LoopbackServer server;
    server.Http().Get("/held", [&](const httplib::Request&, httplib::Response& res) {
        onTheWire = true;
        gate.wait_for(std::chrono::seconds(30));
        res.set_content("late", "text/plain");
    });
    ASSERT_TRUE(server.Listen());
    WebClient client;
    std::weak_ptr<WebRequest> weak;
    {
        auto request = client.Get(server.Url("/held"));
        weak = request;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!onTheWire && std::chrono::steady_clock::now() < giveUp) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(onTheWire) << "the server holds the answer while the handle is dropped";
    }
    EXPECT_FALSE(weak.expired()) << "the client keeps a request it still waits for";
    release.set_value();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (client.InFlight() > 0 && std::chrono::steady_clock::now() < giveUp) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(client.InFlight(), 0u);
    EXPECT_TRUE(weak.expired());
}

// An answer is held in memory only up to the limit: one byte over ends the request as an
// error naming the setting, and an endless answer is not read to its end.
TEST(WebRequest, BodiesAreBoundedByTheLimit) {
    constexpr std::size_t kLimit = 100000;
    std::atomic<std::size_t> streamed{0};
    testnet::LoopbackServer server;
    server.Http().Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    server.Http().Get("/endless", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
            const std::string chunk(64 << 10, 'y');
            if (streamed >= (std::size_t{1} << 30) || !sink.write(chunk.data(), chunk.size())) return false;
            streamed += chunk.size();
            return true;
        });
    });
    ASSERT_TRUE(server.Listen());
    WebSettings settings;
    settings.maxBodyBytes = kLimit;
    WebClient client(settings);

    struct Case {
        std::string path;
        bool fits;
    } cases[] = {{"/bytes/100000", true}, {"/bytes/100001", false}, {"/endless", false}};
    for (const Case& c : cases) {
        auto request = client.Get(server.Url(c.path));
        ASSERT_TRUE(PollUntilDone(client, *request)) << c.path;
        if (c.fits) {
            EXPECT_EQ(request->Result(), WebRequestResult::Success) << c.path << ": " << request->Error();
            EXPECT_EQ(request->Body().size(), kLimit) << c.path;
        } else {
            EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError) << c.path;
            EXPECT_NE(request->Error().find("net.maxBodyBytes (100000 bytes)"), std::string::npos) << request->Error();
            EXPECT_TRUE(request->Body().empty()) << "a cut-off answer is not handed on half read";
        }
    }
    EXPECT_LT(streamed.load(), std::size_t{64} << 20) << "the endless answer was read on far past the limit";
}
