// runProgram's order of calls, on the normal path and on every failure path,
// with every step faked and logged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/run_program.hpp"
#include "shell/extensions.hpp"
#include "shell/loading_screen.hpp"
#include "shell/work_memory.hpp"

namespace {

struct FakeProgram {
    const char* failing = "";           // the one step that fails, by its log name
    DisplaySettings settings = {800, 600, 0, 0};
    ExtensionLookup lookup = nullptr;   // when set, loadExtensions runs for real through it
    bool realWorkMemory = false;        // reserveWorkMemory runs for real
    std::string log;
    WindowContext* openedContext = nullptr;
    WindowContext contextAtOpen = {};
    ProgressReporter reporter = {};
    const DisplaySettings* sceneSettings = nullptr;
    const WindowContext* loopContext = nullptr;

    bool step(const char* name)
    {
        log += name;
        log += ' ';
        return std::strcmp(name, failing) != 0;
    }
};

FakeProgram& fake(void* userData)
{
    return *static_cast<FakeProgram*>(userData);
}

const ProgramSteps kFakeSteps = {
    nullptr,
    [](void* u) -> const DisplaySettings* {
        fake(u).step("dialog");
        return &fake(u).settings;
    },
    [](void* u, WindowContext& context) {
        fake(u).openedContext = &context;
        fake(u).contextAtOpen = context;
        context.window = reinterpret_cast<HWND>(1);  // as if opened
        return fake(u).step("open");
    },
    [](void* u) {
        if (fake(u).lookup != nullptr) {
            fake(u).step("extensions");
            return loadExtensionsWith(fake(u).lookup);
        }
        return fake(u).step("extensions");
    },
    [](void* u) {
        if (fake(u).realWorkMemory) {
            fake(u).step("memory");
            return reserveWorkMemory();
        }
        return fake(u).step("memory");
    },
    [](void* u, const ProgressReporter& reporter, const DisplaySettings& settings) {
        fake(u).reporter = reporter;
        fake(u).sceneSettings = &settings;
        return fake(u).step("scene");
    },
    [](void* u, const WindowContext& context) {
        fake(u).loopContext = &context;
        fake(u).step("loop");
    },
    [](void* u) { fake(u).step("end"); },
    [](void* u, WindowContext& context) {
        EXPECT_EQ(&context, fake(u).openedContext) << "closeWindow gets the context openWindow filled";
        fake(u).step("close");
    },
    [](void* u) { fake(u).step("release"); },
    [](void* u) { fake(u).step("warning"); },
};

int runFake(FakeProgram& program)
{
    ProgramSteps steps = kFakeSteps;
    steps.userData = &program;
    return runProgramWith(steps);
}

// Any failure closes the window first, then shows the one box; nothing after the
// failing step runs, the work memory is left to the process exit, and the exit
// code is 0 on every path.
TEST(RunProgramTest, RunsItsStepsInOrderAndEveryFailureClosesTheWindowBeforeTheBox)
{
    struct Row {
        const char* failing;
        const char* log;
    };
    const Row rows[] = {
        {"", "dialog open extensions memory scene loop end close release "},
        {"open", "dialog open close warning "},
        {"extensions", "dialog open extensions close warning "},
        {"memory", "dialog open extensions memory close warning "},
        {"scene", "dialog open extensions memory scene close warning "},
    };
    for (const Row& row : rows) {
        FakeProgram program;
        program.failing = row.failing;
        EXPECT_EQ(runFake(program), 0) << "failing: " << row.failing;
        EXPECT_EQ(program.log, row.log) << "failing: " << row.failing;
    }
}

// The window starts empty around the dialog's record; the loading screen draws
// into that same window; the scene and the loop get the dialog's record and the
// window.
TEST(RunProgramTest, TheWindowTheReporterAndTheSceneShareTheDialogsRecord)
{
    FakeProgram program;
    runFake(program);
    ASSERT_NE(program.openedContext, nullptr);
    EXPECT_EQ(program.contextAtOpen.settings, &program.settings);
    EXPECT_EQ(program.contextAtOpen.instance, nullptr);
    EXPECT_EQ(program.contextAtOpen.window, nullptr);
    EXPECT_EQ(program.contextAtOpen.deviceContext, nullptr);
    EXPECT_EQ(program.contextAtOpen.glContext, nullptr);
    EXPECT_EQ(program.reporter.userData, program.openedContext);
    EXPECT_EQ(program.reporter.report, &drawLoadingScreen);
    EXPECT_EQ(program.sceneSettings, &program.settings);
    EXPECT_EQ(program.loopContext, program.openedContext);
}

// A driver that lacks one entry point, through the real table walk: start-up
// stops at the checks, reserves no work memory, never builds the scene, and
// shows the box after closeWindow.
PROC WINAPI lookupWithoutTexImage3D(LPCSTR name)
{
    static int anything;
    return std::strcmp(name, "glTexImage3D") == 0 ? nullptr : reinterpret_cast<PROC>(&anything);
}

TEST(RunProgramTest, AMissingEntryPointReservesNoMemoryBuildsNoSceneAndWarnsAfterClosing)
{
    FakeProgram program;
    program.lookup = lookupWithoutTexImage3D;
    program.realWorkMemory = true;
    EXPECT_EQ(runFake(program), 0);
    EXPECT_EQ(program.log, "dialog open extensions close warning ");
    EXPECT_EQ(workMemoryBlock(), nullptr);
    EXPECT_EQ(ExtensionTable[8], nullptr);  // glTexImage3D's slot
    EXPECT_NE(ExtensionTable[7], nullptr);
}

}  // namespace
