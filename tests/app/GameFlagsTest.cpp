// --level and --autoplay, end to end through the built executable.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Json = nlohmann::json;

/// A headless run in a fresh data folder, keeping the folder and a dump of the last frame for the test to read.
class GameFlags : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("cargorun-flags-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    /// Runs cargorun with `args` plus its own data folder; returns the exit status, output in `output_`.
    int Run(const std::string& args) {
        const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + CARGORUN_EXE + " --data-dir " +
                                (dir_ / "data").string() + " " + args + " 2>&1";
        output_.clear();
        FILE* pipe = ::popen(cmd.c_str(), "r");
        if (!pipe)
            return -1;
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output_.append(buffer, n);
        const int raw = ::pclose(pipe);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    /// A headless run of `frames` frames that dumps its state; the dump, or null when the run failed.
    Json RunAndDump(const std::string& args, int frames) {
        const std::string dump = (dir_ / "state.json").string();
        const int status = Run("--headless --frames " + std::to_string(frames) + " --dump " + dump + " " + args);
        EXPECT_EQ(status, 0) << output_;
        if (status != 0)
            return nullptr;
        std::ifstream in(dump);
        return Json::parse(in, nullptr, false);
    }

    /// The first dumped node named `name`, depth first, or null.
    static const Json* FindNode(const Json& node, const std::string& name) {
        if (node.value("name", "") == name)
            return &node;
        for (const char* key : {"nodes", "children"})
            if (node.contains(key))
                for (const Json& child : node[key])
                    if (const Json* found = FindNode(child, name))
                        return found;
        return nullptr;
    }
    static const Json* FindComponent(const Json* node, const std::string& type) {
        if (node && node->contains("components"))
            for (const Json& c : (*node)["components"])
                if (c.value("type", "") == type)
                    return &c;
        return nullptr;
    }

    std::filesystem::path dir_;
    std::string output_;
};

TEST_F(GameFlags, LevelStartsTheMainGameAtThatLevel) {
    struct Case {
        int level;
        const char* content;
    };
    // Twelve level resources: the thirteenth level plays the first again, under its own number.
    for (const Case c : {Case{3, "Level3"}, Case{13, "Level1"}, Case{12, "Level12"}}) {
        SCOPED_TRACE(c.level);
        const Json state = RunAndDump("--level " + std::to_string(c.level), 2);
        ASSERT_FALSE(state.is_null());
        EXPECT_NE(FindNode(state, c.content), nullptr) << "the level's content is loaded";
        const Json* label = FindComponent(FindNode(state, "LevelText"), "Text");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ((*label)["text"], "LEVEL " + std::to_string(c.level));
        const Json* loader = FindComponent(FindNode(state, "Game"), "N_LevelController");
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ((*loader)["level"], c.level);
    }
}

TEST_F(GameFlags, AutoplayEarnsCoinsAndWins) {
    const Json state = RunAndDump("--autoplay", 900);
    ASSERT_FALSE(state.is_null());
    const Json* wallet = FindComponent(FindNode(state, "Wallet"), "CoinController");
    ASSERT_NE(wallet, nullptr);
    EXPECT_GT((*wallet)["coins"].get<int>(), 0);
    EXPECT_NE(output_.find("autoplay: level won"), std::string::npos) << output_;
}

TEST_F(GameFlags, AutoplayLevelsReportsEachWonLevelAndFailsALevelOverItsBudget) {
    ASSERT_EQ(Run("--headless --autoplay --levels 2"), 0) << output_;
    for (const char* line :
         {"level 1 won: 30 items delivered, 30 coins, ", "level 2 won: ", "autoplay: 2 of 2 levels won in "})
        EXPECT_NE(output_.find(line), std::string::npos) << line << "\n" << output_;

    EXPECT_EQ(Run("--headless --autoplay --levels 2 --level-frames 60"), 1) << output_;
    EXPECT_NE(output_.find(" not won within 60 frames"), std::string::npos) << output_;
    EXPECT_NE(output_.find("autoplay: 0 of 2 levels won"), std::string::npos) << output_;
}

TEST_F(GameFlags, TheUpgradeBoughtInOneRunIsOnTheTruckOfTheNextRun) {
    // 200 coins take four levels of saving; the autoplay buys on the fifth.
    ASSERT_EQ(Run("--headless --autoplay --levels 5"), 0) << output_;
    ASSERT_NE(output_.find("after buying the upgrade"), std::string::npos) << output_;
    const Json state = RunAndDump("", 2);
    ASSERT_FALSE(state.is_null());
    const Json* big = FindNode(state, "BigBody");
    const Json* small = FindNode(state, "Body");
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(big->value("active", true)) << "the new run's truck is the bigger one";
    EXPECT_FALSE(small->value("active", true));
}

TEST_F(GameFlags, AutoplayCannotBeCombinedWithAReplay) {
    EXPECT_EQ(Run("--autoplay --replay some.json"), 2);
    EXPECT_NE(output_.find("--autoplay"), std::string::npos) << output_;
}

} // namespace
