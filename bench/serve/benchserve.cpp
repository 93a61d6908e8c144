// Load client for bench/serve/serve.sh, loopback only; every mode ends by itself. The password
// comes on standard input.
//
//   melkrado-bench-serve search URL NAME CLIENTS REQUESTS SECONDS PATH [PATH...]
//       CLIENTS clients, each logged in with a session of its own on one kept-alive connection,
//       ask one request after another (the next PATH in turn, a client starting at its own one,
//       so that different criteria are each a fresh search): the answer times, summed up.
//   melkrado-bench-serve first-byte URL NAME COUNT PATH [RANGE]
//       COUNT requests one after another, each ended at its first byte of body: the times to it
//       (RANGE, as "bytes=1000-", is sent as the Range header: a seek).
//   melkrado-bench-serve listeners URL NAME COUNT SECONDS PATH
//       COUNT listeners at once play the WAV at PATH in real time (16,000 bytes a second after
//       its 44-byte head, reading no more than two seconds ahead) for SECONDS: how many fell
//       behind (a piece came after the half-second's buffer they started with ran out).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Setup {
    std::string url;
    std::string name;
    std::string password;
    int clients = 20;
    int requests = 20;
    double seconds = 60;
    std::vector<std::string> paths;
};

// Answer times in milliseconds, and the requests that failed, of every client.
class Timings {
public:
    void add(double ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ms.push_back(ms);
        m_last = Clock::now();
    }
    // From the first request's start to the last answer.
    void begin()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_first == Clock::time_point())
            m_first = Clock::now();
    }
    double seconds() const { return std::chrono::duration<double>(m_last - m_first).count(); }
    void fail(const std::string &why)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failures++ < 5)
            std::fprintf(stderr, "melkrado-bench-serve: %s\n", why.c_str());
    }
    void print(double wallSeconds)
    {
        std::sort(m_ms.begin(), m_ms.end());
        const auto at = [this](double share) {
            return m_ms.empty() ? 0.0
                                : m_ms[std::min(m_ms.size() - 1, size_t(share * m_ms.size()))];
        };
        std::printf("requests %zu failed %d wall %.2f s rate %.0f/s median %.1f ms p90 %.1f ms"
                    " p99 %.1f ms max %.1f ms\n",
            m_ms.size(), m_failures, wallSeconds, m_ms.size() / wallSeconds, at(0.5), at(0.9),
            at(0.99), m_ms.empty() ? 0.0 : m_ms.back());
    }
    int failures() const { return m_failures; }

private:
    std::mutex m_mutex;
    std::vector<double> m_ms;
    int m_failures = 0;
    Clock::time_point m_first;
    Clock::time_point m_last;
};

bool IsLoopback(const std::string &url)
{
    for (const char *prefix : { "http://127.0.0.1:", "http://localhost:", "http://[::1]:" }) {
        if (url.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

// Logs in on client; the session cookie, or "" with the failure told.
std::string LogIn(httplib::Client &client, const Setup &setup, Timings &timings)
{
    const std::string body
        = "{\"name\":\"" + setup.name + "\",\"password\":\"" + setup.password + "\"}";
    const httplib::Headers headers { { "Origin", setup.url } };
    const Clock::time_point start = Clock::now();
    const httplib::Result result = client.Post("/api/login", headers, body, "application/json");
    if (!result || result->status != 200) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        timings.fail("login failed after " + std::to_string(int(ms))
            + " ms: " + (result ? std::to_string(result->status) : to_string(result.error())));
        return {};
    }
    const std::string cookie = result->get_header_value("Set-Cookie");
    return cookie.substr(0, cookie.find(';'));
}

// Lets the clients begin together once every one has logged in: a login's password hash
// takes the store's thread a while, and is not what is timed.
class StartLine {
public:
    explicit StartLine(int clients)
        : m_waiting(clients)
    {
    }
    void arrive()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_waiting == 0)
            m_all.notify_all();
        m_all.wait(lock, [this] { return m_waiting == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_all;
    int m_waiting;
};

void RunSearchClient(const Setup &setup, int index, StartLine &start, Timings &timings)
{
    httplib::Client client(setup.url);
    client.set_keep_alive(true);
    client.set_read_timeout(30, 0);
    const std::string cookie = LogIn(client, setup, timings);
    start.arrive();
    if (cookie.empty())
        return;
    timings.begin();
    const Clock::time_point end = Clock::now()
        + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(setup.seconds));
    const httplib::Headers headers { { "Cookie", cookie } };
    for (int i = 0; i < setup.requests && Clock::now() < end; ++i) {
        const std::string &path = setup.paths[size_t(index + i) % setup.paths.size()];
        const Clock::time_point start = Clock::now();
        const httplib::Result result = client.Get(path, headers);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!result || result->status != 200)
            timings.fail(path + ": "
                + (result ? std::to_string(result->status) : to_string(result.error())));
        else
            timings.add(ms);
    }
}

// Times COUNT requests of PATH, one after another, to their first byte of body.
int RunFirstBytes(const Setup &setup, int count, const std::string &range)
{
    httplib::Client client(setup.url);
    client.set_read_timeout(30, 0);
    Timings timings;
    const std::string cookie = LogIn(client, setup, timings);
    if (cookie.empty())
        return 1;
    httplib::Headers headers { { "Cookie", cookie } };
    if (!range.empty())
        headers.emplace("Range", range);
    const Clock::time_point begun = Clock::now();
    for (int i = 0; i < count; ++i) {
        const Clock::time_point start = Clock::now();
        double ms = -1;
        client.Get(
            setup.paths.front(), headers, [](const httplib::Response &) { return true; },
            [&](const char *, size_t) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                return false; // the first byte is all that is timed
            });
        if (ms < 0)
            timings.fail(setup.paths.front() + ": no body");
        else
            timings.add(ms);
        if (i == 0)
            std::printf("first request (converted afresh unless kept) %.1f ms; then ", ms);
    }
    timings.print(std::chrono::duration<double>(Clock::now() - begun).count());
    return timings.failures() == 0 ? 0 : 1;
}

// What one listener met: the time to its first byte, and how late, at worst, a piece came after
// the player needed it (negative: always in time).
struct Listening {
    double firstByteMs = -1;
    double worstLateMs = -1e9;
};

// One listener playing in real time from its first byte on, after a half-second's buffer.
Listening Listen(const Setup &setup, const std::string &cookie, Timings &timings)
{
    constexpr double kBytesPerSecond = 16000;
    constexpr double kHeadBytes = 44;
    constexpr double kBufferSeconds = 0.5;
    constexpr double kMostAheadSeconds = 2;
    httplib::Client client(setup.url);
    client.set_read_timeout(30, 0);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start
        + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(setup.seconds));
    Clock::time_point first;
    double received = 0;
    Listening listening;
    const auto playedAt = [&](double bytes) {
        const double seconds = kBufferSeconds + std::max(0.0, bytes - kHeadBytes) / kBytesPerSecond;
        return first
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    const httplib::Result result = client.Get(
        setup.paths.front(), { { "Cookie", cookie } },
        [](const httplib::Response &response) { return response.status == 200; },
        [&](const char *, size_t size) {
            const Clock::time_point now = Clock::now();
            if (received == 0) {
                first = now;
                listening.firstByteMs
                    = std::chrono::duration<double, std::milli>(now - start).count();
            }
            listening.worstLateMs = std::max(listening.worstLateMs,
                std::chrono::duration<double, std::milli>(now - playedAt(received)).count());
            received += double(size);
            // A player reads no further ahead than its buffer; the rest waits in the socket.
            std::this_thread::sleep_until(
                std::min(end, playedAt(received - kMostAheadSeconds * kBytesPerSecond)));
            return Clock::now() < end;
        });
    if (received == 0)
        timings.fail(setup.paths.front() + ": "
            + (result ? std::to_string(result->status) : to_string(result.error())));
    return listening;
}

int RunListeners(const Setup &setup, int count)
{
    httplib::Client client(setup.url);
    Timings timings;
    const std::string cookie = LogIn(client, setup, timings);
    if (cookie.empty())
        return 1;
    std::vector<Listening> met;
    met.resize(size_t(count));
    std::vector<std::thread> listeners;
    for (int i = 0; i < count; ++i)
        listeners.emplace_back([&, i] { met[size_t(i)] = Listen(setup, cookie, timings); });
    for (std::thread &listener : listeners)
        listener.join();
    std::vector<double> firsts;
    double latest = -1e9;
    int behind = 0;
    for (const Listening &listening : met) {
        firsts.push_back(listening.firstByteMs);
        latest = std::max(latest, listening.worstLateMs);
        behind += listening.worstLateMs > 0 ? 1 : 0;
    }
    std::sort(firsts.begin(), firsts.end());
    std::printf("listeners %d for %.0f s: first byte median %.1f ms, max %.1f ms; fell behind"
                " real time %d (latest piece %.1f ms after it was needed, negative: ahead);"
                " failed %d\n",
        count, setup.seconds, firsts[firsts.size() / 2], firsts.back(), behind, latest,
        timings.failures());
    return behind == 0 && timings.failures() == 0 ? 0 : 1;
}

int RunSearches(Setup &setup)
{
    Timings timings;
    StartLine startLine(setup.clients);
    std::vector<std::thread> clients;
    for (int i = 0; i < setup.clients; ++i)
        clients.emplace_back([&, i] { RunSearchClient(setup, i, startLine, timings); });
    for (std::thread &client : clients)
        client.join();
    timings.print(timings.seconds());
    return timings.failures() == 0 ? 0 : 1;
}

int Usage()
{
    std::fprintf(stderr,
        "usage: melkrado-bench-serve search URL NAME CLIENTS REQUESTS SECONDS PATH [PATH...]\n"
        "       melkrado-bench-serve first-byte URL NAME COUNT PATH [RANGE]\n"
        "       melkrado-bench-serve listeners URL NAME COUNT SECONDS PATH\n"
        "(password on standard input; URL on loopback)\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const int least = mode == "search" ? 8
        : mode == "first-byte"         ? 6
        : mode == "listeners"          ? 7
                                       : 99;
    if (argc < least || !IsLoopback(argv[2]))
        return Usage();
    Setup setup;
    setup.url = argv[2];
    setup.name = argv[3];
    std::getline(std::cin, setup.password);
    if (mode == "first-byte") {
        setup.paths = { argv[5] };
        return RunFirstBytes(setup, std::max(1, std::atoi(argv[4])), argc > 6 ? argv[6] : "");
    }
    if (mode == "listeners") {
        setup.seconds = std::max(1.0, std::atof(argv[5]));
        setup.paths = { argv[6] };
        return RunListeners(setup, std::max(1, std::atoi(argv[4])));
    }
    setup.clients = std::atoi(argv[4]);
    setup.requests = std::atoi(argv[5]);
    setup.seconds = std::atof(argv[6]);
    setup.paths.assign(argv + 7, argv + argc);
    if (setup.clients < 1 || setup.requests < 1 || setup.seconds <= 0)
        return Usage();
    return RunSearches(setup);
}
