// What slows password guessing: the waits per address, the checks off the HTTP threads, and
// which address a client has.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "web/forwarded_client.h"
#include "web/login_delays.h"
#include "web/password_checks.h"

namespace vesk {
namespace {

namespace chrono = std::chrono;

TEST(LoginDelays, FailuresDoubleTheWaitUpTo30sAndAreForgivenWithTime) {
  LoginDelays delays;
  const auto t = LoginDelays::Clock::now();
  const std::string a = "192.0.2.1";
  EXPECT_EQ(delays.Wait(a, t), LoginDelays::Clock::duration{});
  const struct {
    int failures;  // in a row at t
    LoginDelays::Clock::duration wait;
  } cases[] = {{1, chrono::milliseconds(500)}, {2, chrono::seconds(1)},  {3, chrono::seconds(2)},
               {6, chrono::seconds(16)},       {7, chrono::seconds(30)}, {40, chrono::seconds(30)}};
  for (const auto& c : cases) {
    LoginDelays fresh;
    for (int i = 0; i < c.failures; ++i) {
      fresh.Failed(a, t);
    }
    EXPECT_EQ(fresh.Wait(a, t), c.wait) << c.failures;
    EXPECT_EQ(fresh.Wait(a, t + chrono::milliseconds(200)), c.wait - chrono::milliseconds(200))
        << c.failures;
    EXPECT_EQ(fresh.Wait(a, t + c.wait), LoginDelays::Clock::duration{}) << c.failures;
    EXPECT_EQ(fresh.Wait("192.0.2.2", t), LoginDelays::Clock::duration{}) << "another address";
  }

  for (int i = 0; i < 10; ++i) {
    delays.Failed(a, t);
  }
  // Nine quiet minutes forgive nine failures: one more is the second.
  delays.Failed(a, t + chrono::minutes(9));
  EXPECT_EQ(delays.Wait(a, t + chrono::minutes(9)), chrono::seconds(1));
  delays.Succeeded(a);
  EXPECT_EQ(delays.Wait(a, t + chrono::minutes(9)), LoginDelays::Clock::duration{});
}

TEST(LoginDelays, TheTableIsBounded) {
  LoginDelays delays;
  const auto t = LoginDelays::Clock::now();
  const std::size_t many = LoginDelays::kMostAddresses + 100;
  for (std::size_t i = 0; i < many; ++i) {
    delays.Failed("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256),
                  t + chrono::milliseconds(i));
  }
  EXPECT_LE(delays.Addresses(), LoginDelays::kMostAddresses);
  const std::size_t newest = many - 1;
  EXPECT_GT(delays.Wait("10.0." + std::to_string(newest / 256) + "." + std::to_string(newest % 256),
                        t + chrono::milliseconds(newest)),
            LoginDelays::Clock::duration{})
      << "the newest stays";
}

// However many logins wait, only so many hashes are made at once, each not before its time,
// and an earlier one never waits behind a later one.
TEST(PasswordChecks, AtMostTwoAtOnceEachInItsTime) {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  int most = 0;
  std::vector<int> order;
  bool release = false;
  {
    PasswordChecks checks(2);
    const auto now = PasswordChecks::Clock::now();
    const auto check = [&](int number) {
      return [&, number] {
        std::unique_lock lock(mutex);
        most = std::max(most, ++running);
        order.push_back(number);
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        --running;
      };
    };
    checks.Post(now + chrono::minutes(10), check(99));  // never due while the test runs
    for (int i = 0; i < 6; ++i) {
      checks.Post(now, check(i));
    }
    {
      std::unique_lock lock(mutex);
      ASSERT_TRUE(changed.wait_for(lock, chrono::seconds(10), [&] { return running == 2; }));
      release = true;
      changed.notify_all();
    }
    for (int wait = 0; wait < 2000 && checks.Waiting() > 1; ++wait) {
      std::this_thread::sleep_for(chrono::milliseconds(5));
    }
    EXPECT_EQ(checks.Waiting(), 1u) << "the later one still waits";
  }  // its end drops the check not yet due
  EXPECT_EQ(most, 2);
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(ForwardedClient, TheProxysAddressIsBelievedOnlyWhenTrusted) {
  const struct {
    const char* forwarded;
    bool trusted;
    const char* client;
  } cases[] = {
      {"203.0.113.9", false, "127.0.0.1"},
      {"203.0.113.9", true, "203.0.113.9"},
      {"198.51.100.1, 203.0.113.9", true, "203.0.113.9"},  // the proxy appends the last
      {"2001:db8::7", true, "2001:db8::7"},
      {"", true, "127.0.0.1"},
      {"unknown", true, "127.0.0.1"},
      {"203.0.113.9\r\nfake log line", true, "127.0.0.1"},
  };
  for (const auto& c : cases) {
    HttpRequest request;
    request.client = "127.0.0.1";
    if (*c.forwarded != '\0') {
      request.headers.emplace_back("x-forwarded-for", c.forwarded);
    }
    EXPECT_EQ(ClientAddress(request, c.trusted), c.client) << c.forwarded;
  }
}

}  // namespace
}  // namespace vesk
