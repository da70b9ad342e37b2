// MS3D models: what is read from the file, what is refused, and how the mesh is drawn
// (read back from the frame buffer) with and without display lists.
#include "AssetFiles.h"
#include "assets/Ms3dModel.h"
#include "assets/SkinTextures.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>

using namespace assetfiles;

namespace {

// Runs a test inside a folder: model texture paths are relative to the working folder.
class InFolder {
public:
    // Keeps the working folder it started in and moves into `dir`, so relative texture paths
    // resolve there. If getcwd fails, `saved` becomes an empty string; the later chdir back then
    // fails and shows up as a test failure rather than silently leaving the process elsewhere.
    explicit InFolder(const std::string& dir) {
        if (!getcwd(saved, sizeof saved)) saved[0] = '\0';
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~InFolder() { EXPECT_EQ(chdir(saved), 0); }

private:
    // Room for the longest path the platform allows; getcwd fails instead of truncating when the
    // folder name is longer.
    char saved[PATH_MAX];
};

// Writes the file's bytes as model.ms3d in `dir` and loads it. A failed load is only recorded as a
// test failure, and the model is still returned, so the caller carries on with an empty model.
// Each call overwrites the same file.
std::unique_ptr<Ms3dModel> loaded(const testsupport::TempDir& dir, const Ms3dFile& file) {
    auto model = std::make_unique<Ms3dModel>();
    EXPECT_TRUE(model->load(dir.write("model.ms3d", ms3d(file)).c_str()));
    return model;
}

// Two triangles whose first group uses material 0, textured with `leftTexture`, and whose second
// group has no material. The drawing tests rely on this: the left triangle takes the texture's
// colour and the right one stays white.
Ms3dFile texturedFile(const std::string& leftTexture) {
    Ms3dFile f = twoTriangles(0, -1);
    f.materials = {material(leftTexture)};
    return f;
}

// Counts are asserted first, so the loops below never index past the shorter model. Vertices and
// triangles are compared byte for byte, so their floats must match exactly. Groups and materials
// are compared only on the fields shown.
void expectSameMesh(const Model& a, const Model& b) {
    ASSERT_EQ(a.getVertexCount(), b.getVertexCount());
    ASSERT_EQ(a.getTriangleCount(), b.getTriangleCount());
    ASSERT_EQ(a.getGroupCount(), b.getGroupCount());
    ASSERT_EQ(a.getMaterialCount(), b.getMaterialCount());
    for (int i = 0; i < a.getVertexCount(); ++i) {
        EXPECT_EQ(0, std::memcmp(&a.getVertex(i), &b.getVertex(i), sizeof(ModelVertex)));
    }
    for (int i = 0; i < a.getTriangleCount(); ++i) {
        EXPECT_EQ(0, std::memcmp(&a.getTriangle(i), &b.getTriangle(i), sizeof(ModelTriangle)));
    }
    for (int i = 0; i < a.getGroupCount(); ++i) {
        EXPECT_EQ(a.getGroup(i).materialIndex, b.getGroup(i).materialIndex);
        EXPECT_EQ(a.getGroup(i).triangleIndices, b.getGroup(i).triangleIndices);
    }
    for (int i = 0; i < a.getMaterialCount(); ++i) {
        EXPECT_EQ(a.getMaterial(i).texturePath, b.getMaterial(i).texturePath);
        EXPECT_EQ(a.getMaterial(i).shininess, b.getMaterial(i).shininess);
    }
}

// Adds the four counts so that one message names the case; the expected sum of 0 stands for a
// model with nothing in it.
void expectEmpty(const Model& model, const char* what) {
    EXPECT_EQ(model.getVertexCount() + model.getTriangleCount() + model.getGroupCount() + model.getMaterialCount(), 0)
        << what;
}

TEST(Ms3dModel, VersionsThreeAndFourLoadIdenticallyOthersAreRefused) {
    testsupport::TempDir dir;
    Ms3dFile file = texturedFile("\\none.bmp");
    // Indexed by version - 2: versions 2, 3, 4 and 5 go to slots 0 to 3. Every version rewrites
    // the same v.ms3d before its load.
    Ms3dModel models[4];
    for (int version : {2, 3, 4, 5}) {
        file.version = version;
        const bool ok = models[version - 2].load(dir.write("v.ms3d", ms3d(file)).c_str());
        EXPECT_EQ(ok, version == 3 || version == 4) << version;
    }
    // A refused load must also leave the model empty, not half filled.
    expectEmpty(models[0], "version 2");
    expectEmpty(models[3], "version 5");
    EXPECT_EQ(models[1].getTriangleCount(), 2);
    // Slot 1 (version 3) and slot 2 (version 4) must hold the same mesh, field for field.
    expectSameMesh(models[1], models[2]);
}

TEST(Ms3dModel, MeshIsReadAsStored) {
    testsupport::TempDir dir;
    Ms3dFile file = twoTriangles(1, -1);
    file.materials = {material("\\a.bmp", 0.3f), material("\\sub\\b.bmp", 0.7f), material("")};
    std::unique_ptr<Ms3dModel> model = loaded(dir, file);

    ASSERT_EQ(model->getVertexCount(), 6);
    EXPECT_FLOAT_EQ(model->getVertex(1).location[0], -0.1f);
    const ModelTriangle& left = model->getTriangle(0);
    EXPECT_EQ(left.vertexIndices[0], 0);
    EXPECT_EQ(left.vertexIndices[2], 2);
    EXPECT_FLOAT_EQ(left.t[0], 1.0f);
    EXPECT_FLOAT_EQ(left.t[1], 0.75f);
    EXPECT_FLOAT_EQ(left.t[2], 0.0f);
    EXPECT_FLOAT_EQ(left.s[1], 1.0f);
    EXPECT_FLOAT_EQ(left.vertexNormals[2][2], 1.0f);
    EXPECT_EQ(model->getTriangle(1).vertexIndices[1], 4);

    ASSERT_EQ(model->getGroupCount(), 2);
    EXPECT_EQ(model->getGroup(0).materialIndex, 1);
    EXPECT_EQ(model->getGroup(1).materialIndex, -1);
    EXPECT_EQ(model->getGroup(1).triangleIndices, std::vector<int32_t>{1});

    ASSERT_EQ(model->getMaterialCount(), 3);
    EXPECT_FLOAT_EQ(model->getMaterial(1).diffuse[0], 0.7f);
    EXPECT_FLOAT_EQ(model->getMaterial(1).ambient[1], 0.2f);
    EXPECT_FLOAT_EQ(model->getMaterial(1).shininess, 8.0f);
    // Texture names are stored with backslashes: the leading backslash becomes "./data/" and inner
    // ones become slashes, so "\sub\b.bmp" turns into "./data/sub/b.bmp". An empty name stays
    // empty.
    EXPECT_EQ(model->getMaterial(0).texturePath, "./data/a.bmp");
    EXPECT_EQ(model->getMaterial(1).texturePath, "./data/sub/b.bmp");
    EXPECT_EQ(model->getMaterial(2).texturePath, "");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(model->getMaterial(i).texture, 0u) << "no such files";
    // No display list exists until the first draw, although lists are on by default.
    EXPECT_EQ(model->getDisplayList(), 0u);
    EXPECT_EQ(model->getUseDisplayList(), 1);
}

TEST(Ms3dModel, BadFilesAreRefusedAndLeaveTheModelEmpty) {
    testsupport::TempDir dir;
    Ms3dFile good = texturedFile("");
    // The two triangles use vertices 0 to 5, so index 6 is one past the end. Likewise triangle 2
    // is out of range for two triangles, and material 1 is out of range for one material.
    Ms3dFile vertexOut = good;
    vertexOut.triangles[1].vertices[2] = 6;
    Ms3dFile triangleOut = good;
    triangleOut.groups[1].triangles = {0, 2};
    Ms3dFile materialOut = good;
    materialOut.groups[0].material = 1;
    Bytes badId = ms3d(good);
    // Changes one byte of the identifier at the start of the file.
    badId[4] = 'X';
    const std::pair<const char*, Bytes> cases[] = {
        {"vertex index beyond the vertices", ms3d(vertexOut)},
        {"triangle index beyond the triangles", ms3d(triangleOut)},
        {"material index beyond the materials", ms3d(materialOut)},
        {"wrong identifier", badId},
        {"empty file", Bytes{}},
    };
    for (const auto& [what, bytes] : cases) {
        Ms3dModel model;
        EXPECT_FALSE(model.load(dir.write("bad.ms3d", bytes).c_str())) << what;
        expectEmpty(model, what);
    }
    // A missing file and a null path are refused as well.
    Ms3dModel model;
    EXPECT_FALSE(model.load(dir.file("missing.ms3d").c_str()));
    EXPECT_FALSE(model.load(nullptr));
}

// Every cut before the end of the material section is refused; the bytes after it are not
// needed.
TEST(Ms3dModel, EveryTruncationIsRefused) {
    testsupport::TempDir dir;
    Ms3dFile file = texturedFile("");
    // A negative index other than -1 checks that the reader tests for negative rather than for -1
    // alone.
    file.groups[1].material = -2;  // any negative index means no material
    const Bytes whole = ms3d(file);
    // The last 4 bytes follow the material section, so a file cut just there is still complete
    // enough to load.
    const size_t materialEnd = whole.size() - 4;
    for (size_t length = 0; length < materialEnd; ++length) {
        Ms3dModel model;
        const std::string path = dir.write("cut.ms3d", Bytes(whole.begin(), whole.begin() + length));
        // ASSERT stops at the first accepted cut, so one fault does not produce hundreds of
        // failures.
        ASSERT_FALSE(model.load(path.c_str())) << "cut at " << length;
    }
    Ms3dModel model;
    EXPECT_TRUE(model.load(dir.write("end.ms3d", Bytes(whole.begin(), whole.begin() + materialEnd)).c_str()));
}

// ---------------------------------------------------------------- drawing

class InFolderWithTextures : public testing::Test {
protected:
    // The textures are written under data/ before moving into the folder, so "./data/red.bmp" and
    // "./data/sub/green.bmp" exist where the models look for them.
    void SetUp() override {
        dir.write("data/red.bmp", solidBmp(4, 4, 255, 0, 0));
        dir.write("data/sub/green.bmp", solidBmp(2, 2, 0, 255, 0));
        folder = std::make_unique<InFolder>(dir.path());
    }
    // Returns to the original working folder before the temporary folder is taken down.
    void TearDown() override { folder.reset(); }

    testsupport::TempDir dir;
    std::unique_ptr<InFolder> folder;
};

struct Colour {
    // Channels are ints so that failure messages print numbers rather than raw characters.
    int r, g, b;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Colour& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& out, const Colour& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Colour kRed = {255, 0, 0};
const Colour kGreen = {0, 255, 0};
const Colour kWhite = {255, 255, 255};
const Colour kBlack = {0, 0, 0};

// Both triangles drawn unlit in white over black; the colours of the left and the right one.
std::pair<Colour, Colour> drawAndLook(Model& model) {
    glViewport(0, 0, 256, 256);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    model.draw();
    glFinish();
    unsigned char left[3], right[3];
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(26, 51, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, left);
    glReadPixels(230, 51, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, right);
    return {{left[0], left[1], left[2]}, {right[0], right[1], right[2]}};
}

void setTexturing(bool on) {
    if (on) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

TEST_F(InFolderWithTextures, BackslashNamesLoadFromTheDataFolder) {
    REQUIRE_GL();
    // A texture's colour shows because the white vertex colour is multiplied by it; a missing
    // texture leaves the material with texture 0 and the triangle white.
    const std::pair<std::string, Colour> cases[] = {
        {"\\red.bmp", kRed},
        {"\\sub\\green.bmp", kGreen},
        {"\\missing.bmp", kWhite},  // no texture: the model still loads, drawn untextured
    };
    for (const auto& [name, colour] : cases) {
        std::unique_ptr<Ms3dModel> model = loaded(dir, texturedFile(name));
        model->setUseDisplayList(0);
        EXPECT_EQ(model->getMaterial(0).texture != 0, colour != kWhite) << name;
        EXPECT_EQ(drawAndLook(*model).first, colour) << name;
    }
}

// Skins are shared by file (SkinTextures.h): a texture lives while any material holds it,
// and a reload takes it from the file again once nothing else holds it.
TEST_F(InFolderWithTextures, ModelsNamingOneSkinShareItsTextureUntilTheLastGoes) {
    REQUIRE_GL();
    Ms3dFile twoMaterials = twoTriangles(0, 1);
    twoMaterials.materials = {material("\\red.bmp"), material("\\red.bmp")};
    std::unique_ptr<Ms3dModel> first = loaded(dir, twoMaterials);
    std::unique_ptr<Ms3dModel> second = loaded(dir, texturedFile("\\red.bmp"));
    const unsigned int texture = first->getMaterial(0).texture;
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(first->getMaterial(1).texture, texture);
    EXPECT_EQ(second->getMaterial(0).texture, texture);
    // Three holders: both materials of the first model and the one material of the second.
    EXPECT_EQ(skintextures::holdersOf(texture), 3);

    first->reloadTextures();  // the other model still holds the skin: the same texture again
    EXPECT_EQ(first->getMaterial(0).texture, texture);
    EXPECT_EQ(skintextures::holdersOf(texture), 3);

    first.reset();
    EXPECT_TRUE(glIsTexture(texture));
    // The second model still holds the skin, so the texture must outlive the first model.
    EXPECT_EQ(skintextures::holdersOf(texture), 1);
    second->setUseDisplayList(0);
    EXPECT_EQ(drawAndLook(*second).first, kRed);

    // Replaces the file's contents; only a reload that reads the file again can see green.
    dir.write("data/red.bmp", solidBmp(4, 4, 0, 255, 0));  // now nobody else holds it
    second->reloadTextures();
    EXPECT_EQ(drawAndLook(*second).first, kGreen) << "the reload read the file again";
    const unsigned int reloaded = second->getMaterial(0).texture;
    second.reset();
    // With the last holder gone, the texture is deleted and no longer counted.
    EXPECT_FALSE(glIsTexture(reloaded));
    EXPECT_EQ(skintextures::holdersOf(reloaded), 0);
}

TEST_F(InFolderWithTextures, ASkinThatWouldNotLoadIsTriedAgainNextTime) {
    REQUIRE_GL();
    // A failed load returns 0 and is not remembered, so the acquire after the file appears reads
    // it and succeeds.
    EXPECT_EQ(skintextures::acquire("data/late.bmp"), 0u);
    dir.write("data/late.bmp", solidBmp(2, 2, 0, 0, 255));
    const unsigned int texture = skintextures::acquire("data/late.bmp");
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(skintextures::holdersOf(texture), 1);
    skintextures::release(texture);
    EXPECT_FALSE(glIsTexture(texture));
    skintextures::release(0);  // nothing held: ignored
}

TEST(Ms3dModelTexture, EmptyNameOpensNoFile) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    // ".\data" alone would open this file if an empty name were followed.
    dir.write("data", solidBmp(2, 2, 255, 0, 0));
    InFolder folder(dir.path());
    std::unique_ptr<Ms3dModel> model = loaded(dir, texturedFile(""));
    EXPECT_EQ(model->getMaterial(0).texture, 0u);
}

TEST_F(InFolderWithTextures, UnmaterialisedGroupDrawsUntexturedAndTexturingIsRestored) {
    REQUIRE_GL();
    // Runs once with texturing off and once on: drawing must not depend on the prior state, and
    // must leave that state as it found it.
    for (bool before : {false, true}) {
        std::unique_ptr<Ms3dModel> model = loaded(dir, texturedFile("\\red.bmp"));
        model->setUseDisplayList(0);
        setTexturing(before);
        EXPECT_EQ(drawAndLook(*model), std::make_pair(kRed, kWhite)) << before;
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), before ? GL_TRUE : GL_FALSE);
    }
}

TEST_F(InFolderWithTextures, DisplayListIsBuiltOnceAndReplayed) {
    REQUIRE_GL();
    std::unique_ptr<Ms3dModel> model = loaded(dir, texturedFile("\\red.bmp"));
    setTexturing(true);
    EXPECT_EQ(drawAndLook(*model), std::make_pair(kRed, kWhite));
    // The first draw with lists on recorded a list.
    const unsigned int list = model->getDisplayList();
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(glIsList(list));

    // The replay sets texturing as it was recorded, not as it is now.
    setTexturing(false);
    EXPECT_EQ(drawAndLook(*model), std::make_pair(kRed, kWhite));
    // The second draw replayed the same list rather than recording a new one.
    EXPECT_EQ(model->getDisplayList(), list);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

    model->setUseDisplayList(0);
    setTexturing(false);
    EXPECT_EQ(drawAndLook(*model), std::make_pair(kRed, kWhite));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "immediate mode restores the state before the draw";

    model->setUseDisplayList(1);
    drawAndLook(*model);
    // Turning immediate mode off again reuses the list recorded earlier rather than building a new
    // one.
    EXPECT_EQ(model->getDisplayList(), list) << "switching lists on again reuses the list";
}

TEST_F(InFolderWithTextures, ListsOffDrawsImmediatelyEveryTime) {
    REQUIRE_GL();
    std::unique_ptr<Ms3dModel> model = loaded(dir, texturedFile("\\red.bmp"));
    model->setUseDisplayList(0);
    for (int draw = 0; draw < 2; ++draw) {
        setTexturing(false);
        EXPECT_EQ(drawAndLook(*model), std::make_pair(kRed, kWhite));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        // With lists off, no list is ever made, however often the model is drawn.
        EXPECT_EQ(model->getDisplayList(), 0u);
    }
}

TEST_F(InFolderWithTextures, ModelReleasesItsTexturesAndListOnReloadAndDestruction) {
    REQUIRE_GL();
    std::unique_ptr<Ms3dModel> model = loaded(dir, texturedFile("\\red.bmp"));
    drawAndLook(*model);
    const unsigned int firstTexture = model->getMaterial(0).texture;
    const unsigned int firstList = model->getDisplayList();
    model->reloadTextures();
    const unsigned int texture = model->getMaterial(0).texture;
    EXPECT_NE(texture, 0u);
    // After the reload the old texture must be gone, unless GL handed the same name back for the
    // new texture.
    EXPECT_FALSE(glIsTexture(firstTexture) && firstTexture != texture);
    EXPECT_FALSE(glIsList(firstList));
    // The reload deletes the list, because it would still bind the old texture; the next draw
    // records a new one.
    EXPECT_EQ(model->getDisplayList(), 0u);
    EXPECT_EQ(drawAndLook(*model).first, kRed) << "the rebuilt list binds the new texture";
    const unsigned int list = model->getDisplayList();
    model.reset();
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsList(list));
}

// What a later draw can take over from a model's drawing.
struct LeftState {
    // The current diffuse and emission of front faces, the normal, the texture coordinate, the
    // bound 2D texture, and whether 2D texturing is on.
    GLfloat diffuse[4], emission[4], normal[4], texCoord[4];
    GLint texture;
    GLboolean textured;
};

bool operator==(const LeftState& a, const LeftState& b) {
    // Each array is compared on all four components, exactly.
    const auto same = [](const GLfloat* x, const GLfloat* y) { return std::equal(x, x + 4, y); };
    return same(a.diffuse, b.diffuse) && same(a.emission, b.emission) && same(a.normal, b.normal) &&
           same(a.texCoord, b.texCoord) && a.texture == b.texture && a.textured == b.textured;
}

std::ostream& operator<<(std::ostream& out, const LeftState& s) {
    return out << "diffuse red " << s.diffuse[0] << ", normal z " << s.normal[2] << ", s " << s.texCoord[0]
               << ", texture " << s.texture << ", textured " << int(s.textured);
}

// Another state than any the model sets, then the model moved `x` to the right under the
// identity projection (the view is -1..1; the model spans x -1..1); how many primitives it
// sent and what it left.
std::pair<GLuint, LeftState> drawMovedAndLook(Model& model, float x, bool texturing, GLuint otherTexture) {
    // Grey, a glow, another texture, a normal along x and coordinate (0.5, 0.5): values the model
    // never sets, so any that survive the draw were left untouched by it.
    const GLfloat grey[4] = {0.7f, 0.7f, 0.7f, 1}, glow[4] = {0.1f, 0.1f, 0.1f, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, grey);
    glMaterialfv(GL_FRONT, GL_EMISSION, glow);
    glBindTexture(GL_TEXTURE_2D, otherTexture);
    glNormal3f(1, 0, 0);
    glTexCoord2f(0.5f, 0.5f);
    setTexturing(texturing);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x, 0, 0);
    GLuint query = 0, primitives = 0;
    glGenQueries(1, &query);
    // Counts what model.draw sends. The cases below expect 0 for a model wholly outside the view,
    // so a nonzero count means triangles were sent.
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    model.draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    // GL_QUERY_RESULT waits until the count is ready.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    LeftState s{};
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, s.diffuse);
    glGetMaterialfv(GL_FRONT, GL_EMISSION, s.emission);
    glGetFloatv(GL_CURRENT_NORMAL, s.normal);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, s.texCoord);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
    s.textured = glIsEnabled(GL_TEXTURE_2D);
    // Drops the translation so it does not carry into the next call's drawing.
    glLoadIdentity();
    return {primitives, s};
}

// A model wholly outside the view sends nothing to the rasteriser, and leaves the state as
// drawing it does: the last group's material, the skin an earlier group bound, texturing as
// before (or, replaying a list, as when the list was recorded), the last corner's normal and
// texture coordinate.
TEST_F(InFolderWithTextures, AModelOutsideTheViewSendsNothingAndLeavesTheStateOfItsDrawing) {
    REQUIRE_GL();
    Ms3dFile file = twoTriangles(0, 1);
    file.materials = {material("\\red.bmp"), material("", 0.3f)};
    file.materials[1].emissive[1] = 0.4f;
    // A texture no material uses, bound before each draw so that a binding the model leaves can be
    // told apart.
    GLuint other = 0;
    glGenTextures(1, &other);
    struct Case {
        const char* what;
        float x;
        bool list;
        bool recordedTextured;  // texturing when the first draw (which records the list) ran
        bool texturing;
        GLuint primitives;
    } cases[] = {
        {"in the middle", 0, true, false, false, 2},
        {"across the right edge", 1.5f, true, false, false, 2},
        {"right of the view, list", 2.5f, true, false, false, 0},
        {"right of the view, immediate", 2.5f, false, false, true, 0},
        {"left of the view, list recorded textured, now untextured", -2.5f, true, true, false, 0},
        {"left of the view, immediate, textured", -2.5f, false, true, true, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Ms3dModel> model = loaded(dir, file);
        model->setUseDisplayList(c.list);
        // The first draw is in view; with lists on, it records the list with texturing as
        // `recordedTextured`.
        drawMovedAndLook(*model, 0, c.recordedTextured, other);
        const auto [primitives, left] = drawMovedAndLook(*model, c.x, c.texturing, other);
        EXPECT_EQ(primitives, c.primitives) << c.what;
        // The state left by the moved draw must equal the state left by an in-view draw made with
        // the same texturing.
        EXPECT_EQ(left, drawMovedAndLook(*model, 0, c.texturing, other).second) << c.what;
        // 0.3 is the diffuse red of material 1, the material of the last group.
        EXPECT_FLOAT_EQ(left.diffuse[0], 0.3f) << c.what;
        // Material 0's skin stays bound, because the second group has no texture to bind.
        EXPECT_EQ(left.texture, static_cast<GLint>(model->getMaterial(0).texture)) << c.what;
    }
    glDeleteTextures(1, &other);
}

TEST(Ms3dModelDraw, EmptyModelDrawsNothing) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    Ms3dModel model;
    EXPECT_FALSE(model.load(dir.file("missing.ms3d").c_str()));
    model.setUseDisplayList(0);
    // A model left empty by a failed load draws nothing, so both sample pixels keep the black
    // clear colour.
    EXPECT_EQ(drawAndLook(model), std::make_pair(kBlack, kBlack));
}

}  // namespace
