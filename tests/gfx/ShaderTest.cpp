// The shader loader against the real driver: what it prints, what it returns.
#include "gfx/Shader.h"

#include "support/GlContext.h"
#include "support/TempDir.h"
#include "support/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using testsupport::TempDir;

// A minimal GLSL 1.10 vertex shader; the broken-fragment test expects its compile log to be empty,
// so any text the loader prints comes from the fragment shader or the link.
const char* kVertex =
    "#version 110\n"
    "void main()\n"
    "{\n"
    "    gl_Position = ftransform();\n"
    "}\n";

// Builds the text loadShaderProgram reads: two header lines, then each source wrapped as "vertex
// shader:[s:\n" + source + "]". For example, vertex "A" and fragment "B" give "shader
// file\nwritten by a test\nvertex shader:[s:\nA]\nfragment shader:[s:\nB]\n".
std::string shaderFile(const std::string& vertex, const std::string& fragment) {
    return "shader file\nwritten by a test\nvertex shader:[s:\n" + vertex + "]\nfragment shader:[s:\n" + fragment +
           "]\n";
}

// What printInfoLog writes to the console for one object, so a test can rebuild the loader's
// output from the individual logs.
std::string captured(GLhandleARB object) {
    return testsupport::printedBy([&] { printInfoLog(object); });
}

GLint parameter(GLhandleARB object, GLenum name) {
    // Starts at -1, so a query that writes nothing cannot pass for a status of 0 or 1.
    GLint value = -1;
    glGetObjectParameterivARB(object, name, &value);
    return value;
}

// The returned handle together with everything printed while loading.
struct Loaded {
    GLhandleARB program;
    std::string printed;
};

Loaded load(const std::string& path) {
    GLhandleARB program = 0;
    // The handle is set inside the lambda because printedBy returns only the captured text.
    const std::string printed = testsupport::printedBy([&] { program = loadShaderProgram(path.c_str()); });
    return {program, printed};
}

TEST(Shader, CleanSourcesPrintNothingAndLink) {
    REQUIRE_GL();
    TempDir dir;
    const std::string fragment = "#version 110\nvoid main()\n{\n    gl_FragColor = vec4(1.0, 0.5, 0.0, 1.0);\n}\n";
    // A freshly written clean file and the shipped terrain shader, read relative to the working
    // directory.
    const std::string paths[] = {dir.write("clean.shader", shaderFile(kVertex, fragment)), "data/terrain.shader"};
    for (const std::string& path : paths) {
        const Loaded loaded = load(path);
        EXPECT_EQ(loaded.printed, "") << path;
        ASSERT_NE(loaded.program, 0u) << path;
        EXPECT_EQ(parameter(loaded.program, GL_OBJECT_TYPE_ARB), GL_PROGRAM_OBJECT_ARB) << path;
        EXPECT_EQ(parameter(loaded.program, GL_OBJECT_LINK_STATUS_ARB), 1) << path;
        // Two attached objects: the vertex shader and the fragment shader.
        EXPECT_EQ(parameter(loaded.program, GL_OBJECT_ATTACHED_OBJECTS_ARB), 2) << path;
    }
}

// The console shows the fragment shader's log and then the program's link log, exactly
// as printInfoLog gives them one by one.
TEST(Shader, BrokenFragmentPrintsItsLogAndTheLinkLog) {
    REQUIRE_GL();
    TempDir dir;
    // The vec4 call is never closed, so the fragment shader cannot compile.
    const std::string broken = "#version 110\nvoid main()\n{\n    gl_FragColor = vec4(1.0\n}\n";
    const Loaded loaded = load(dir.write("broken.shader", shaderFile(kVertex, broken)));
    ASSERT_NE(loaded.program, 0u);
    EXPECT_EQ(parameter(loaded.program, GL_OBJECT_LINK_STATUS_ARB), 0);

    // The attachment order is checked below: the vertex shader first, then the fragment shader.
    GLhandleARB attached[2] = {0, 0};
    GLsizei count = 0;
    glGetAttachedObjectsARB(loaded.program, 2, &count, attached);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(parameter(attached[0], GL_OBJECT_SUBTYPE_ARB), GL_VERTEX_SHADER_ARB);
    EXPECT_EQ(parameter(attached[1], GL_OBJECT_SUBTYPE_ARB), GL_FRAGMENT_SHADER_ARB);
    EXPECT_EQ(parameter(attached[1], GL_OBJECT_COMPILE_STATUS_ARB), 0);

    const std::string vertexLog = captured(attached[0]);
    const std::string fragmentLog = captured(attached[1]);
    const std::string linkLog = captured(loaded.program);
    EXPECT_EQ(vertexLog, "");
    EXPECT_NE(fragmentLog.find("error"), std::string::npos) << fragmentLog;
    EXPECT_FALSE(linkLog.empty());
    // The vertex log is empty, so an exact match fixes both the content and the order: the
    // fragment log first, then the link log.
    EXPECT_EQ(loaded.printed, fragmentLog + linkLog);
}

// The failure cases share this check: a nonzero handle, no link, and some console output.
void expectUnlinkedProgramWithLogs(const std::string& path) {
    const Loaded loaded = load(path);
    EXPECT_NE(loaded.program, 0u) << path;
    EXPECT_EQ(parameter(loaded.program, GL_OBJECT_LINK_STATUS_ARB), 0) << path;
    EXPECT_FALSE(loaded.printed.empty()) << path;
}

// A missing file gives two empty sources: nothing links, the logs say so, and the loader
// still returns a program.
TEST(Shader, MissingFileStillGivesAProgram) {
    REQUIRE_GL();
    TempDir dir;
    // The path lies inside the temporary folder, but nothing is ever written there.
    expectUnlinkedProgramWithLogs(dir.file("missing.shader"));
}

// Without the fragment entry the fragment shader gets the text selected before, the
// vertex source, which is no fragment shader.
TEST(Shader, MissingFragmentEntryReusesTheVertexText) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "Mesa's linker reads freed memory on this input (seen with llvmpipe, Mesa 22)";
#endif
    REQUIRE_GL();
    TempDir dir;
    const std::string onlyVertex = "shader file\nno fragment\nvertex shader:[s:\n" + std::string(kVertex) + "]\n";
    expectUnlinkedProgramWithLogs(dir.write("vertex-only.shader", onlyVertex));
}

}  // namespace
