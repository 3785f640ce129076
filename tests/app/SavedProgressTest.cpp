// The player's progress on a settings file that fails: the main scene on the real loop keeps what it cannot store,
// says so on screen, and stores it once it can; stored values the game does not accept fall back to the defaults.

#include "Autoplay.h"
#include "ContentTypes.h"
#include "HeldLock.h"
#include "TestWorld.h"
#include "engine/audio/Sounds.h"
#include "engine/canvas/Text.h"
#include "engine/store/SqliteStore.h"
#include "progress/CoinController.h"
#include "progress/LevelLoader.h"
#include "progress/N_LevelController.h"
#include "progress/ProgressStrings.h"
#include "ui/UiStrings.h"
#include "ui/VibratorManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Node;
using engine::StoreStatus;
using engine::testing::TestWorld;

using engine::testing::HeldLock;

// Gives each test a settings file in its own folder, and lets it open that file through several
// stores, start the game on it, or write to it behind the game's back.
class SavedProgress : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterContentTypes();
        // The process id and the test name keep tests that run at the same time apart. The folder
        // is emptied first because process ids are reused and a killed run skips TearDown.
        folder_ = fs::temp_directory_path() / ("cargorun-progress-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string DbPath() const { return (folder_ / "settings.sqlite3").string(); }

    // Each call opens the file anew, so a second store reads what has reached the file and not
    // what the first one still holds back. The check is EXPECT because a fatal assertion cannot be
    // used in a function that returns a value; callers must test for null themselves.
    std::shared_ptr<engine::SqliteStore> OpenStore() {
        std::string error;
        std::shared_ptr<engine::SqliteStore> store = engine::SqliteStore::Open(DbPath(), &error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

    /// A run of the main scene on the settings file, as a new start of the game.
    std::unique_ptr<TestWorld> Start(std::shared_ptr<engine::KeyValueStore> store) {
        auto tw = std::make_unique<TestWorld>();
        // The store goes in before the scene loads, so the scene's objects never start on the test
        // world's own store.
        tw->world().SetStore(std::move(store));
        EXPECT_TRUE(engine::SceneLoader::LoadScene(tw->world(), "main").ok);
        return tw;
    }

    /// Writes a value of any type under `key`, as another program editing the file would.
    void StoreRaw(const std::string& key, const std::string& sqlValue) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        // The value is pasted in as an SQL literal, so the caller picks its type: 'abc' in quotes
        // is text, 12.5 a real number. The key is bound instead. The settings table must already
        // exist, so a store has to have been opened on this file before.
        const std::string sql = "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, " + sqlValue + ")";
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    // The box is the notice's first child, and its active flag is what tells whether the notice
    // shows; the line of text is in turn the first child of the box.
    static Node& NoticeBox(TestWorld& tw) { return *tw.world().Find("Canvas/Hud/SaveNotice")->GetChild(0); }
    static const std::string& NoticeLine(TestWorld& tw) {
        return NoticeBox(tw).GetChild(0)->GetComponent<engine::Text>()->text;
    }

    fs::path folder_;
};

TEST_F(SavedProgress, CoinsPaidUnderAHeldLockShowTheNoticeAndReachTheFileOnceTheLockIsGone) {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    auto tw = Start(store);
    // Held by pointer so that the test can destroy it before the world it refers to.
    auto autoplay = std::make_unique<app::Autoplay>(tw->world());
    autoplay->Install();
    tw->Step(2);
    ASSERT_FALSE(NoticeBox(*tw).ActiveSelf()) << "no notice while progress is saved";

    // Taken only after the scene has loaded and run two frames, so the start itself meets an
    // unlocked file and the failures begin with the coins paid from here on.
    auto lock = std::make_unique<HeldLock>(DbPath());
    // Looks the controller up on each call, because the one of the first run is gone by the time
    // the second run is checked.
    auto wallet = [] { return game::CoinController::instance.GetAlive(); };
    for (int frame = 0; frame < 1500 && wallet()->coins < 3; ++frame)
        tw->Step();
    ASSERT_GE(wallet()->coins, 3) << "no delivery within 25 s of play";
    tw->Step();
    const std::string coinKey = game::ProgressStrings::CoinKey();
    EXPECT_EQ(store->Status(), StoreStatus::Retrying);
    EXPECT_EQ(store->GetInt(coinKey, -1), wallet()->coins) << "the run reads what it could not store";
    // A second store sees only the file. With -1 as the fallback, 0 proves that a balance is
    // stored there, where a missing key would give -1.
    EXPECT_EQ(OpenStore()->GetInt(coinKey, -1), 0) << "the file still holds the balance from before the lock";
    EXPECT_TRUE(NoticeBox(*tw).ActiveInHierarchy());
    EXPECT_EQ(NoticeLine(*tw), game::UiStrings::SaveRetryingText());
    EXPECT_TRUE(tw->world().GetLog().Contains("progress is not being saved"));

    lock.reset();
    // Waits for the store's own retry with no call to Flush, for at most 40 frames, about two
    // thirds of a second at 60 frames a second.
    for (int frame = 0; frame < 40 && store->Status() != StoreStatus::Saving; ++frame)
        tw->Step();
    tw->Step();
    EXPECT_EQ(store->Status(), StoreStatus::Saving);
    EXPECT_FALSE(NoticeBox(*tw).ActiveSelf()) << "the notice goes once progress is saved again";
    // Read after the last step, since the autoplay kept playing during the wait and the balance
    // may have moved on from the one checked under the lock.
    const int paid = wallet()->coins;
    EXPECT_EQ(OpenStore()->GetInt(coinKey, -1), paid);

    // Quit, as the game does: the last flush, then the store closes. A new run reads the balance back.
    EXPECT_TRUE(store->Flush());
    // The autoplay refers to the world and the world shares the store, so they go in that order.
    // The file is closed only when the last owner lets go, and the new run must find it closed.
    autoplay.reset();
    tw.reset();
    store.reset();
    auto again = Start(OpenStore());
    again->Step(2);
    ASSERT_NE(wallet(), nullptr);
    EXPECT_EQ(wallet()->coins, paid);
}

TEST_F(SavedProgress, AReadOnlySettingsFileIsPlayedFromWithANoticeThatProgressCannotBeSaved) {
    {
        // The inner block closes the writable store, so both values are in the file before it is
        // opened again for reading only.
        auto store = OpenStore();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt(game::ProgressStrings::CoinKey(), 2420));
        ASSERT_TRUE(store->SetInt(game::ProgressStrings::LevelKey(), 26));
    }
    std::string error;
    std::shared_ptr<engine::KeyValueStore> store =
        engine::SqliteStore::Open(DbPath(), &error, nullptr, engine::SqliteStoreOptions{.readOnly = true});
    ASSERT_NE(store, nullptr) << error;
    auto tw = Start(store);
    tw->Step(2);
    EXPECT_EQ(game::CoinController::instance->coins, 2420);
    EXPECT_EQ(game::N_LevelController::instance->level, 26);
    EXPECT_TRUE(NoticeBox(*tw).ActiveInHierarchy());
    EXPECT_EQ(NoticeLine(*tw), game::UiStrings::SaveImpossibleText());
}

// Each case plants one bad value in a new file. The log must name it, the game must run on
// defaults, and the file must keep it.
TEST_F(SavedProgress, StoredValuesTheGameDoesNotAcceptFallBackToTheDefaultAndStayStored) {
    struct Case {
        std::string key;
        const char* sqlValue;
        // The stored value as the store reads it back and the log quotes it, without the SQL
        // quotes: 'abc' in the statement is abc here.
        const char* text;
    };
    // The whole numbers probe the limits: 3000000000 and 2147483648 do not fit a 32-bit int, whose
    // largest value is 2147483647, and level 0 lies just below the first level.
    const Case cases[] = {
        {game::ProgressStrings::CoinKey(), "'abc'", "abc"},
        {game::ProgressStrings::CoinKey(), "3000000000", "3000000000"},
        {game::ProgressStrings::CoinKey(), "12.5", "12.5"},
        {game::ProgressStrings::CoinKey(), "-5", "-5"},
        {game::ProgressStrings::LevelKey(), "'abc'", "abc"},
        {game::ProgressStrings::LevelKey(), "0", "0"},
        {game::ProgressStrings::LevelKey(), "2147483648", "2147483648"},
        {game::ProgressStrings::UpgradeKey(), "2", "2"},
        {game::ProgressStrings::UpgradeKey(), "0.5", "0.5"},
        {"VibratorEnable", "5", "5"},
        {"SoundEnable", "'on'", "on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.sqlValue);
        fs::remove_all(folder_);
        // Opening recreates the folder and the settings table that StoreRaw needs. The temporary
        // store closes at the end of this statement, before the raw write.
        ASSERT_NE(OpenStore(), nullptr);
        StoreRaw(c.key, c.sqlValue);
        // The switches are read once a process.
        engine::Sounds::ResetState();
        // Without both resets, the switch cases at the end of the table would run on values kept
        // from an earlier case and log nothing.
        game::VibratorManager::ResetState();
        auto store = OpenStore();
        auto tw = Start(store);
        tw->Step(3);
        // Coins and level are checked in every case: the key under test falls back, and the other
        // keys were never written to this file.
        EXPECT_EQ(game::CoinController::instance->coins, 0);
        EXPECT_EQ(game::N_LevelController::instance->level, 1);
        EXPECT_TRUE(tw->world().GetLog().Contains("'" + c.key + "' is '" + c.text + "'"));
        EXPECT_EQ(store->Read(c.key).text, c.text) << "the stored text stays as it was";
        // A refused value is not a failed save, so the player sees no notice.
        EXPECT_FALSE(NoticeBox(*tw).ActiveSelf());
    }
}

} // namespace
