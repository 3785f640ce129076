/*
 * Feeds broken mesh texts to ParseMeshFile and expects no mesh and one short error line that names
 * the file, then checks that a mesh right at the sub-mesh limit still loads.
 */
#include "engine/assets/MeshFile.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct HostileMesh {
    const char* label;
    std::string text;
    const char* fragment;
};

// The lists repeat one valid triangle over three vertices, so the count alone can cause a refusal.
// SubMeshes(2) gives "subMeshes": [[0, 1, 2], [0, 1, 2]].
std::string SubMeshes(size_t count) {
    std::string lists;
    for (size_t i = 0; i < count; ++i)
        lists += std::string(i ? ", " : "") + "[0, 1, 2]";
    return R"({"vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "subMeshes": [)" + lists + "]}";
}

class HostileMeshFiles : public ::testing::TestWithParam<HostileMesh> {};

TEST_P(HostileMeshFiles, RefusedInOneLine) {
    const HostileMesh& c = GetParam();
    std::string error;
    EXPECT_EQ(ParseMeshFile(c.text, "hostile.mesh.json", &error), nullptr);
    EXPECT_EQ(error.rfind("hostile.mesh.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // Keeps the message from quoting the input at length, which for one row is 100000 characters.
    EXPECT_LT(error.size(), 400u) << error;
}

// The "more than 64" row spells out the value of kMaxSubMeshes, so the two must change together.
// The last row never closes its brackets, so the depth has to be refused before the end of the
// text is reached.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileMeshFiles,
    ::testing::Values(HostileMesh{"number beyond a double", R"({"vertices": [[1e309, 0, 0]], "subMeshes": [[0]]})",
                                  "not valid JSON: number overflow"},
                      HostileMesh{"coordinate beyond a float",
                                  R"({"vertices": [[1e39, 0, 0]], "subMeshes": [[0, 0, 0]]})",
                                  "\"vertices\"[0] must hold finite numbers within the float range"},
                      HostileMesh{"index beyond 64 signed bits",
                                  R"({"vertices": [[0, 0, 0]], "subMeshes": [[0, 0, 18446744073709551615]]})",
                                  "\"subMeshes\"[0] holds an index outside the vertex list"},
                      HostileMesh{"too many sub-meshes", SubMeshes(kMaxSubMeshes + 1), "more than 64"},
                      HostileMesh{"nested too deeply", std::string(100000, '['), "nested too deeply"}),
    [](const ::testing::TestParamInfo<HostileMesh>& param) {
        // Labels become test names, in which spaces and hyphens are not allowed: "too many
        // sub-meshes" turns into too_many_sub_meshes.
        std::string n = param.param.label;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(MeshFile, AsManySubMeshesAsAllowedLoad) {
    std::string error;
    // Together with the table row for one more, this fixes the limit as inclusive.
    const auto mesh = ParseMeshFile(SubMeshes(kMaxSubMeshes), "mesh.json", &error);
    ASSERT_NE(mesh, nullptr) << error;
    EXPECT_EQ(mesh->SubMeshCount(), static_cast<int>(kMaxSubMeshes));
}

} // namespace
} // namespace engine
