// The platform's failures: the message line on standard error and exit status 1, the messages
// for OpenGL errors, and the run-time binding's unknown entry points.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <dlfcn.h>

#include <optional>
#include <string>

#include "binding.hpp"
#include "failure.hpp"

namespace {

using namespace picture;
using ::testing::ExitedWithCode;

// What the test program is called: the failure line starts with it.
const std::string self = "picture_failure_test";

TEST(FailureTest, ProgramNameIsTheLastPathComponent) { EXPECT_EQ(programName(), self); }

TEST(FailureDeathTest, WritesOneMessageAfterTheProgramNameAndExitsWithOne) {
    EXPECT_EXIT(fail("boom"), ExitedWithCode(1), "^" + self + ": boom\n$");
    // Only the first line carries the program's name.
    EXPECT_EXIT(fail("line one\nline two"), ExitedWithCode(1), "^" + self + ": line one\nline two\n$");
}

TEST(FailureDeathTest, UnknownEntryPointsEndTheProcess) {
    EXPECT_EXIT(binding::glutSymbol("glutNoSuchEntry"), ExitedWithCode(1),
                "^" + self + ": user error \\(unknown GLUT entry glutNoSuchEntry\\)\n$");
    // This process has no OpenGL loaded (GLUT is loaded only in the child above), so the name is
    // looked up plainly and not found.
    EXPECT_EXIT(binding::glSymbol("glNoSuchCommand"), ExitedWithCode(1),
                "^" + self + ": user error \\(unknown OpenGL command glNoSuchCommand\\)\n$");
}

TEST(BindingTest, FindsGlutEntriesTheStrokeFontAndOpenGlThroughGlut) {
    ASSERT_EQ(dlsym(RTLD_DEFAULT, "glutInit"), nullptr) << "GLUT must not be linked in";

    const auto init = PICTURE_GLUT(glutInit);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(PICTURE_GLUT(glutInit), init);

    // The library the binding opened, and its symbols made globally visible.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(init), &info), 0);
    void* const opened = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(opened, nullptr) << info.dli_fname;
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "glutInit"), reinterpret_cast<void*>(init));
    // The font is a data symbol: its address is the font handle GLUT expects.
    EXPECT_EQ(static_cast<void*>(PICTURE_GLUT(glutStrokeRoman)), dlsym(opened, "glutStrokeRoman"));
    dlclose(opened);

    // GLUT brought OpenGL in, globally visible: its entry points are found now.
    EXPECT_NE(PICTURE_GL(glClear), nullptr);
    EXPECT_NE(PICTURE_GL(glGetError), nullptr);
}

TEST(GlErrorFailureTest, InvalidOperationIsToleratedOthersEndTheProgram) {
    for (const DrawPhase phase : {DrawPhase::Before, DrawPhase::After}) {
        EXPECT_EQ(glErrorFailure(GL_NO_ERROR, phase), std::nullopt);
        EXPECT_EQ(glErrorFailure(GL_INVALID_OPERATION, phase), std::nullopt);
    }

    const std::optional<std::string> overflow = glErrorFailure(GL_STACK_OVERFLOW, DrawPhase::After);
    ASSERT_TRUE(overflow.has_value());
    EXPECT_EQ(*overflow,
              "the picture nests more transformations (translate, rotate, scale) than this OpenGL "
              "implementation supports.\n"
              "OpenGL guarantees a depth of at least 32 nested transformations;\n"
              "reduce the nesting of transformations in the picture.");

    struct Case {
        unsigned int error;
        DrawPhase phase;
        std::string message;
    };
    const Case cases[] = {
        {GL_INVALID_VALUE, DrawPhase::Before, "internal OpenGL error, found before drawing the picture:\ninvalid value"},
        {GL_INVALID_VALUE, DrawPhase::After, "internal OpenGL error, found after drawing the picture:\ninvalid value"},
        {GL_INVALID_ENUM, DrawPhase::After, "internal OpenGL error, found after drawing the picture:\ninvalid enumerant"},
        {GL_STACK_UNDERFLOW, DrawPhase::After, "internal OpenGL error, found after drawing the picture:\nstack underflow"},
        {GL_OUT_OF_MEMORY, DrawPhase::Before, "internal OpenGL error, found before drawing the picture:\nout of memory"},
        {0x1234, DrawPhase::After, "internal OpenGL error, found after drawing the picture:\nunknown error 0x1234"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glErrorFailure(c.error, c.phase), c.message) << "error " << c.error;
    }
}

}  // namespace
