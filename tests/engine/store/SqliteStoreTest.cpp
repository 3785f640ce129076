/*
 * Exercises the SQLite-backed settings store on real files: round trips, batches, lock contention,
 * full, damaged and read-only files, and writers killed midway. Many checks read through a second
 * or reopened store, because the writing store also answers from values it still holds in memory
 * and so cannot show what reached the file. The tests with several processes fork a child, which
 * reports through a pipe or its exit code, since a failed expectation in the child would not reach
 * the parent. Each test works in a folder of its own that is deleted before and after it.
 */
#include "engine/store/SqliteStore.h"

#include "HeldLock.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, which the comparisons of whole files depend on. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep parallel runs apart. Removing the folder first
        // drops what a run that crashed under the same id may have left behind.
        folder_ = fs::temp_directory_path() /
                  ("cargorun-store-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string DbPath() const { return (folder_ / "settings.sqlite3").string(); }

    // ASSERT macros need a function returning void, so this one records the failure and still
    // returns null. Callers have to check the pointer again before they use it.
    std::unique_ptr<SqliteStore> OpenOrFail(const std::string& path) {
        std::string error;
        auto store = SqliteStore::Open(path, &error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

    // Declared as a member to reach DbPath, and returning void so that its body can use ASSERT.
    // The body follows the writer functions it starts.
    void KillWritersAndCheck(int batchSize);

    fs::path folder_;
};

TEST_F(SqliteStoreTest, ValuesRoundTripAndSurviveReopening) {
    // Keys that would break string-built SQL, and the extremes of int.
    const std::vector<std::pair<std::string, int>> cases = {
        {"level", 1},
        {"coins", 1234},
        {"", -1},
        {"it's \"quoted\"; DROP TABLE settings; --", INT_MAX},
        {"?1 %s \\ \xc3\xa9", INT_MIN},
        {std::string("nul\0inside", 10), 0},
    };
    {
        auto store = OpenOrFail(DbPath());
        ASSERT_NE(store, nullptr);
        for (const auto& [key, value] : cases) {
            // Flipping the lowest bit gives a first value that differs from the final one and
            // cannot overflow, even at INT_MAX or INT_MIN. The second write must therefore replace
            // a row and not just add one.
            ASSERT_TRUE(store->SetInt(key, value ^ 1)) << store->LastError();
            ASSERT_TRUE(store->SetInt(key, value)) << store->LastError();
        }
        for (const auto& [key, value] : cases) {
            SCOPED_TRACE("key '" + key + "'");
            // No case stores 77, so a lost key shows up as the fallback.
            EXPECT_EQ(store->GetInt(key, 77), value);
        }
        EXPECT_EQ(store->LastError(), "");
    }
    auto reopened = OpenOrFail(DbPath());
    ASSERT_NE(reopened, nullptr);
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE("key '" + key + "'");
        EXPECT_TRUE(reopened->HasKey(key));
        EXPECT_EQ(reopened->GetInt(key, 77), value);
    }
    EXPECT_FALSE(reopened->HasKey("nul")) << "a key with a NUL byte is stored whole";
}

TEST_F(SqliteStoreTest, MissingKeyReadsTheFallback) {
    auto store = OpenOrFail(DbPath());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("absent"), 0);
    EXPECT_EQ(store->GetInt("absent", -5), -5);
    EXPECT_FALSE(store->HasKey("absent"));
    ASSERT_TRUE(store->SetInt("present", 3));
    EXPECT_EQ(store->GetInt("absent", 9), 9);
    EXPECT_FALSE(store->HasKey("Present")) << "keys are case-sensitive";
}

TEST_F(SqliteStoreTest, DeletedKeyIsGoneAfterReopening) {
    {
        auto store = OpenOrFail(DbPath());
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt("VibratorEnable", 0));
        ASSERT_TRUE(store->SetInt("coins", 8));
        EXPECT_TRUE(store->HasKey("VibratorEnable"));
        EXPECT_TRUE(store->DeleteKey("VibratorEnable"));
        EXPECT_FALSE(store->HasKey("VibratorEnable"));
        // The fallback 1 differs from the deleted value 0, so a row left behind would be noticed.
        EXPECT_EQ(store->GetInt("VibratorEnable", 1), 1);
        EXPECT_FALSE(store->DeleteKey("VibratorEnable")) << "nothing left to delete";
        EXPECT_EQ(store->LastError(), "") << "deleting an absent key is no failure";
    }
    auto reopened = OpenOrFail(DbPath());
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->HasKey("VibratorEnable"));
    EXPECT_EQ(reopened->GetInt("coins"), 8);
}

TEST_F(SqliteStoreTest, CreatesMissingParentFolders) {
    const fs::path nested = folder_ / "a" / "b" / "c" / "settings.sqlite3";
    {
        auto store = OpenOrFail(nested.string());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Path(), nested.string());
        ASSERT_TRUE(store->SetInt("level", 4));
    }
    EXPECT_TRUE(fs::is_regular_file(nested));
    auto reopened = OpenOrFail(nested.string());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("level"), 4);
}

TEST_F(SqliteStoreTest, RelativePathOpensBelowTheWorkingFolder) {
    // The working folder belongs to the whole process. It is captured before the change below, and
    // the destructor puts it back even when an ASSERT leaves the test early.
    struct WorkingFolder {
        fs::path before = fs::current_path();
        ~WorkingFolder() { fs::current_path(before); }
    } restore;
    fs::current_path(folder_);
    {
        auto store = OpenOrFail("file:settings.sqlite3?mode=memory");
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt("level", 2));
    }
    // The name is a file name, never a URI with options: the value went to disk under that exact name.
    EXPECT_TRUE(fs::is_regular_file(folder_ / "file:settings.sqlite3?mode=memory"));
}

TEST_F(SqliteStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
    auto first = OpenOrFail(DbPath());
    auto second = OpenOrFail(DbPath());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    ASSERT_TRUE(first->SetInt("coins", 10));
    EXPECT_EQ(second->GetInt("coins"), 10);
    ASSERT_TRUE(second->SetInt("coins", 11));
    EXPECT_EQ(first->GetInt("coins"), 11);
    EXPECT_TRUE(second->DeleteKey("coins"));
    EXPECT_FALSE(first->HasKey("coins"));

    // The stores take turns: for even i the second writes and the first reads, for odd i the other
    // way round. The last value, 49, is written by the first store and must still be there after
    // that store is closed.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE((i % 2 ? first : second)->SetInt("turn", i));
        ASSERT_EQ((i % 2 ? second : first)->GetInt("turn", -1), i);
    }
    first->Checkpoint();
    first.reset();
    ASSERT_TRUE(second->SetInt("after", 1)) << "closing one store leaves the other working";
    EXPECT_EQ(second->GetInt("turn"), 49);
    EXPECT_EQ(second->LastError(), "");
}

TEST_F(SqliteStoreTest, BatchedWritesReachOtherStoresTogetherAtTheBatchEnd) {
    auto first = OpenOrFail(DbPath());
    auto second = OpenOrFail(DbPath());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Committed ahead of the batch, so that the batch has a stored key to remove and the other
    // store has something to go on seeing.
    ASSERT_TRUE(first->SetInt("old", 1));

    first->BeginBatch();
    EXPECT_TRUE(second->SetInt("other", 1)) << "a batch that has not written holds no lock";
    ASSERT_TRUE(first->SetInt("a", 1));
    ASSERT_TRUE(first->SetInt("a", 2));
    ASSERT_TRUE(first->SetInt("b", 3));
    ASSERT_TRUE(first->DeleteKey("old"));
    // A checkpoint asked for in the middle of a batch must not commit it; the reads through the
    // second store below would show that.
    first->Checkpoint();
    EXPECT_EQ(first->GetInt("a"), 2) << "a batch reads its own writes";
    EXPECT_FALSE(first->HasKey("old"));
    EXPECT_EQ(second->GetInt("a", -1), -1) << "nothing of an open batch is committed";
    EXPECT_TRUE(second->HasKey("old"));
    ASSERT_TRUE(first->EndBatch()) << first->LastError();

    EXPECT_EQ(second->GetInt("a", -1), 2);
    EXPECT_EQ(second->GetInt("b", -1), 3);
    EXPECT_FALSE(second->HasKey("old"));
    EXPECT_TRUE(first->EndBatch()) << "ending no batch is harmless";
    ASSERT_TRUE(first->SetInt("after", 1));
    EXPECT_EQ(second->GetInt("after", -1), 1) << "after the batch every write commits by itself again";
    EXPECT_EQ(first->LastError(), "");
    EXPECT_EQ(second->LastError(), "");
}

/// Adds ten coins one at a time in its frame step, as the level end does.
class CoinWriter final : public Component {
public:
    void Update() override {
        KeyValueStore& store = GetWorld().GetStore();
        for (int i = 0; i < 10; ++i)
            store.SetInt("coins", store.GetInt("coins") + 1);
        // Read back in the same frame, before the commit, to show that a component sees its own
        // writes.
        seenInFrame = store.GetInt("coins");
    }
    int seenInFrame = 0;
};

/// Reads the coins late in the frame through another store on the same file.
class OtherStoreReader final : public Component {
public:
    void OnRenderObject() override { seenInFrame = other->GetInt("coins", -1); }
    // Not owned. It has to be set before the first frame, since OnRenderObject uses it without a
    // check.
    SqliteStore* other = nullptr;
    int seenInFrame = 0;
};

TEST_F(SqliteStoreTest, FrameWritesShareOneCommitAtTheFrameEnd) {
    // The world gets a share of the store, and the test keeps its own to ask for errors
    // afterwards.
    std::shared_ptr<SqliteStore> store = OpenOrFail(DbPath());
    auto other = OpenOrFail(DbPath());
    ASSERT_NE(store, nullptr);
    ASSERT_NE(other, nullptr);
    World world(WorldOptions{.store = store});
    Node& node = world.CreateNode("wallet");
    auto& writer = node.AddComponent<CoinWriter>();
    auto& reader = node.AddComponent<OtherStoreReader>();
    reader.other = other.get();

    world.Step(1.0f / 60.0f);
    EXPECT_EQ(writer.seenInFrame, 10);
    EXPECT_EQ(reader.seenInFrame, -1) << "the frame's writes are committed only at its end";
    EXPECT_EQ(other->GetInt("coins", -1), 10) << "and durable once the frame has ended";
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(writer.seenInFrame, 20);
    // In the second frame the reader sees 10, the commit of the first frame, although the writer
    // has already counted to 20.
    EXPECT_EQ(reader.seenInFrame, 10);
    EXPECT_EQ(other->GetInt("coins", -1), 20);
    EXPECT_EQ(store->LastError(), "");
    // A failed save is logged with the word "settings", so its absence means that both frames were
    // stored.
    EXPECT_FALSE(world.GetLog().Contains("settings"));
}

TEST_F(SqliteStoreTest, WriterWaitsForAnotherProcessToFinishItsWrite) {
    // Two processes write 200 values each at the same time; without waiting on the lock some writes would fail.
    constexpr int kWrites = 200;
    // The pipe is a starting signal. The child sends one byte once its store is open, so the two
    // write loops overlap instead of running one after the other.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // Each process opens its own store after the fork, because an SQLite connection must not
        // be carried from parent to child.
        auto store = SqliteStore::Open(DbPath(), nullptr);
        const char go = 1;
        if (!store || write(ready[1], &go, 1) != 1)
            _exit(2);
        for (int i = 1; i <= kWrites; ++i)
            if (!store->SetInt("child", i))
                _exit(3);
        // Closed by hand, since _exit runs no destructors. The child leaves through _exit so that
        // it does not go on into the test framework's own shutdown.
        store.reset();
        _exit(0);
    }
    // With the parent's copy of the write end closed, the read below returns 0 if the child dies
    // early instead of blocking forever.
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);

    auto store = OpenOrFail(DbPath());
    ASSERT_NE(store, nullptr);
    int failures = 0;
    // Failures are counted rather than asserted, so the loop runs to its end and the child is
    // still waited for.
    for (int i = 1; i <= kWrites; ++i)
        failures += store->SetInt("parent", i) ? 0 : 1;
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the child could not open the store, 3: a child write failed";
    EXPECT_EQ(failures, 0) << store->LastError();
    EXPECT_EQ(store->GetInt("parent"), kWrites);
    EXPECT_EQ(store->GetInt("child"), kWrites);
}

using engine::testing::HeldLock;

/// Runs one statement on a connection of its own, as another program editing the file would.
void ExecElsewhere(const std::string& path, const std::string& sql) {
    // A failed ASSERT leaves just this function, and the calling test goes on. The message comes
    // from SQLite's allocator and goes back through sqlite3_free, which accepts null.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

TEST_F(SqliteStoreTest, WriteBlockedByAnotherProcessIsHeldAndStoredOnceTheLockIsGone) {
    auto store = OpenOrFail(DbPath());
    auto other = OpenOrFail(DbPath());
    ASSERT_NE(store, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(store->SetInt("coins", 5));
    ASSERT_TRUE(store->SetInt("gone", 1));

    // The file holds coins = 5 and gone = 1 from here on; what follows stays in the memory of the
    // first store until the lock is released.
    HeldLock lock(DbPath());
    EXPECT_FALSE(store->SetInt("coins", 6)) << "not durable while the lock is held";
    store->BeginBatch();
    // Inside a batch the removal itself reports success, and the lock shows only when the batch
    // ends.
    EXPECT_TRUE(store->DeleteKey("gone"));
    EXPECT_FALSE(store->EndBatch());
    EXPECT_EQ(store->GetInt("coins", -1), 6) << "reads see the held value";
    EXPECT_FALSE(store->HasKey("gone")) << "and the held removal";
    EXPECT_EQ(store->Snapshot(), (std::map<std::string, int>{{"coins", 6}}));
    EXPECT_EQ(other->GetInt("coins", -1), 5) << "nothing of it reached the file";
    EXPECT_EQ(store->Status(), StoreStatus::Retrying);
    // Coins and gone: a removal that has not been stored counts like a value.
    EXPECT_EQ(store->UnsavedCount(), 2u);
    EXPECT_NE(store->StatusReason().find(DbPath()), std::string::npos) << store->StatusReason();
    EXPECT_NE(store->StatusReason().find("locked"), std::string::npos) << store->StatusReason();
    EXPECT_FALSE(store->Flush()) << "the flush waits a bounded time, then gives up";

    lock.Release();
    // One flush has to store both held changes, and with them the status, the reason and the count
    // go back to normal.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->Status(), StoreStatus::Saving);
    EXPECT_EQ(store->StatusReason(), "");
    EXPECT_EQ(store->UnsavedCount(), 0u);
    EXPECT_EQ(other->GetInt("coins", -1), 6);
    EXPECT_FALSE(other->HasKey("gone"));
}

TEST_F(SqliteStoreTest, FramesUnderAHeldLockKeepTheirWritesLogOnceAndStoreThemOnceItIsGone) {
    std::shared_ptr<SqliteStore> store = OpenOrFail(DbPath());
    auto other = OpenOrFail(DbPath());
    ASSERT_NE(store, nullptr);
    ASSERT_NE(other, nullptr);
    World world(WorldOptions{.store = store});
    auto& writer = world.CreateNode("wallet").AddComponent<CoinWriter>();

    // Held through a pointer so that the lock can be dropped in the middle of the test.
    auto lock = std::make_unique<HeldLock>(DbPath());
    // The writer adds 10 coins per frame to a total that exists just in memory, reaching 400 after
    // 40 frames while the file still has no such key.
    for (int frame = 1; frame <= 40; ++frame) {
        world.Step(1.0f / 60.0f);
        ASSERT_EQ(writer.seenInFrame, 10 * frame) << "every frame reads the coins it held before";
    }
    EXPECT_EQ(other->GetInt("coins", -1), -1);
    EXPECT_EQ(store->Status(), StoreStatus::Retrying);
    // Lines are counted instead of using Contains, because a message repeated on each of the 40
    // frames must fail here.
    int lines = 0;
    for (const auto& entry : world.GetLog().Entries())
        lines += entry.text.find("settings") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1) << "the failure is logged once, with its cause";
    EXPECT_TRUE(world.GetLog().Contains("locked"));

    // The loop below covers up to 40 frames of 1/60 s, about 0.67 s, which is longer than the
    // widest gap between two tries, so at least one try falls within it.
    lock.reset();
    // Tries are spaced out while the lock is held, never by more than half a second of frames.
    for (int frame = 0; frame < 40 && store->Status() != StoreStatus::Saving; ++frame)
        world.Step(1.0f / 60.0f);
    EXPECT_EQ(store->Status(), StoreStatus::Saving);
    // Frames run while waiting go on adding coins, so the file is compared with the writer's
    // latest total and not with 400.
    EXPECT_EQ(other->GetInt("coins", -1), writer.seenInFrame);
    EXPECT_TRUE(world.GetLog().Contains("saving again"));
}

TEST_F(SqliteStoreTest, FullDiskKeepsTheWritesAndStoresThemOnceThereIsRoom) {
    std::string error;
    // A limit of four pages makes SQLite report a full database without filling a real disk.
    auto store = SqliteStore::Open(DbPath(), &error, nullptr, SqliteStoreOptions{.maxPageCount = 4});
    ASSERT_NE(store, nullptr) << error;
    int stored = 0;
    // The loop stops at the first refused write. If keys 0 to 99 fit, stored is 100, which is both
    // the number of stored keys and the index and value of the refused one. The bound of 10000
    // ends the loop should the limit have no effect.
    while (stored < 10000 && store->SetInt("filler-" + std::to_string(stored), stored))
        ++stored;
    ASSERT_LT(stored, 10000) << "four pages never filled up";
    const std::string refused = "filler-" + std::to_string(stored);
    EXPECT_EQ(store->GetInt(refused, -1), stored);
    EXPECT_EQ(store->Status(), StoreStatus::Retrying);
    EXPECT_NE(store->StatusReason().find("full"), std::string::npos) << store->StatusReason();
    EXPECT_FALSE(store->SetInt("coins", 77));
    EXPECT_FALSE(store->Flush());

    // Another program frees room; the held values go in with the next try.
    ExecElsewhere(DbPath(), "DELETE FROM settings WHERE key LIKE 'filler-%' AND value < " + std::to_string(stored / 2));
    // The deletion removed about half of the fillers, and SQLite reuses the space they took, so
    // the refused filler and the coins now fit under the same limit.
    EXPECT_TRUE(store->Flush()) << store->LastError();
    // Closed first, so that the values below come from the file and not from what this store held
    // in memory.
    store.reset();
    auto reopened = OpenOrFail(DbPath());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt(refused, -1), stored);
    EXPECT_EQ(reopened->GetInt("coins", -1), 77);
}

TEST_F(SqliteStoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    // A real store with enough keys to span several pages, then damaged in different ways.
    {
        auto store = OpenOrFail(DbPath());
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(store->SetInt("key-with-some-length-" + std::to_string(i), i));
    }
    // Read after the block has closed the store, so that no open connection is still working on
    // the file.
    const std::string good = ReadFile(DbPath());
    // The edits below touch bytes up to 8191 and cut at byte 4196, so the file must be longer than
    // that for them to do damage.
    ASSERT_GT(good.size(), 4u * 4096u);

    std::string badPage = good;
    // Overwrites the second block of 4096 bytes and leaves the first alone, so the header still
    // looks valid and the damage has to be found further in.
    for (std::size_t i = 4096; i < 2 * 4096; ++i)
        badPage[i] = '\x5a';
    std::string badHeader = good;
    // An SQLite file begins with a fixed text of 16 bytes. The replacement has the same length, so
    // nothing after it moves.
    badHeader.replace(0, 16, "Not SQLite file!");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"text file", std::string(3000, 't')},
        {"damaged header", badHeader},
        {"damaged page", badPage},
        {"cut short", good.substr(0, 4096 + 100)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The files set aside by the previous case have to go, or the count of exactly one below
        // would fail from the second case on.
        for (const auto& entry : fs::directory_iterator(folder_))
            fs::remove(entry.path());
        WriteFile(DbPath(), bytes);
        std::string error, note;
        {
            auto store = SqliteStore::Open(DbPath(), &error, &note);
            ASSERT_NE(store, nullptr) << error;
            EXPECT_EQ(store->Status(), StoreStatus::Saving);
            // The undamaged store had 7 under this key, so -1 shows that no old row was carried
            // over.
            EXPECT_EQ(store->GetInt("key-with-some-length-7", -1), -1) << "a fresh store with defaults";
            EXPECT_TRUE(store->SetInt("level", 3));
        }
        EXPECT_NE(note.find(DbPath()), std::string::npos) << note;
        EXPECT_NE(note.find("moved aside"), std::string::npos) << note;
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().starts_with("settings.sqlite3.damaged-"))
                aside.push_back(entry.path());
        // An ASSERT, because the lines below read the first element.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), bytes) << "a damaged file is kept as it was";
        EXPECT_NE(note.find(aside[0].string()), std::string::npos) << note;
        auto reopened = OpenOrFail(DbPath());
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetInt("level"), 3);
    }
}

TEST_F(SqliteStoreTest, ReadOnlyStoreReadsItsValuesAndHoldsWritesInMemory) {
    {
        auto store = OpenOrFail(DbPath());
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt("coins", 1234));
        ASSERT_TRUE(store->SetInt("level", 26));
    }
    // Taken after the first store is closed, as the state the read-only store has to leave
    // untouched byte for byte.
    const std::string before = ReadFile(DbPath());
    std::string error, note;
    auto store = SqliteStore::Open(DbPath(), &error, &note, SqliteStoreOptions{.readOnly = true});
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store->Status(), StoreStatus::CannotSave);
    EXPECT_NE(note.find("cannot be saved"), std::string::npos) << note;
    EXPECT_EQ(store->GetInt("coins"), 1234);
    EXPECT_FALSE(store->SetInt("coins", 1235));
    EXPECT_EQ(store->GetInt("coins"), 1235);
    store->BeginBatch();
    // Unlike a write held back by a lock, this one already reports failure inside the batch.
    EXPECT_FALSE(store->SetInt("level", 27));
    EXPECT_FALSE(store->EndBatch());
    EXPECT_EQ(store->GetInt("level"), 27);
    EXPECT_EQ(store->UnsavedCount(), 2u);
    EXPECT_FALSE(store->Flush());
    // A checkpoint and the closing of the store are further chances to write, so both come before
    // the comparison of the file.
    store->Checkpoint();
    store.reset();
    EXPECT_EQ(ReadFile(DbPath()), before);
}

/// The checks of a store opened by a process that may not write the file or its folder; 0 when all held, else the
/// number of the first that failed.
[[noreturn]] void CheckUnwritableStore(const std::string& path, bool fileExists) {
    std::string error, note;
    auto store = SqliteStore::Open(path, &error, &note);
    // Without a file there is nothing to read, so opening has to fail with an error that names the
    // path, and the process ends here either way.
    if (!fileExists)
        _exit(store == nullptr && error.find(path) != std::string::npos ? 0 : 10);
    if (!store)
        _exit(11);
    if (store->Status() != StoreStatus::CannotSave || note.find("cannot be saved") == std::string::npos)
        _exit(12);
    if (store->GetInt("coins") != 1234 || store->GetInt("level") != 26)
        _exit(13);
    // The order counts: the refused write comes first, so the read after it must give the held
    // 1235 and not the stored 1234.
    if (store->SetInt("coins", 1235) || store->GetInt("coins") != 1235 || store->Flush())
        _exit(14);
    // Closing is part of the check, and _exit alone would skip it.
    store.reset();
    _exit(0);
}

TEST_F(SqliteStoreTest, FileOrFolderThatCannotBeWrittenOpensReadOnly) {
    // As root the permission bits bind nobody, so the opening process gives up root first (to "nobody").
    {
        auto store = OpenOrFail(DbPath());
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt("coins", 1234));
        ASSERT_TRUE(store->SetInt("level", 26));
    }
    const fs::path missing = folder_ / "empty" / "settings.sqlite3";
    fs::create_directories(missing.parent_path());
    const std::string before = ReadFile(DbPath());
    // The subfolder was made and the file read beforehand, while writing was still allowed. The
    // execute bits stay, so the files inside can still be reached.
    for (const fs::path& folder : {folder_, missing.parent_path()})
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(DbPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "a read-only file in a read-only folder" : "no file in a read-only folder");
        // A process cannot take root back once it has given it up, so this happens in a child and
        // the parent keeps the rights it needs to tidy up.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first, because after giving up the user id the process may no longer
            // change its group.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(9);
            CheckUnwritableStore(exists ? DbPath() : missing.string(), exists);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "9: cannot give up root; 10..14: the checks of CheckUnwritableStore";
    }
    // Without write permission on the folders TearDown could not delete what is in them.
    for (const fs::path& folder : {folder_, missing.parent_path()})
        fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ReadFile(DbPath()), before);
    // A log file beside the database would mean that the read-only opening had written after all.
    EXPECT_FALSE(fs::exists(DbPath() + "-wal"));
}

TEST_F(SqliteStoreTest, ValuesWrittenByOtherProgramsReadAsStored) {
    // This store lives just for the statement. It creates the settings table that the insert needs
    // and is closed again before the other connection writes.
    ASSERT_NE(OpenOrFail(DbPath()), nullptr);
    ExecElsewhere(DbPath(), "INSERT INTO settings VALUES ('text', 'abc'), ('big', 3000000000), ('real', 12.5), "
                            "('negative', -5), ('blob', x'0102')");
    auto store = OpenOrFail(DbPath());
    ASSERT_NE(store, nullptr);
    struct Case {
        const char* key;
        StoredValue::Kind kind;
        std::int64_t integer;
        const char* text;
    };
    // Read reports what is in the file: 3000000000 is a valid integer there although it exceeds
    // INT_MAX, 2147483647. Values of other types keep integer at 0 and are described by their
    // text.
    const Case cases[] = {
        {"text", StoredValue::Kind::Other, 0, "abc"},
        {"big", StoredValue::Kind::Integer, 3000000000, "3000000000"},
        {"real", StoredValue::Kind::Other, 0, "12.5"},
        {"negative", StoredValue::Kind::Integer, -5, "-5"},
        {"blob", StoredValue::Kind::Other, 0, "a blob of 2 bytes"},
        {"absent", StoredValue::Kind::Absent, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const StoredValue v = store->Read(c.key);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.integer, c.integer);
        EXPECT_EQ(v.text, c.text);
    }
    EXPECT_EQ(store->GetInt("big", 7), 7) << "beyond int: never wrapped around";
    EXPECT_EQ(store->GetInt("real", 7), 7);
    // Of the five rows only -5 is an integer that fits an int, so the snapshot leaves out the
    // other four.
    EXPECT_EQ(store->Snapshot(), (std::map<std::string, int>{{"negative", -5}}));
}

/// Writes "counter" = stored + 1, + 2, ... and reports each value through `fd` once SetInt has returned.
[[noreturn]] void RunKilledWriter(const std::string& path, int fd) {
    auto store = SqliteStore::Open(path, nullptr);
    if (!store)
        _exit(2);
    // Continues from the stored value, so the counter goes on rising from one killed writer to the
    // next.
    const int start = store->GetInt("counter", 0);
    // The range is far larger than a writer gets through before it is killed. Reaching its end
    // would count as a failure, since the parent expects death by signal.
    for (int i = start + 1; i < start + 1000000; ++i) {
        if (!store->SetInt("counter", i))
            _exit(3);
        // Sent after SetInt has returned, so a reported value is a committed one. A pipe takes a
        // write this small whole, so a kill cannot leave half a number in it.
        if (write(fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i))
            _exit(4);
        // Other keys and checkpoints grow and fold the log, so kills also land in those.
        if (i % 4 == 0 && !store->SetInt("side-" + std::to_string(i % 64), i))
            _exit(3);
        if (i % 16 == 0)
            store->Checkpoint();
    }
    _exit(0);
}

/// As RunKilledWriter, in batches of `batchSize` writes the way frames write: the last value of a batch is reported
/// once the batch has ended (one report, so that a kill cannot land among the reports of a batch), and a
/// checkpoint asked for inside a batch waits for it.
[[noreturn]] void RunKilledBatchWriter(const std::string& path, int fd, int batchSize) {
    auto store = SqliteStore::Open(path, nullptr);
    if (!store)
        _exit(2);
    const int start = store->GetInt("counter", 0);
    for (int i = start + 1; i < start + 1000000; ++i) {
        // True for the first write of a batch: with size 10, offsets 1, 11 and 21 begin one and
        // 10, 20 and 30 end it. The remainder on the right makes size 1 work too, where each write
        // begins and ends its own batch.
        if ((i - start) % batchSize == 1 % batchSize)
            store->BeginBatch();
        if (!store->SetInt("counter", i))
            _exit(3);
        if (i % 4 == 0 && !store->SetInt("side-" + std::to_string(i % 64), i))
            _exit(3);
        if (i % 16 == 0)
            store->Checkpoint();
        if ((i - start) % batchSize != 0)
            continue;
        if (!store->EndBatch())
            _exit(3);
        // Reported after EndBatch has succeeded, so the parent hears just of values whose whole
        // batch is stored.
        if (write(fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i))
            _exit(4);
    }
    _exit(0);
}

/// Kills a writer (batches of `batchSize`, 0 for single writes) at random moments and reads the counter back.
void SqliteStoreTest::KillWritersAndCheck(int batchSize) {
    // The fixed seed repeats the same delays in each run, though where in the writer's work a kill
    // lands still depends on scheduling.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    int stored = 0; // the value read back after the previous kill
    for (int round = 0; round < 40; ++round) {
        // Odd rounds count the delay from the start, so some kills land while the store opens and recovers the
        // log of the previous kill; even rounds count it from the first commit, so most land among writes.
        const bool fromFirstCommit = round % 2 == 0;
        const int delay = delayMicroseconds(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", kill " + std::to_string(delay) + " us after " +
                     (fromFirstCommit ? "the first commit" : "the start"));
        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(reports[0]);
            // RunKilledWriter does not return, so the batch writer below is reached with a size
            // other than 0, which it needs for its remainders.
            if (batchSize == 0)
                RunKilledWriter(DbPath(), reports[1]);
            RunKilledBatchWriter(DbPath(), reports[1], batchSize);
        }
        // As long as the parent held a write end, the loop that empties the pipe would wait
        // forever instead of reaching its end.
        close(reports[1]);

        // Starts from the value read after the previous kill. A writer killed before its first
        // report must leave at least that one.
        int committed = stored;
        int report = 0;
        // Returns false at the end of the pipe and then leaves committed at the last report
        // received.
        const auto readReport = [&] {
            if (read(reports[0], &report, sizeof report) != static_cast<ssize_t>(sizeof report))
                return false;
            committed = report;
            return true;
        };
        if (fromFirstCommit)
            readReport();
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // An exit code here means that the writer failed to open, write or report before the kill
        // reached it.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with code " << WEXITSTATUS(status);
        // Reports sent before the kill are still waiting in the pipe. Reading them to the end
        // leaves the last one in committed.
        while (readReport()) {
        }
        close(reports[0]);

        std::string error;
        auto store = SqliteStore::Open(DbPath(), &error);
        ASSERT_NE(store, nullptr) << "the store is unreadable after a kill: " << error;
        const int value = store->GetInt("counter", 0);
        // After a last report of 41, single writes allow 41 or 42, because the kill may fall
        // between the commit and its report. With batches of 10 and a report of 130, the value
        // must be 130 or 140.
        if (batchSize == 0) {
            // The writer may have committed one value more than it lived to report.
            EXPECT_GE(value, committed);
            EXPECT_LE(value, committed + 1);
        } else {
            // A batch is stored whole or not at all.
            EXPECT_TRUE(value == committed || value == committed + batchSize)
                << value << " after a reported " << committed;
        }
        // Recovery has to leave a store that can be written, not just read.
        EXPECT_TRUE(store->SetInt("probe", round)) << store->LastError();
        EXPECT_EQ(store->LastError(), "");
        stored = value;
        // No connection may cross the next fork.
        store.reset();
        // Later rounds build on the value read in this one, so after a failure they would just
        // repeat it.
        if (HasFailure())
            break;
    }
}

TEST_F(SqliteStoreTest, KilledWriterNeverLosesACommittedValue) {
    KillWritersAndCheck(0);
}

TEST_F(SqliteStoreTest, KilledBatchWriterNeverLosesAnEndedBatch) {
    // Batches end on multiples of ten, so a torn batch would show as a counter such as 134, which
    // matches neither allowed value.
    KillWritersAndCheck(10);
}

} // namespace
} // namespace engine
