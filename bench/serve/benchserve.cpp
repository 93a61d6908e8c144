// Load client for bench/serve/serve.sh: CLIENTS clients, each logged in with a session of its
// own on one kept-alive connection, ask a running service one request after another and the
// answer times are summed up. Loopback only; it ends by itself after REQUESTS requests a client
// or SECONDS, whichever comes first.
//
//   melkrado-bench-serve search URL NAME CLIENTS REQUESTS SECONDS PATH [PATH...]
//
// The password comes on standard input. Each request takes the next PATH in turn (a client
// starts at its own one), so that paths with different criteria are each a fresh search.
// Modes other than "search" (the audio's first byte, a seek, listeners in real time) are added
// as further functions beside runSearchClient with the same Timings.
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
    }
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
    const httplib::Result result = client.Post("/api/login", headers, body, "application/json");
    if (!result || result->status != 200) {
        timings.fail("login failed: "
            + (result ? std::to_string(result->status) : to_string(result.error())));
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

int Usage()
{
    std::fprintf(stderr,
        "usage: melkrado-bench-serve search URL NAME CLIENTS REQUESTS SECONDS PATH [PATH...]"
        " (password on standard input)\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 8 || std::string(argv[1]) != "search")
        return Usage();
    Setup setup;
    setup.url = argv[2];
    setup.name = argv[3];
    setup.clients = std::atoi(argv[4]);
    setup.requests = std::atoi(argv[5]);
    setup.seconds = std::atof(argv[6]);
    setup.paths.assign(argv + 7, argv + argc);
    if (!IsLoopback(setup.url) || setup.clients < 1 || setup.requests < 1 || setup.seconds <= 0)
        return Usage();
    std::getline(std::cin, setup.password);
    Timings timings;
    const Clock::time_point start = Clock::now();
    StartLine startLine(setup.clients);
    std::vector<std::thread> clients;
    for (int i = 0; i < setup.clients; ++i)
        clients.emplace_back([&, i] { RunSearchClient(setup, i, startLine, timings); });
    for (std::thread &client : clients)
        client.join();
    timings.print(std::chrono::duration<double>(Clock::now() - start).count());
    return timings.failures() == 0 ? 0 : 1;
}
