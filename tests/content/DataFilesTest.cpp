// The shipped data/ as the game meets it: every file the code asks for by name, and every
// file those files name in turn (levels, height files, rovers, their sounds and models, the
// models' textures), exists and loads through the game's own reader without one console
// line. A line on the console is what a player would see of a broken file, so any output
// counts as a failure here, even when the reader goes on.
#include "assets/Ms3dModel.h"
#include "assets/Texture.h"
#include "config/OptionFile.h"
#include "gfx/RenderSettings.h"
#include "sound/Sound.h"
#include "support/GlContext.h"
#include "support/Console.h"
#include "terrain/Terrain.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Files named in the code itself.
const std::vector<std::string> kTgaTextures = {
    "data/title.tga",       "data/menuterrain.tga", "data/menurover.tga", "data/menuroverscreen.tga",
    "data/menuplayer.tga",  "data/menuno1.tga",     "data/menuno2.tga",   "data/menuno3.tga",
    "data/menuno4.tga",     "data/hud.tga",         "data/hud0.tga",      "data/hud1.tga",
    "data/hud2.tga",        "data/hud3.tga",        "data/hud4.tga",      "data/hud5.tga",
    "data/hudgameover.tga", "data/hudwinner.tga",   "data/dust0.tga",     "data/dust1.tga",
    "data/dust2.tga",       "data/shield.tga",      "data/shield1.tga",   "data/shield2.tga",
    "data/shield3.tga",     "data/shield4.tga",     "data/shield5.tga"};
// Kept apart from the TGA list because these files go through loadBmpTexture instead of
// loadTgaTexture.
const std::vector<std::string> kBmpTextures = {"data/sand.bmp"};
// Models of the items; modelFiles adds one body and one wheel model per rover.
const std::vector<std::string> kItemModels = {
    "data/ball.ms3d", "data/ball_shot.ms3d", "data/balldirect.ms3d", "data/balldirect_shot.ms3d",
    "data/mine.ms3d", "data/mine_shot.ms3d", "data/beamer.ms3d"};
// Sounds named in the code, one of them an MP3; soundFiles adds an engine and a crash sound per
// rover.
const std::vector<std::string> kSounds = {"data/ball.wav",     "data/balldirect.wav", "data/beamer1.wav",
                                          "data/mine.wav",     "data/crash.wav",      "data/shield.wav",
                                          "data/drumloop.wav", "data/Kantorelle.mp3"};
// Used only by reachedFiles, so these files count as read in the shipped-file check; maps.opt and
// rovers.opt are also walked by listValues.
const std::vector<std::string> kOptionFiles = {"data/maps.opt",      "data/rovers.opt",    "data/controls0.opt",
                                               "data/controls1.opt", "data/controls2.opt", "data/controls3.opt",
                                               "data/display.opt",   "data/detail.opt",    "data/terrain.shader"};

// The rover description keys in the order the rover reads them.
const std::vector<std::string> kRoverKeys = {"length",
                                             "width",
                                             "height",
                                             "wheelradius",
                                             "rovermass",
                                             "wheelmass",
                                             "speedlimit",
                                             "steerspeed",
                                             "steerangle",
                                             "speedstep",
                                             "slip1",
                                             "slip2",
                                             "soft_erp",
                                             "soft_cfm",
                                             "enginesound",
                                             "enginevolume",
                                             "crashsound",
                                             "crashvolume",
                                             "rovermodel",
                                             "wheelmodel",
                                             "modelscale",
                                             "wheelmodelscale",
                                             "frontwheelx",
                                             "frontwheely",
                                             "frontwheelz",
                                             "rearwheelx",
                                             "rearwheely",
                                             "rearwheelz",
                                             "hingesuspension_erp",
                                             "hingesuspension_cfm"};

using testsupport::printedBy;

// Values of all entries in file order, with keys ignored: each entry of a list file names one
// file.
std::vector<std::string> listValues(const std::string& path) {
    OptionFile list(path.c_str());
    std::vector<std::string> values;
    for (bool more = list.first(); more; more = list.next()) values.push_back(list.getString());
    return values;
}

// Returns the value of the key's last entry, as find selects it, or an empty string when the key
// or the file is missing. An empty name then fails the shipped-file check as a file that is read
// but not shipped.
std::string textOf(const std::string& path, const char* key) {
    OptionFile file(path.c_str());
    return file.find(key) ? file.getString() : "";
}

std::vector<std::string> roverFiles() { return listValues("data/rovers.opt"); }
std::vector<std::string> levelFiles() { return listValues("data/maps.opt"); }

// One value per rover, in the order of rovers.opt, with an empty string where a rover lacks the
// key.
std::vector<std::string> roverValues(const char* key) {
    std::vector<std::string> values;
    for (const std::string& rover : roverFiles()) values.push_back(textOf(rover, key));
    return values;
}

// kSounds come first, then every rover's engine sound, then every crash sound. A sound shared by
// rovers appears more than once, which keeps the count at kSounds plus two per rover.
std::vector<std::string> soundFiles() {
    std::vector<std::string> sounds = kSounds;
    for (const char* key : {"enginesound", "crashsound"}) {
        for (const std::string& file : roverValues(key)) sounds.push_back(file);
    }
    return sounds;
}

// Built like soundFiles: item models first, then all rover models, then all wheel models, with
// duplicates kept.
std::vector<std::string> modelFiles() {
    std::vector<std::string> models = kItemModels;
    for (const char* key : {"rovermodel", "wheelmodel"}) {
        for (const std::string& file : roverValues(key)) models.push_back(file);
    }
    return models;
}

// "./data/x.bmp" and "data/x.bmp" are the same file.
std::string plain(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

// ---------------------------------------------------------------------------------------
// Textures

TEST(DataFiles, TexturesLoadSilently) {
    REQUIRE_GL();
    // Pairs a file list with its loader. The loader returns 1 on success and writes the GL texture
    // name into its second argument, which must then be nonzero.
    struct Reader {
        const std::vector<std::string>& files;
        int (*load)(const char*, unsigned int&);
    };
    for (const Reader& reader : {Reader{kTgaTextures, loadTgaTexture}, Reader{kBmpTextures, loadBmpTexture}}) {
        for (const std::string& file : reader.files) {
            unsigned int texture = 0;
            int loaded = 0;
            // Everything the loader prints is captured, and any text at all fails the file, even
            // when the load succeeds.
            std::string said = printedBy([&] { loaded = reader.load(file.c_str(), texture); });
            EXPECT_EQ(said, "") << file;
            EXPECT_EQ(loaded, 1) << file;
            EXPECT_NE(texture, 0u) << file;
            // Each texture is deleted right after its check, so the loop does not keep one GL
            // texture per file.
            if (texture) glDeleteTextures(1, &texture);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Models and their textures

// Loads a model as the game does; fails the test on any message, an empty mesh or a
// named texture that did not come out. Returns the texture files it names.
std::vector<std::string> checkModel(const std::string& file) {
    std::vector<std::string> textures;
    Ms3dModel model;
    bool loaded = false;
    std::string said = printedBy([&] { loaded = model.load(file.c_str()); });
    EXPECT_EQ(said, "") << file;
    EXPECT_TRUE(loaded) << file;
    EXPECT_GT(model.getTriangleCount(), 0) << file;
    for (int i = 0; i < model.getMaterialCount(); ++i) {
        const ModelMaterial& material = model.getMaterial(i);
        if (material.texturePath.empty()) continue;
        // Paths are normalised so that a model naming './data/x.tga' matches the 'data/x.tga' that
        // reachedFiles compares with the folder listing.
        textures.push_back(plain(material.texturePath));
        // A zero texture name means the named texture did not load.
        EXPECT_NE(material.texture, 0u) << file << " material " << i << ": " << material.texturePath;
    }
    return textures;
}

TEST(DataFiles, ModelsLoadSilentlyWithTheirTextures) {
    REQUIRE_GL();
    std::vector<std::string> models = modelFiles();
    // Two models per rover are counted even when a rover lacks a key, since roverValues adds an
    // empty string in its place.
    ASSERT_EQ(models.size(), kItemModels.size() + 2 * roverFiles().size());
    bool anyTextured = false;
    for (const std::string& file : models) {
        // checkModel runs before the ||, so every model is checked even after one has named a
        // texture.
        anyTextured = !checkModel(file).empty() || anyTextured;
    }
    EXPECT_TRUE(anyTextured) << "no model names a texture";
}

// ---------------------------------------------------------------------------------------
// Sounds

// With the sound system running a load decodes the whole file, not only its header.
class DataSounds : public testing::Test {
protected:
    // Runs once before the suite's tests. What initSound prints is kept so the test can require
    // silence and show the text when start-up failed.
    static void SetUpTestSuite() {
        said = printedBy([] { running = initSound(); });
    }
    static void TearDownTestSuite() { closeSound(); }
    static bool running;
    static std::string said;
};
bool DataSounds::running = false;
std::string DataSounds::said;

TEST_F(DataSounds, EverySoundDecodesSilently) {
    ASSERT_TRUE(running) << said;
    EXPECT_EQ(said, "");
    std::vector<std::string> sounds = soundFiles();
    ASSERT_EQ(sounds.size(), kSounds.size() + 2 * roverFiles().size());
    for (const std::string& file : sounds) {
        Sound sound;
        // The result of load is not read; hasSample is what proves a sample was decoded.
        std::string loadSaid = printedBy([&] { sound.load(file.c_str()); });
        EXPECT_EQ(loadSaid, "") << file;
        EXPECT_TRUE(sound.hasSample()) << file;
    }
}

// ---------------------------------------------------------------------------------------
// Rover descriptions

TEST(DataFiles, RoverDescriptionsHoldEveryKeyTheRoverReads) {
    std::vector<std::string> rovers = roverFiles();
    ASSERT_GE(rovers.size(), 3u);
    for (const std::string& rover : rovers) {
        OptionFile file(rover.c_str());
        // With reporting on, a missing key prints a message, so it fails twice: through the output
        // and through found.
        file.setReportMissing(true);
        for (const std::string& key : kRoverKeys) {
            bool found = false;
            std::string said = printedBy([&] { found = file.find(key.c_str()); });
            EXPECT_EQ(said, "") << rover;
            EXPECT_TRUE(found) << key << " in " << rover;
        }
        for (const char* key :
             {"length", "width", "height", "wheelradius", "rovermass", "wheelmass", "modelscale", "wheelmodelscale"}) {
            // The first loop has already required every key, so these finds are expected to hit;
            // ASSERT stops the test if one does not.
            ASSERT_TRUE(file.find(key));
            // Sizes, masses and model scales must be positive numbers.
            EXPECT_GT(file.getFloat(), 0.0) << key << " in " << rover;
        }
        for (const char* key : {"enginevolume", "crashvolume"}) {
            ASSERT_TRUE(file.find(key));
            // Volumes must be stored as integer entries, within 1 to 255.
            EXPECT_TRUE(file.isInt()) << key << " in " << rover;
            EXPECT_GT(file.getInt(), 0) << key << " in " << rover;
            EXPECT_LE(file.getInt(), 255) << key << " in " << rover;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Levels through the terrain

TEST(DataFiles, EveryLevelBuildsAQuietPreviewTerrain) {
    REQUIRE_GL();
    RenderSettings settings;
    // init must read its settings silently. Shaders must be on, because every level below must
    // come with a nonzero shader program.
    std::string said = printedBy([&] { settings.init(); });
    EXPECT_EQ(said, "") << "data/detail.opt";
    ASSERT_TRUE(settings.useShaders()) << "the shipped detail file turns the terrain shader on";
    std::vector<std::string> levels = levelFiles();
    ASSERT_GE(levels.size(), 3u);
    for (const std::string& level : levels) {
        std::unique_ptr<Terrain> terrain;
        // The terrain is built inside the capture so its messages are caught; the unique_ptr keeps
        // it alive after the lambda returns.
        said = printedBy([&] { terrain = std::make_unique<Terrain>(level.c_str(), settings); });
        EXPECT_EQ(said, "") << level;
        // There is one more grid point than tiles on each axis: 64 by 64 tiles give 65 * 65 = 4225
        // points. The cast comes before the multiply, so the product is formed in size_t.
        const size_t nodes = static_cast<size_t>(terrain->getTilesX() + 1) * (terrain->getTilesY() + 1);
        EXPECT_GE(terrain->getVertices().size(), nodes) << level;
        EXPECT_NE(terrain->getSandTexture(), 0u) << level;
        EXPECT_NE(terrain->getShaderProgram(), 0u) << level;
        EXPECT_NE(terrain->getDisplayList(), 0u) << level;
        // Each level must hold at least two players and eight item spawn points.
        EXPECT_GE(terrain->getMaxPlayerCount(), 2) << level;
        EXPECT_GE(terrain->getItemSpawnCount(), 8) << level;
    }
}

// ---------------------------------------------------------------------------------------
// Nothing is missing, nothing is left over

// Every file the game reaches: the code's own list and everything those files name.
std::set<std::string> reachedFiles() {
    std::set<std::string> reached;
    // The code's own lists go in as written, already in the plain 'data/name' form; every name
    // taken from a file is normalised first.
    for (const auto* table : {&kTgaTextures, &kBmpTextures, &kOptionFiles})
        reached.insert(table->begin(), table->end());
    for (const std::string& file : soundFiles()) reached.insert(plain(file));
    for (const std::string& file : modelFiles()) {
        reached.insert(plain(file));
        // Every model is loaded again here through checkModel, which is how its texture names are
        // found; this also repeats that function's checks.
        for (const std::string& texture : checkModel(file)) reached.insert(texture);
    }
    for (const std::string& rover : roverFiles()) reached.insert(plain(rover));
    for (const std::string& level : levelFiles()) {
        reached.insert(plain(level));
        // Each level names its height file under the key 'terrainfile'.
        reached.insert(plain(textOf(level, "terrainfile")));
    }
    return reached;
}

TEST(DataFiles, EveryShippedFileIsReadAndEveryReadFileShipped) {
    REQUIRE_GL();  // model textures are found by loading the models
    std::set<std::string> reached = reachedFiles();
    std::set<std::string> shipped;
    // Only the top level of data/ is listed, with subfolders included as names. Each entry becomes
    // 'data/<name>' to match the reached form, relative to the working directory.
    for (const auto& entry : std::filesystem::directory_iterator("data")) {
        shipped.insert("data/" + entry.path().filename().string());
    }
    // Both directions are checked: a file that is read but not shipped, and a shipped file that
    // nothing reaches.
    for (const std::string& file : reached) {
        EXPECT_EQ(shipped.count(file), 1u) << file << " is read but not shipped";
    }
    for (const std::string& file : shipped) {
        EXPECT_EQ(reached.count(file), 1u) << file << " is shipped but nothing reads it";
    }
}

}  // namespace
