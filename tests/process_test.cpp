// The harness the other suites stand on: run() and Terminal, driven with the
// system's own sh, cat and sleep, whose behaviour is known apart from ours.
#include <csignal>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "process.h"

namespace {

TEST(Run, EndsWithTheChildThoughAProcessItStartedHoldsItsPipes)
{
    // The sleep keeps standard output and error open for a minute.
    Outcome o = run({"/bin/sh", "-c", "/bin/sleep 60 & echo $!; echo said >&2; exit 3"}, "");
    ASSERT_FALSE(o.out.empty());
    kill(std::stoi(o.out), SIGKILL);
    EXPECT_EQ(o.err, "said\n");
    EXPECT_EQ(o.status, 3);
}

TEST(Run, FeedsAChildThatWritesBeforeItHasReadAll)
{
    // cat writes as it reads; its output pipe fills long before its input is
    // all written, so a blocking write of the input would wait for ever.
    std::string input;
    for (int k = 0; input.size() < (1u << 20); ++k)
        input += std::to_string(k) + '\n';
    Outcome o = run({"/bin/cat"}, input);
    EXPECT_EQ(o.out, input);
    EXPECT_EQ(o.status, 0);
}

TEST(Run, AChildThatNeitherWritesNorEndsIsReportedAsSuch)
{
    try {
        run({"/bin/sleep", "60"}, "", {}, "", std::chrono::milliseconds(200));
        ADD_FAILURE() << "run() returned";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "/bin/sleep neither wrote nor ended within 200 ms");
    }
}

TEST(Terminal, FinishGivesTheProgramsStatusAfterAHangUp)
{
    struct Case {
        const char *name, *script;
        int status;
    };
    const Case cases[] = {
        // The read fails once the line is gone, and the shell goes on to exit 5.
        {"SIGHUP ignored", "trap '' HUP; echo ready; read line; exit 5", 5},
        {"SIGHUP as default", "echo ready; read line; exit 5", 128 + SIGHUP},
    };
    for (const Case &c : cases) {
        Terminal t({"/bin/sh", "-c", c.script});
        ASSERT_TRUE(t.shows("ready")) << c.name;
        t.hang_up();
        EXPECT_EQ(t.finish(), c.status) << c.name;
    }
}

TEST(Terminal, FinishGivesTheStatusOnceTheProgramHasEnded)
{
    Terminal t({"/bin/sh", "-c", "exit 7"});
    for (int k = 0; k < 500 && t.still_running(10); ++k) {}
    ASSERT_FALSE(t.still_running(0));
    EXPECT_EQ(t.finish(), 7);
    EXPECT_EQ(t.finish(), 7);
}

}  // namespace
