// The match's resource cache: lookups by exact key, the last entry winning, the
// two-argument getTexture that creates without adding, and release with the cache.
#include "AssetFiles.h"
#include "assets/Ms3dModel.h"
#include "assets/ResourceCache.h"
#include "support/GlContext.h"
#include "support/TempDir.h"
#include "support/Console.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>

using namespace assetfiles;

namespace {

// Lookups are exact: case, a trailing space and the empty string all miss. A later add under the
// same key replaces the earlier value, and models, textures and lists live in separate tables.
TEST(ResourceCache, LookupTable) {
    ResourceCache cache;
    // Both models are added below, so the test leaves their release to the cache when it goes out
    // of scope, as DestroyingTheCacheReleasesWhatWasAdded checks.
    Ms3dModel* ball = new Ms3dModel;
    Ms3dModel* other = new Ms3dModel;
    // A missing key gives false, nullptr or 0, so a 0 from getTexture cannot tell a missing key
    // from one stored as 0; only hasTexture can, as the hudTexture case shows.
    EXPECT_FALSE(cache.hasModel("ball"));
    EXPECT_EQ(cache.getModel("ball"), nullptr);
    EXPECT_EQ(cache.getTexture("hudTexture"), 0u);
    EXPECT_EQ(cache.getList("shield"), 0u);

    cache.addModel("ball", ball);
    cache.addTexture("hudTexture", 0);  // values are stored unchecked
    cache.addTexture("Shield", 11);
    // "shield" is added twice: the table must keep 13, and "Shield" (11) must stay a key of its
    // own.
    cache.addTexture("shield", 12);
    cache.addTexture("shield", 13);
    // The same key in the list table must neither touch nor read the texture table's "shield".
    cache.addList("shield", 21);
    cache.addModel("Ball", other);

    struct Case {
        const char* what;
        bool has;
        unsigned int value;
    };
    // Each row gives a key, whether it is present and the value getTexture returns; rows that miss
    // must return 0.
    const Case textures[] = {
        {"hudTexture", true, 0}, {"Shield", true, 11},  {"shield", true, 13},
        {"SHIELD", false, 0},    {"shield ", false, 0}, {"", false, 0},
    };
    for (const Case& c : textures) {
        EXPECT_EQ(cache.hasTexture(c.what), c.has) << c.what;
        EXPECT_EQ(cache.getTexture(c.what), c.value) << c.what;
    }
    EXPECT_TRUE(cache.hasList("shield"));
    EXPECT_EQ(cache.getList("shield"), 21u);
    EXPECT_FALSE(cache.hasList("Shield"));
    EXPECT_TRUE(cache.hasModel("ball"));
    EXPECT_EQ(cache.getModel("ball"), ball);
    EXPECT_EQ(cache.getModel("Ball"), other);
    EXPECT_FALSE(cache.hasModel("hudTexture")) << "the tables are independent";
}

// addTexture must copy the characters. After the caller's buffer changes to "hud1", the stored key
// still reads "hud0".
TEST(ResourceCache, KeysAreCopied) {
    ResourceCache cache;
    char key[] = "hud0";
    cache.addTexture(key, 5);
    key[3] = '1';
    EXPECT_TRUE(cache.hasTexture("hud0"));
    EXPECT_FALSE(cache.hasTexture("hud1"));
}

// Only the size is set; the other header fields keep TgaHeader's defaults, and the four bytes
// given to tga below are that pixel's data.
TgaHeader oneRgbaPixel() {
    TgaHeader h;
    h.width = 1;
    h.height = 1;
    return h;
}

// Files hold TGA or BMP bytes; the name decides which creator reads them.
TEST(ResourceCache, FileTextureChoosesTheCreatorByTheTextFromTheFirstDot) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    const Bytes tgaBytes = tga(oneRgbaPixel(), {1, 2, 3, 4});
    const Bytes bmpBytes = solidBmp(1, 1, 1, 2, 3);
    struct Case {
        const char* name;
        const Bytes* content;
        bool created;
        bool tgaMessage;
    };
    // By the text from the first dot: "pic.TGA" (case differs), "dir.v2/pic.tga" (first dot is in
    // the folder), "pic.tga.bmp" and "picture" (no dot) all go to the BMP creator. Only a ".tga"
    // ending with no earlier dot reaches the TGA one.
    const Case cases[] = {
        {"pic.tga", &tgaBytes, true, false},         {"pic.tga", &bmpBytes, false, true},
        {"pic.TGA", &bmpBytes, true, false},         {"pic.TGA", &tgaBytes, false, false},
        {"pic.bmp", &bmpBytes, true, false},         {"dir.v2/pic.tga", &bmpBytes, true, false},
        {"dir.v2/pic.tga", &tgaBytes, false, false}, {"pic.tga.bmp", &bmpBytes, true, false},
        {"picture", &bmpBytes, true, false},         {"missing.tga", nullptr, false, true},
        {"missing.bmp", nullptr, false, false},
    };
    for (const Case& c : cases) {
        // A null content leaves the file unwritten, so the path names a missing file.
        const std::string path = c.content ? dir.write(c.name, *c.content) : dir.file(c.name);
        ResourceCache cache;
        unsigned int texture = 0;
        const std::string printed = testsupport::printedBy([&] { texture = cache.getTexture("key", path.c_str()); });
        std::string expected;
        // Only a file the TGA creator read prints its own "not found!" text. The cache's failure
        // message follows with no line break between them, and the BMP creator prints nothing of
        // its own.
        if (c.tgaMessage) expected = "Texture " + path + " not found!";
        if (!c.created) expected += "Textur " + path + " konnte nicht geladen werden";
        EXPECT_EQ(printed, expected) << c.name;
        EXPECT_EQ(texture != 0, c.created) << c.name;
        EXPECT_EQ(glIsTexture(texture) == GL_TRUE, c.created) << c.name;
        // The two-argument getTexture creates but never stores: the key stays absent whether or
        // not creation worked, so the test owns the texture and must delete it.
        EXPECT_FALSE(cache.hasTexture("key")) << c.name;
        if (texture) glDeleteTextures(1, &texture);
        std::remove(path.c_str());
    }
}

// Until the key is added, every call reads the file again and yields a fresh GL name. After
// addTexture, the stored name comes back without a read.
TEST(ResourceCache, FileTextureIsNewEachTimeUntilTheKeyIsAdded) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    const std::string path = dir.write("shield1.bmp", solidBmp(2, 2, 0, 0, 255));
    ResourceCache cache;
    const unsigned int first = cache.getTexture("shield1", path.c_str());
    const unsigned int second = cache.getTexture("shield1", path.c_str());
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    cache.addTexture("shield1", first);
    // With the file removed, any read would fail and print, so the empty output shows the stored
    // name was returned.
    std::remove(path.c_str());
    EXPECT_EQ(testsupport::printedBy([&] { EXPECT_EQ(cache.getTexture("shield1", path.c_str()), first); }), "")
        << "the file is not touched";
    // second was never added, so the test deletes it; first is released with the cache.
    glDeleteTextures(1, &second);
}

// Whether a model built a display list at its draw shows whether it drew through one.
TEST(ResourceCache, SetUseDisplayListsReachesEveryModel) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    const std::string path = dir.write("m.ms3d", ms3d(twoTriangles(-1, -1)));
    ResourceCache cache;
    Ms3dModel* models[2] = {new Ms3dModel, new Ms3dModel};
    for (Ms3dModel* model : models) ASSERT_TRUE(model->load(path.c_str()));
    cache.addModel("rover", models[0]);
    cache.addModel("wheel", models[1]);
    // The same model sits under two keys; the checks below still expect it to follow each setting.
    cache.addModel("wheelAgain", models[1]);

    // With 0, draw must leave no list. Running this before the setting of 1 means no list exists
    // yet from an earlier draw.
    cache.setUseDisplayLists(0);
    for (Ms3dModel* model : models) {
        EXPECT_EQ(model->getUseDisplayList(), 0);
        model->draw();
        EXPECT_EQ(model->getDisplayList(), 0u);
    }
    cache.setUseDisplayLists(1);
    for (Ms3dModel* model : models) {
        EXPECT_EQ(model->getUseDisplayList(), 1);
        model->draw();
        EXPECT_NE(model->getDisplayList(), 0u);
    }
}

TEST(ResourceCache, DestroyingTheCacheReleasesWhatWasAdded) {
    REQUIRE_GL();
    testsupport::TempDir dir;
    const std::string path = dir.write("m.ms3d", ms3d(twoTriangles(-1, -1)));
    // A name from glGenTextures is not yet a texture until it is first bound, so the bind below is
    // needed for glIsTexture to hold before the cache takes it.
    unsigned int texture = 0, list = glGenLists(1), modelList = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glNewList(list, GL_COMPILE);
    glEndList();
    {
        ResourceCache cache;
        Ms3dModel* model = new Ms3dModel;
        ASSERT_TRUE(model->load(path.c_str()));
        // Drawing builds the model's display list, so its name can be checked once the cache is
        // gone.
        model->draw();
        modelList = model->getDisplayList();
        cache.addModel("ball", model);
        cache.addModel("ballAgain", model);  // deleted once
        cache.addTexture("hudTexture", texture);
        // The texture sits under two keys, as the model does above; the checks after the scope
        // only need it gone.
        cache.addTexture("hudAgain", texture);
        cache.addList("shield", list);
        ASSERT_TRUE(glIsTexture(texture) && glIsList(list) && glIsList(modelList));
    }
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsList(list));
    EXPECT_FALSE(glIsList(modelList)) << "the model went with the cache";
}

}  // namespace
