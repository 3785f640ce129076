/*
 * Checks how scene JSON becomes nodes and components in a World: field values, poses, references,
 * templates, copies and the dump back to text. Probe is registered with fields of several kinds,
 * and its Awake writes to a log shared by the whole process, which lets the tests tell when
 * handlers ran and whether references were bound by then. SetUp registers Probe before a scene can
 * name it and clears the log. A table of broken files checks that a refused file leaves the world
 * as it was.
 */
#include "engine/assets/SceneLoader.h"

#include "TestWorld.h"
#include "engine/assets/Reflect.h"
#include "engine/assets/Resources.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

/// A component with one field of each kind the loader handles; records what its creation handler saw.
class Probe final : public Component {
public:
    int count = 0;
    float speed = 1.0f;
    Vector3 offset;
    std::string label;
    Handle<Node> target;
    Handle<Probe> partner;
    std::vector<int> steps;

    // One log for the Probes of all worlds. Entries stay until someone clears them, so a test that
    // looks at a second load or a copy has to clear it in between.
    static std::vector<std::string>& Awoken() {
        static std::vector<std::string> log;
        return log;
    }
    // Writes "name:target", or the bare name while the target handle is empty. A handler that ran
    // before references were bound would thus log "Root" where the test expects "Root:Child".
    void Awake() override { Awoken().push_back(GetNode().Name() + (target ? ":" + target->Name() : std::string())); }
};

void RegisterProbe() {
    // The initialiser of a local static runs once, so SetUp may call this before each test while
    // Probe is registered a single time. The strings below are the keys that scene files use and
    // refusal messages quote.
    static const bool done = [] {
        RegisterComponent<Probe>("Probe")
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("offset", &Probe::offset)
            .Field("label", &Probe::label)
            .Field("target", &Probe::target)
            .Field("partner", &Probe::partner)
            .Field("steps", &Probe::steps);
        return true;
    }();
    (void)done;
}

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbe();
        Probe::Awoken().clear();
    }
    testing::TestWorld tw;
};

// References here point forward: Root names its child, and Child names a root listed after it, so
// they can be bound only once those nodes exist. Paths start at a root's name, as in Root/Child.
const char* kGoodScene = R"({
  "format": "cargorun-scene", "version": 1,
  "nodes": [
    {"name": "Root", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Probe", "count": 7, "speed": 2.5, "offset": [0, 1, 0], "label": "hi",
                     "target": "Root/Child", "partner": "Root/Child", "steps": [1, 2, 3]}],
     "children": [{"name": "Child", "tag": "Item", "components": [{"type": "Probe", "target": "Other"}]}]},
    {"name": "Other", "active": false}
  ]})";

TEST_F(SceneLoaderTest, LoadsFieldsPosesAndReferencesBeforeCreationHandlers) {
    auto r = tw.Load(kGoodScene);
    // The checks below index r.nodes, so a failed load must end the test here.
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.nodes.size(), 2u);
    Node& root = *r.nodes[0];
    EXPECT_EQ(root.LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(root.LocalEulerAngles(), Vector3(0, 90, 0));
    auto* p = root.GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->steps, (std::vector<int>{1, 2, 3}));
    Node* child = root.GetChild(0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Tag(), "Item");
    EXPECT_EQ(p->target.Get(), child);
    // The same path serves both kinds of handle: target binds the node, partner the Probe on that
    // node.
    EXPECT_EQ(p->partner.Get(), child->GetComponent<Probe>());
    EXPECT_FALSE(r.nodes[1]->ActiveSelf());
    // Every handler saw its references bound.
    EXPECT_EQ(Probe::Awoken(), (std::vector<std::string>{"Root:Child", "Child:Other"}));
}

struct BrokenFile {
    const char* label;
    // Only the pointer is kept, so the text must outlive the tests. Literals do; a text built at
    // run time needs a named string such as kDeep.
    const char* json;
    const char* messageFragment;
};

class SceneLoaderRefusal : public SceneLoaderTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(SceneLoaderRefusal, RefusesWholeFileWithClearMessage) {
    const BrokenFile& c = GetParam();
    // A node that is already there shows that a refusal takes away only what the file brought.
    tw.world().CreateNode("Existing");
    LoadResult r = SceneLoader::LoadText(tw.world(), c.json, "broken.json");
    EXPECT_FALSE(r.ok);
    const std::string msg = r.error.ToString();
    EXPECT_NE(msg.find("broken.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.messageFragment), std::string::npos) << msg;
    // Nothing of the refused file entered the world, and no creation handler ran.
    ASSERT_EQ(tw.world().Roots().size(), 1u);
    EXPECT_EQ(tw.world().Roots()[0]->Name(), "Existing");
    EXPECT_TRUE(Probe::Awoken().empty());
    // Lets a frame pass, so that work put off until the next step would show in the count.
    // Existing has no components, hence 0.
    tw.Step();
    EXPECT_EQ(tw.world().LiveComponentCount(), 0);
}

std::string DeepNesting(int levels) {
    // Each level opens an object and its children array, and the second loop closes as many. One
    // level gives {"nodes": [{"name": "n", "children": []}]}, so the JSON stays valid and only its
    // depth can be refused.
    std::string s = R"({"nodes": [)";
    for (int i = 0; i < levels; ++i)
        s += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i)
        s += "]}";
    return s + "]}";
}
// Forty levels have to stay above the loader's nesting limit; raising the limit past them would
// let this file load.
const std::string kDeep = DeepNesting(40);

// Fragments are matched as substrings. A misspelt key must bring a suggestion, "cuont" leading to
// "count". In the dangling case A exists but has no child Missing, and the valid node B after it
// must stay out of the world too. A reference can also fail although its node exists: partner
// needs a Probe on B, which has none.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneLoaderRefusal,
    ::testing::Values(
        BrokenFile{"bad json", R"({"nodes": [ {"name": "A", } ]})", "not valid JSON"},
        BrokenFile{"unknown component", R"({"nodes": [{"name": "A", "components": [{"type": "Prob"}]}]})",
                   "did you mean \"Probe\""},
        BrokenFile{"misspelt field", R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "cuont": 1}]}]})",
                   "unknown field \"cuont\" of Probe (did you mean \"count\"?)"},
        BrokenFile{"wrong type", R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "count": "seven"}]}]})",
                   "/nodes/0/components/0/count: expected int, found string"},
        BrokenFile{"wrong vector size", R"({"nodes": [{"name": "A", "position": [1, 2]}]})", "expected Vector3"},
        BrokenFile{"dangling reference",
                   R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "target": "A/Missing"}]},
                                 {"name": "B", "components": [{"type": "Probe"}]}]})",
                   "dangling reference \"A/Missing\""},
        BrokenFile{"reference to node without the component",
                   R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "partner": "B"}]}, {"name": "B"}]})",
                   "has no Probe component"},
        BrokenFile{"unknown node key", R"({"nodes": [{"name": "A", "postion": [0, 0, 0]}]})",
                   "did you mean \"position\""},
        BrokenFile{"missing name", R"({"nodes": [{"tag": "x"}]})", "without a \"name\""},
        BrokenFile{"over-deep nesting", kDeep.c_str(), "nested"},
        BrokenFile{"resource name leaving the folder", R"({"nodes": [{"name": "A", "template": "../secret"}]})",
                   "would leave the resources folder"},
        BrokenFile{"absolute resource name", R"({"nodes": [{"name": "A", "template": "/etc/passwd"}]})", "absolute"}),
    [](const ::testing::TestParamInfo<BrokenFile>& param) {
        // For example, "over-deep nesting" becomes over_deep_nesting.
        std::string n = param.param.label;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST_F(SceneLoaderTest, CopyRemapsReferencesInsideTheSubtreeAndSharesOthers) {
    auto r = tw.Load(R"({"nodes": [
        {"name": "Root", "components": [{"type": "Probe", "target": "Root/Child", "partner": "Outside"}],
         "children": [{"name": "Child"}]},
        {"name": "Outside", "components": [{"type": "Probe"}]}]})");
    ASSERT_TRUE(r.ok);
    Node& original = *r.nodes[0];
    // Drops the entries of the load, among them a "Root:Child" equal to the one expected from the
    // copy.
    Probe::Awoken().clear();
    Node& copy = Instantiate(original);
    auto* p = copy.GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    // Child lies inside the copied subtree, so the handle moves to the new child. Outside does
    // not, so partner still binds the same component as in the original.
    EXPECT_EQ(p->target.Get(), copy.GetChild(0));
    EXPECT_NE(p->target.Get(), original.GetChild(0));
    EXPECT_EQ(p->partner.Get(), r.nodes[1]->GetComponent<Probe>());
    // The copy's creation handler ran before Instantiate returned, with the remapped reference.
    EXPECT_EQ(Probe::Awoken(), (std::vector<std::string>{"Root:Child"}));
}

TEST_F(SceneLoaderTest, DumpReloadsToTheSameDump) {
    ASSERT_TRUE(tw.Load(kGoodScene).ok);
    const Json first = SceneLoader::Dump(tw.world());
    // A second world keeps the nodes of the first out of the second dump.
    testing::TestWorld other;
    LoadResult r = SceneLoader::LoadText(other.world(), first.dump(), "dump.json");
    ASSERT_TRUE(r.ok) << r.error.ToString();
    // The texts must match character for character, so the order of fields and the way numbers are
    // written have to be stable as well.
    EXPECT_EQ(SceneLoader::Dump(other.world()).dump(), first.dump());
}

TEST_F(SceneLoaderTest, TemplatesLoadByResourceNameAndNest) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("cargorun-assets-" + std::to_string(::getpid()));
    fs::create_directories(root / "resources" / "levels");
    // Named "levels/Crate" below: relative to the resources folder and without the extension.
    std::ofstream(root / "resources" / "levels" / "Crate.json")
        << R"({"nodes": [{"name": "Crate", "components": [{"type": "Probe", "count": 3}]}]})";
    // The name beside the template replaces the template's own, so the node is found later as
    // CrateA and not as Crate.
    std::ofstream(root / "resources" / "levels" / "Level1.json")
        << R"({"nodes": [{"name": "Level1", "children": [{"template": "levels/Crate", "name": "CrateA"}]}]})";
    // Names itself as its template, which would go on for ever; the loader has to stop at a depth
    // limit and report it.
    std::ofstream(root / "resources" / "Loop.json") << R"({"nodes": [{"name": "L", "template": "Loop"}]})";
    // The root is a setting of the whole process, which is why it goes back to CARGORUN_ASSETS_DIR
    // before the temporary folder is removed.
    Resources::SetAssetsRoot(root.string());

    LoadResult r = SceneLoader::InstantiateTemplate(tw.world(), "levels/Level1");
    ASSERT_TRUE(r.ok) << r.error.ToString();
    Node* crate = r.nodes[0]->Find("CrateA");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetComponent<Probe>()->count, 3);

    LoadResult loop = SceneLoader::InstantiateTemplate(tw.world(), "Loop");
    EXPECT_FALSE(loop.ok);
    EXPECT_NE(loop.error.ToString().find("nested deeper"), std::string::npos) << loop.error.ToString();

    Resources::SetAssetsRoot(CARGORUN_ASSETS_DIR);
    fs::remove_all(root);
}

} // namespace
} // namespace engine
