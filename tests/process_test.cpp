// The harness the other suites stand on: run() and Terminal, driven with the
// system's own sh, cat, sleep, stty and head, whose behaviour is known apart from ours.
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "process.h"

namespace {

using Clock = std::chrono::steady_clock;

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
    // Ended, and reaped by its session leader: its pid is gone.
    for (auto until = Clock::now() + std::chrono::seconds(5);
         kill(t.pid, 0) == 0 && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(kill(t.pid, 0), 0);
    EXPECT_EQ(t.finish(), 7);
    EXPECT_EQ(t.finish(), 7);
}

// A program that hangs: one that reads nothing, and one in the middle of a
// read of the terminal in key mode, which a read of what is left would
// otherwise wait behind. Each a test of its own, so that a parallel ctest
// waits for both at once.
struct Hang {
    // cppcheck-suppress unusedStructMember ; the test's name, and what it types
    const char *name, *script, *typed;  // typed, it is still there to read once the program is gone
};
void PrintTo(const Hang &hang, std::ostream *out)
{
    *out << hang.script;
}
class Hung : public ::testing::TestWithParam<Hang> {};

TEST_P(Hung, IsKilledByFinishAndWhatWasTypedIsLeft)
{
    Terminal t({"/bin/sh", "-c", GetParam().script});
    ASSERT_TRUE(t.sleeps());
    t.type(GetParam().typed);
    const auto start = Clock::now();
    EXPECT_EQ(t.finish(), -1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_NE(kill(t.pid, 0), 0) << "the program was not killed";
    EXPECT_EQ(t.leftover(), GetParam().typed);
    EXPECT_EQ(t.finish(), -1);
}

INSTANTIATE_TEST_SUITE_P(Terminal, Hung,
                         ::testing::Values(Hang{"ReadingNothing", "exec sleep 100", "abc"},
                                           Hang{"InAKeyRead", "stty raw -echo; exec head -c 1",
                                                ""}),
                         [](const ::testing::TestParamInfo<Hang> &h) { return h.param.name; });

TEST(Terminal, TypingToAProgramThatReadsNothingFailsWithinSeconds)
{
    // In key mode the terminal holds some KiB that have not been read.
    Terminal t({"/bin/sh", "-c", "stty raw -echo; echo ready; exec sleep 100"});
    ASSERT_TRUE(t.shows("ready"));
    const auto start = Clock::now();
    EXPECT_THROW(t.type(std::string(1 << 20, 'k')), std::runtime_error);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
