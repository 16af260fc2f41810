// The web page's costs, each beside its baseline in the same run:
// - the poll with 100 live pages listening (Server-Sent Events) against none: what a poll
//   adds is the state's JSON and one event left for each connection to send;
// - the "6M" series of a ten-year history at 1000 columns against the same request over a
//   one-day history (its "24h" window fills the same 1000 columns; its "6M" window only a
//   few), through HTTP as the page asks them (the reduction reads the history's
//   block summary, kept between requests, not the records);
// - Prometheus' scrape of /metrics through HTTP, timed where its job runs, on the session's
//   thread (the metrics gathered from a station polled on the simulated board, the text
//   written), against the poll's share with no live page (what every poll already spends).
// Run: build/bin/bench_web (Release or RelWithDebInfo build); the ten-year history takes
// 2.3 GB and some seconds to make (leave it out with --benchmark_filter=-TenYears).
// docs/PERFORMANCE.md has the figures.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/bench_folder.h"
#include "common/datetime.h"
#include "history/synthetic_history.h"
#include "sim/in_process_board.h"
#include "station/session_metrics.h"
#include "tests/support/session_thread.h"
#include "web/web_server.h"

namespace vesk {
namespace {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class BenchStation final : public WebStation {
 public:
  explicit BenchStation(TTinfosRec history) : history_(std::move(history)) {}
  bool Post(std::function<void()> job) override { return thread_.queue().TryPost(std::move(job)); }
  void Continue(std::function<void()> job) override { thread_.queue().Post(std::move(job)); }
  const TTinfosRec& History() const override { return history_; }
  TSeriesFlags Flags() const override { return {true, true, true, false}; }
  std::string Operate(const WebOperation&) override { return {}; }
  StationMetrics Metrics() const override { return {}; }

 private:
  TTinfosRec history_;
  test::SessionThread thread_;  // last: its jobs end before the history goes
};

// A weather model polled on the simulated board, whose scrapes are timed where they run: on
// the session's thread.
class ScrapedStation final : public WebStation {
 public:
  ScrapedStation()
      : station_(folder_, [](std::function<void()> call) { call(); }),
        metrics_(station_, health_, {}) {
    board_.linkAsPort(folder_, 6);
    station_.Identify(6);
    station_.ConnectionDone();
    station_.SetPollPresenter([this](const PollResult& result) {
      ++health_.polls;
      metrics_.PollEnded(result.Succeeded() ? &result.data : nullptr);
    });
    station_.PollDevice(true);
  }
  ~ScrapedStation() override {
    station_.Disconnect();
    std::filesystem::remove_all(folder_);
  }

  bool Post(std::function<void()> job) override {
    return thread_.queue().TryPost([this, job = std::move(job)] {
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadCpuSeconds();
      job();
      cpu_ += ThreadCpuSeconds() - cpuStart;
      wall_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ++jobs_;
    });
  }
  void Continue(std::function<void()> job) override { thread_.queue().Post(std::move(job)); }
  const TTinfosRec& History() const override { return station_.Datas(); }
  TSeriesFlags Flags() const override { return {true, true, true, false}; }
  std::string Operate(const WebOperation&) override { return {}; }
  StationMetrics Metrics() const override { return metrics_.Gather(); }

  // The session's thread's processor and wall-clock seconds in the jobs since the last call,
  // once `jobs` have ended.
  std::pair<double, double> Spent(long jobs) {
    while (jobs_ < jobs) {
      std::this_thread::yield();
    }
    return {cpu_.exchange(0), wall_.exchange(0)};
  }

 private:
  // Not the tests' TempFolder: the tests' support is built unoptimised, and its copies of the
  // standard library's inline functions would stand in for the library's own.
  const std::filesystem::path folder_ = bench::MakeRunFolder("bench-web");
  sim::InProcessBoard board_;
  Station station_;
  SessionHealth health_;
  SessionMetrics metrics_;
  std::atomic<double> cpu_ = 0;
  std::atomic<double> wall_ = 0;
  std::atomic<long> jobs_ = 0;
  test::SessionThread thread_;  // last: its jobs end before what they read
};

// A state as a weather model's poll leaves it.
WebLiveState PolledState() {
  WebLiveState state;
  TinfosRec rec;
  rec.Date = Now();
  rec.TempExt = 7.6;
  rec.RHExt = 81.7;
  rec.TempInt = 15.4;
  rec.RHInt = 71.2;
  rec.TempHot = 27.4;
  rec.Pressure = 1017.1;
  rec.WindSpeed = 6.4;
  rec.Windir = 258;
  state.readings = FormatReadings(rec);
  state.record = rec;
  state.connected = state.polled = true;
  state.model = " [Astel9 Weather]";
  state.integrations = "Alpaca: off | MQTT: off | Web: served on 127.0.0.1:8080";
  return state;
}

// Live pages: sockets that asked for the events, drained by one thread.
class Listeners {
 public:
  Listeners(int port, int count) {
    for (int i = 0; i < count; ++i) {
      const int s = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
      const std::string request = "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
      ::send(s, request.data(), request.size(), MSG_NOSIGNAL);
      sockets_.push_back(s);
    }
    drain_ = std::thread([this] {
      std::vector<pollfd> fds;
      for (const int s : sockets_) {
        fds.push_back({s, POLLIN, 0});
      }
      // An event ends with a blank line; the last byte of each socket's read carries over.
      std::vector<char> last(fds.size(), 0);
      char sink[65536];
      while (!stop_) {
        if (::poll(fds.data(), fds.size(), 50) > 0) {
          for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents & POLLIN) {
              const auto got = ::recv(fds[i].fd, sink, sizeof sink, 0);
              for (ssize_t k = 0; k < got; ++k) {
                if (sink[k] == '\n' && last[i] == '\n') {
                  ++events_;
                }
                last[i] = sink[k];
              }
            }
          }
        }
      }
    });
  }
  // Events received by all the listeners together.
  long long Events() const { return events_; }
  ~Listeners() {
    stop_ = true;
    drain_.join();
    for (const int s : sockets_) {
      ::close(s);
    }
  }

 private:
  std::vector<int> sockets_;
  std::atomic<bool> stop_{false};
  std::atomic<long long> events_{0};
  std::thread drain_;
};

void BM_Poll_LivePages(benchmark::State& state) {
  BenchStation station({});
  WebServer server(station, ".");
  server.Start("127.0.0.1", 0);
  const int count = static_cast<int>(state.range(0));
  Listeners listeners(server.Port(), count);
  while (server.Listeners() < static_cast<std::size_t>(count)) {
    std::this_thread::yield();
  }
  WebLiveState polled = PolledState();
  // Each poll comes once the previous one's events have left, as polls seconds apart do.
  long long expected = listeners.Events();
  for (auto _ : state) {
    server.Publish(polled);
    state.PauseTiming();
    expected += count;
    while (listeners.Events() < expected) {
      std::this_thread::yield();
    }
    state.ResumeTiming();
  }
  state.counters["listeners"] = static_cast<double>(server.Listeners());
}

// The session's thread's share of one scrape, as Prometheus asks for it every 15 s or so.
void BM_Scrape_Metrics(benchmark::State& state) {
  ScrapedStation station;
  WebServer server(station, ".");
  server.Start("127.0.0.1", 0);
  httplib::Client client("127.0.0.1", server.Port());
  long jobs = 0;
  std::size_t size = 0;
  double wall = 0;
  for (auto _ : state) {
    auto answer = client.Get("/metrics");
    if (!answer || answer->status != 200) {
      state.SkipWithError("no metrics");
      break;
    }
    size = answer->body.size();
    const auto [cpu, elapsed] = station.Spent(++jobs);
    // The job's own processor time, as the poll's share is counted on its thread; the
    // wall-clock time beside it also holds the other programs' turns on a busy machine.
    state.SetIterationTime(cpu);
    wall += elapsed;
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["wall_us"] =
      benchmark::Counter(wall * 1e6 / static_cast<double>(std::max(jobs, 1L)));
}

// The same job without its answer's hand-over to the server: the metrics gathered and
// their text written.
void BM_Scrape_GatherAndText(benchmark::State& state) {
  ScrapedStation station;
  for (auto _ : state) {
    const std::string text = MetricsText(station.Metrics());
    benchmark::DoNotOptimize(text.data());
  }
}

std::unique_ptr<httplib::Client> SeriesClient(WebServer& server) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", server.Port());
  client->set_read_timeout(600, 0);
  return client;
}

void Series(benchmark::State& state, double days, const char* window) {
  const auto count = static_cast<std::size_t>(days * 8640);
  BenchStation station(GenerateHistory(Now() - days, count, 10.0));
  WebServer server(station, ".");
  server.Start("127.0.0.1", 0);
  auto client = SeriesClient(server);
  // The first request summarises the history; the page's later ones find it kept.
  const std::string target = std::string("/api/series?window=") + window + "&columns=1000";
  client->Get(target.c_str());
  for (auto _ : state) {
    auto answer = client->Get(target.c_str());
    if (!answer || answer->status != 200) {
      state.SkipWithError("no series");
      break;
    }
    benchmark::DoNotOptimize(answer->body.data());
  }
}

// The same reduction to 1000 full columns over a one-day history: its own day.
void BM_Series24h_OneDay(benchmark::State& state) {
  Series(state, 1, "24h");
}
void BM_Series6M_OneDay(benchmark::State& state) {
  Series(state, 1, "6M");
}
void BM_Series6M_TenYears(benchmark::State& state) {
  Series(state, 3650, "6M");
}

BENCHMARK(BM_Poll_LivePages)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Scrape_Metrics)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_Scrape_GatherAndText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Series24h_OneDay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Series6M_OneDay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Series6M_TenYears)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vesk

BENCHMARK_MAIN();
