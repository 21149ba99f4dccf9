/*
 * Drives HttpGet against the simulated machine's web server and file system. Each test serves a
 * page, starts a transfer and pumps the context's messages until the transfer stops running,
 * recording every progress, done and error event as a string. The callbacks check that they run on
 * the thread that built the fixture, so events arrive only through PumpMessages or, with
 * waitThread, inside Start. The cases cover ignored restarts, aborts before and after the last
 * piece, and server faults that must leave the target file as it was with nothing beside it. They
 * also cover a missing length and an instance destroyed before its events are pumped.
 */
#include "update/http_get.h"

#include "core/scripted_prompter.h"
#include "platform/sim/sim_machine.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace sentrel {
namespace {

constexpr const char* kUrl = "http://mirror.test/updr2/files2.htm";

class HttpGetTest : public testing::Test {
 protected:
  // Members are built in declaration order, each from the one before it. target_ and uiThread_
  // come after get_ but are read only in the body, once every member exists.
  HttpGetTest() : machine_(root_.Path()), context_(machine_), get_(context_) {
    get_.url = kUrl;
    get_.fileName = target_;
    get_.idleTimeout = std::chrono::milliseconds(100);
    // Called with (total, received) and recorded as received/total.
    get_.onProgress = [this](uint64_t total, uint64_t received) {
      EXPECT_EQ(std::this_thread::get_id(), uiThread_);
      events_.push_back("progress " + std::to_string(received) + "/" + std::to_string(total));
    };
    get_.onDone = [this](const std::string& file, uint64_t size) {
      EXPECT_EQ(std::this_thread::get_id(), uiThread_);
      events_.push_back("done " + file + " " + std::to_string(size));
    };
    get_.onError = [this] {
      EXPECT_EQ(std::this_thread::get_id(), uiThread_);
      events_.push_back("error");
    };
  }

  // Lets the posted events run until the transfer's last one ran.
  void PumpUntilEnded() {
    // Pumps at most 5000 times with about 1 ms between passes, then fails the test if the transfer
    // still runs.
    for (int i = 0; i < 5000 && get_.Running(); ++i) {
      context_.PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(get_.Running());
  }

  // Repeats the alphabet, so a body cut short or shifted does not compare equal; Body(28) is
  // "abc…zab".
  std::string Body(size_t length) {
    std::string body(length, '\0');
    for (size_t i = 0; i < length; ++i) body[i] = static_cast<char>('a' + i % 26);
    return body;
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  SystemContext context_;
  HttpGet get_;
  const std::string target_ = "C:\\Program Files\\Sentrel Pro\\filess.dat";
  // The thread that constructs the fixture, which is the one that pumps.
  std::thread::id uiThread_ = std::this_thread::get_id();
  std::vector<std::string> events_;
};

TEST_F(HttpGetTest, EventsRunOnTheUserInterfaceThreadOnlyWhenItPumps) {
  machine_.Web().Serve(kUrl, Body(10000));
  get_.Start();
  // The worker has time to receive data here, but since nobody pumps, no event may run yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(events_.empty()) << "nothing runs before the user-interface thread lets it";
  EXPECT_TRUE(get_.Running());
  PumpUntilEnded();
  // 10000 bytes come in 4096-byte pieces: 4096, 8192, then the last 1808 bytes make 10000.
  EXPECT_EQ(events_, (std::vector<std::string>{"progress 4096/10000", "progress 8192/10000", "progress 10000/10000",
                                               "done " + target_ + " 10000"}));
  EXPECT_EQ(machine_.Files().ReadFile(target_), Body(10000));
}

TEST_F(HttpGetTest, WaitThreadReturnsAfterTheEventRanAndPumpsMeanwhile) {
  machine_.Web().Serve(kUrl, Body(5000));
  int pumps = 0;
  context_.SetMessagePump([&] { ++pumps; });
  // With waitThread, Start returns only after the transfer ended, calling the pump set above while
  // it waits.
  get_.waitThread = true;
  get_.Start();
  EXPECT_FALSE(get_.Running());
  EXPECT_GT(pumps, 0);
  // Waking the caller only at the end still runs every piece's event, in order.
  EXPECT_EQ(events_, (std::vector<std::string>{"progress 4096/5000", "progress 5000/5000",
                                               "done " + target_ + " 5000"}));
}

TEST_F(HttpGetTest, StartIsIgnoredWhileATransferRuns) {
  sim::SimPage slow;
  slow.body = Body(8192);
  // 30 ms a piece keeps the transfer running long enough for the second Start to find it busy.
  slow.pieceDelay = std::chrono::milliseconds(30);
  machine_.Web().ServePage(kUrl, slow);
  get_.Start();
  get_.Start();
  PumpUntilEnded();
  EXPECT_EQ(machine_.Web().Requests().size(), 1u);
  // Once the last event ran, it starts again.
  get_.Start();
  PumpUntilEnded();
  EXPECT_EQ(machine_.Web().Requests().size(), 2u);
}

TEST_F(HttpGetTest, AbortStopsAtTheNextPieceAndCountsAsFailed) {
  sim::SimPage slow;
  slow.body = Body(40000);
  slow.pieceDelay = std::chrono::milliseconds(20);
  machine_.Web().ServePage(kUrl, slow);
  machine_.Files().PutFile(target_, "old");
  // Aborts from the first progress event.
  get_.onProgress = [this](uint64_t, uint64_t) {
    events_.push_back("progress");
    get_.Abort();
  };
  get_.Start();
  PumpUntilEnded();
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.back(), "error");
  // The transfer of 40000 bytes would produce far more events if it went on.
  EXPECT_LT(events_.size(), 5u) << "the transfer goes on after the abort";
  // The failed transfer leaves the target's earlier content in place.
  EXPECT_EQ(machine_.Files().ReadFile(target_), "old");
}

// The transfer ended and its done event waits for the user-interface thread when the person
// aborts: the abort wins, so whoever aborted never sees the download taken.
TEST_F(HttpGetTest, AbortAfterTheLastPieceStillCountsAsFailed) {
  machine_.Web().Serve(kUrl, Body(5000));
  get_.Start();
  // Waits without pumping until the whole body is in the target, then gives the done event 50 ms
  // to be posted.
  for (int i = 0; i < 5000 && machine_.Files().ReadFile(target_) != Body(5000); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  get_.Abort();
  PumpUntilEnded();
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.back(), "error");
  for (const std::string& event : events_) EXPECT_FALSE(event.starts_with("done")) << event;
}

// Whatever the server does wrong, the target keeps what it held and nothing is left beside
// it; only the error event runs.
TEST_F(HttpGetTest, ServerFaultsFailAndLeaveTheTargetAsItWas) {
  struct Case {
    const char* name;
    sim::SimPage page;
    bool binaryData = false;
  };
  auto page = [this](size_t length, std::optional<uint64_t> announced) {
    sim::SimPage p;
    p.body = Body(length);
    p.announced = announced;
    return p;
  };
  std::vector<Case> cases = {
      {"refused connection", page(5000, std::nullopt)},
      {"closes early", page(5000, 9000)},
      {"far more than announced", page(50000, 5000)},
      {"announced above the limit", page(5000, (uint64_t{64} << 20) + 1)},
      {"no length with binary data", page(5000, 0), true},
      {"slow beyond the idle timeout", page(5000, std::nullopt)},
      {"silent after a while", page(9000, std::nullopt)},
      {"never answers", page(9000, std::nullopt)},
  };
  // Case-specific settings are applied after the list is built. A 300 ms piece delay exceeds the
  // 100 ms idle timeout, silentAfter 4096 stops after the first piece, and 0 sends nothing.
  cases[0].page.refused = true;
  cases[5].page.pieceDelay = std::chrono::milliseconds(300);
  cases[6].page.silentAfter = 4096;
  cases[7].page.silentAfter = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events_.clear();
    machine_.Files().PutFile(target_, "old");
    machine_.Web().ServePage(kUrl, c.page);
    // get_ is reused across cases, so binaryData is set every time rather than left from the case
    // before.
    get_.binaryData = c.binaryData;
    get_.Start();
    PumpUntilEnded();
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back(), "error");
    EXPECT_EQ(machine_.Files().ReadFile(target_), "old");
    // The wildcard matches the target and anything named with it as a prefix, so a count of one
    // means nothing was left beside it.
    EXPECT_EQ(machine_.Files().Find("C:\\Program Files\\Sentrel Pro\\filess.dat*").size(), 1u);
  }
}

TEST_F(HttpGetTest, WithoutBinaryDataAMissingLengthEndsWithTheBodyAndReportsSizeZero) {
  sim::SimPage page;
  page.body = Body(300);
  page.announced = 0;
  machine_.Web().ServePage(kUrl, page);
  get_.Start();
  PumpUntilEnded();
  ASSERT_FALSE(events_.empty());
  // The whole 300 bytes are written, yet the size reported is 0 because none was announced.
  EXPECT_EQ(events_.back(), "done " + target_ + " 0");
  EXPECT_EQ(machine_.Files().ReadFile(target_), Body(300));
}

TEST_F(HttpGetTest, EventsOfADestroyedInstanceDoNotRun) {
  machine_.Web().Serve(kUrl, Body(5000));
  {
    // A local instance that is destroyed at the end of the block, after its transfer had 50 ms to
    // post events; the pump that follows must run none of them.
    HttpGet get(context_);
    get.url = kUrl;
    get.fileName = target_;
    get.onDone = [this](const std::string&, uint64_t) { events_.push_back("done"); };
    get.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  context_.PumpMessages();
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace sentrel
