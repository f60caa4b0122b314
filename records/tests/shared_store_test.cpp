// The repair centre's shared store against a real PostgreSQL server of the test's own.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "vireow/testing/pg_server.h"
#include "records_fixture.h"
#include "vireow/records/shared_store.h"

namespace vireow::records {
namespace {

using test_support::ThrowawayServer;
using testing::RecordsTest;

// One throwaway PostgreSQL server is made per suite and shared by all its tests. Each test's SetUp
// stops at once when that server is not ok, so no later assertion runs against a dead server.
class SharedStoreTest : public RecordsTest {
protected:
    static void SetUpTestSuite() { server = new ThrowawayServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        RecordsTest::SetUp();
        ASSERT_TRUE(server->ok()) << "the throwaway PostgreSQL server did not start";
    }
    static ServerSettings settings() { return ServerSettings{server->connection(), ThrowawayServer::kPassword, 5}; }
    // A failed connect is only a non-fatal expectation that carries the store's error text, and it
    // yields null. Callers still need ASSERT_TRUE on the result.
    std::unique_ptr<SharedStore> connect()
    {
        auto c = SharedStore::connect(settings());
        EXPECT_TRUE(c) << (c ? "" : c.error().text);
        return c ? std::move(*c) : nullptr;
    }
    // `count` runs of one job in `local`; their ids.
    static std::vector<std::string> keepRuns(Store& local, int count)
    {
        // The job is saved before its runs because the store refuses a run whose job it does not
        // hold. A failed save is recorded as a failure, but its id is still returned.
        const Job j = testing::job();
        EXPECT_TRUE(local.saveJob(j));
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) {
            const records::Run r = testing::run(j, utcNow());
            EXPECT_TRUE(local.saveRun(r));
            ids.push_back(r.id);
        }
        return ids;
    }

    static ThrowawayServer* server;
};
ThrowawayServer* SharedStoreTest::server = nullptr;

// Three runs are sent, then one is saved again locally so it is unsent once more. The second pass
// must count it as alreadyThere rather than sent, keep the server's count of it at 1, and still
// clear it from the unsent list.
TEST_F(SharedStoreTest, EachRunGoesWholeAndOnceEvenWhenSentAgain)
{
    auto shared = connect();
    ASSERT_TRUE(shared);
    const auto ids = keepRuns(*store, 3);
    const SendResult first = sendUnsent(*store, *shared);
    ASSERT_FALSE(first.error) << first.error->text;
    EXPECT_EQ(first.sent, 3);
    EXPECT_EQ(first.left, 0);
    EXPECT_TRUE(store->unsent(10)->empty());
    for (const std::string& id : ids) EXPECT_EQ(*shared->runCount(id), 1) << id;

    // The bench stopped after the server's commit and before marking the run sent: it goes again.
    const records::Run again = **store->run(ids[1]);
    ASSERT_TRUE(store->saveRun(again));
    const SendResult second = sendUnsent(*store, *shared);
    ASSERT_FALSE(second.error) << second.error->text;
    EXPECT_EQ(second.sent, 0);
    EXPECT_EQ(second.alreadyThere, 1);
    EXPECT_EQ(*shared->runCount(ids[1]), 1);
    EXPECT_TRUE(store->unsent(10)->empty());
}

TEST_F(SharedStoreTest, AServerThatIsDownFailsFastKeepsTheRunsAndTakesThemWhenUp)
{
    const auto ids = keepRuns(*store, 2);
    // The stop and start bracket only the connect attempt and its timing. The server is therefore
    // back up before any assertion can end the test and leave later tests without it.
    ASSERT_TRUE(server->stop());
    const auto t0 = std::chrono::steady_clock::now();
    auto down = SharedStore::connect(settings());
    const auto took = std::chrono::steady_clock::now() - t0;
    ASSERT_TRUE(server->start());
    ASSERT_FALSE(down);
    EXPECT_LT(took, std::chrono::seconds(2));
    // The connect error text must not contain the password.
    EXPECT_EQ(down.error().text.find(ThrowawayServer::kPassword), std::string::npos) << down.error().text;
    EXPECT_EQ(store->unsent(10)->size(), 2u);

    auto up = connect();
    ASSERT_TRUE(up);
    const SendResult part = sendUnsent(*store, *up, 1);  // a pass of one: the other is still left
    EXPECT_EQ(part.sent, 1);
    EXPECT_EQ(part.left, 1);
    // With no limit the rest goes: one run is left from the first pass, so sent is 1 and left is
    // 0.
    const SendResult rest = sendUnsent(*store, *up);
    EXPECT_EQ(rest.sent, 1);
    EXPECT_EQ(rest.left, 0);
}

TEST_F(SharedStoreTest, TheWrongPasswordIsRefusedWithoutBeingShownAndThePasswordFileServes)
{
    ServerSettings wrong = settings();
    wrong.password = "not-the-bench-password";
    auto refused = SharedStore::connect(wrong);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text.find("not-the-bench-password"), std::string::npos) << refused.error().text;

    const std::filesystem::path passfile = dir / "pgpass";
    // Each pass-file line is host:port:database:user:password, with * as a wildcard.
    std::ofstream(passfile) << "127.0.0.1:*:*:vireow:" << ThrowawayServer::kPassword << '\n';
    // libpq ignores a password file that group or others can read, so it is limited to owner read
    // and write.
    std::filesystem::permissions(passfile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ::setenv("PGPASSFILE", passfile.c_str(), 1);
    ServerSettings fromFile = settings();
    fromFile.password.clear();
    // PGPASSFILE is unset right after connect and before any assertion, so it never reaches later
    // tests.
    auto connected = SharedStore::connect(fromFile);
    ::unsetenv("PGPASSFILE");
    EXPECT_TRUE(connected) << (connected ? "" : connected.error().text);
}

// Two local stores of 25 runs each send at the same time on separate connections. The server's
// total must grow by exactly 50, so no run is lost or written twice.
TEST_F(SharedStoreTest, TwoBenchesSendingAtOnceLoseAndDoubleNothing)
{
    auto before = connect();
    ASSERT_TRUE(before);
    // The server is shared by the suite, so its earlier runs are the baseline.
    const long long had = *before->runCount();
    std::vector<std::unique_ptr<Store>> benches;
    for (const char* name : {"a", "b"}) {
        auto s = Store::open(dir / name / "records.db");
        ASSERT_TRUE(s);
        keepRuns(**s, 25);
        benches.push_back(std::move(*s));
    }
    std::vector<SendResult> results(2);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            auto c = SharedStore::connect(settings());
            if (!c) {
                results[i].error = c.error();
                return;
            }
            results[i] = sendUnsent(*benches[i], **c);
        });
    for (auto& t : threads) t.join();
    for (const SendResult& r : results) {
        EXPECT_FALSE(r.error) << r.error->text;
        EXPECT_EQ(r.sent, 25);
    }
    EXPECT_EQ(*before->runCount(), had + 50);
}

}  // namespace
}  // namespace vireow::records
