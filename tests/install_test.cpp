// install, end to end: each test runs it in a temporary directory holding a
// stand-in calculator, with a PATH made for the test.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process.h"
#include "texts.h"

namespace fs = std::filesystem;

namespace {

const std::string CALCULATOR = "#!/bin/sh\necho a stand-in calculator\n";

std::string contents(const fs::path &file)
{
    return file_text(file.string());
}

// `program` run as in a chroot or a container without /proc: with an empty
// /proc of its own, in a user and a mount namespace of its own.
Strings without_proc(const std::string &program)
{
    return {"/usr/bin/unshare",
            "--user",
            "--map-root-user",
            "--mount",
            "/bin/sh",
            "-c",
            "/bin/mount -t tmpfs none /proc && exec \"$0\"",
            program};
}

bool namespaces_allowed()
{
    static const bool allowed = run(without_proc("/bin/true"), "").status == 0;
    return allowed;
}

void write_file(const fs::path &file, const std::string &text, fs::perms mode)
{
    std::ofstream(file, std::ios::binary) << text;
    fs::permissions(file, mode);
}

class Install : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = make_temp_dir("install_test");
        ASSERT_FALSE(root.empty());
        here = root / "here";
        fs::create_directory(here);
        write_file(here / "kalvont", CALCULATOR, fs::perms(0755));
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs install in `here` with PATH set to `path`, or unset.
    Outcome install(const std::optional<std::string> &path, const std::string &keys)
    {
        Strings env;
        if (path)
            env.push_back("PATH=" + *path);
        return run({INSTALL}, keys, env, here.string());
    }

    // The environment: PATH names `place`; `named`: the file system offers
    // no unnamed temporary file, where the program takes a preload.
    static Strings path_env(const std::string &place, bool named)
    {
        Strings vars{"PATH=" + place};
        if (named && *NO_TMPFILE != '\0')
            preload(vars, NO_TMPFILE);
        return vars;
    }

    // Adds to `vars` the preloading of `library`, after any preloaded already.
    static void preload(Strings &vars, const char *library)
    {
        for (std::string &var : vars)
            if (var.compare(0, 11, "LD_PRELOAD=") == 0) {
                var += std::string(":") + library;
                return;
            }
        vars.push_back(std::string("LD_PRELOAD=") + library);
        // Under AddressSanitizer its runtime then comes second, which is harmless here.
        const char *asan = std::getenv("ASAN_OPTIONS");
        vars.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "")
                       + ":verify_asan_link_order=0");
    }

    // The names that `place` holds, in order.
    static Strings names_in(const fs::path &place)
    {
        Strings names;
        for (const auto &entry : fs::directory_iterator(place))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The command that runs install; `named`: one that cannot make an unnamed
    // copy. A static program takes no preload (path_env): it is run without
    // the /proc through which an unnamed copy would be named.
    static Strings install_command(bool named)
    {
        if (!named || *NO_TMPFILE != '\0' || !UNNAMED_COPIES)
            return {INSTALL};
        return without_proc(INSTALL);
    }

    // The ways of making the copy, as `named` flags: unnamed where the
    // installer can (not when built as without O_TMPFILE), and named.
    static std::vector<bool> ways()
    {
        if (UNNAMED_COPIES)
            return {false, true};
        return {true};
    }

    // Why `command` cannot run here, or "" if it can: one without /proc
    // needs user namespaces, which some systems refuse an ordinary user.
    static std::string cannot_run(const Strings &command)
    {
        if (command.front() == INSTALL || namespaces_allowed())
            return "";
        return "no user namespaces here, which an installer run without /proc needs";
    }

    // Why the way of making the copy that `named` says cannot be tried here,
    // or "" if it can.
    static std::string cannot_try(bool named)
    {
        if (!named && !UNNAMED_COPIES)
            return "built as without O_TMPFILE, the installer makes no unnamed copy";
        return cannot_run(install_command(named));
    }

    // The file at `path` as recorded_calls.cpp names it: "device:inode".
    static std::string file_id(const fs::path &path)
    {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0)
            return "missing " + path.string();
        return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    }

    // The modification time of the file at `path`, as recorded_calls.cpp writes it.
    static std::string time_of(const fs::path &path)
    {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0)
            return "missing " + path.string();
        char text[64];
        std::snprintf(text, sizeof text, "%jd.%09ld", static_cast<intmax_t>(st.st_mtim.tv_sec),
                      st.st_mtim.tv_nsec);
        return text;
    }

    // The calls that recorded_calls.cpp logged in `log`, a line each.
    static Strings calls_in(const fs::path &log)
    {
        Strings calls;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            calls.push_back(line);
        return calls;
    }

    // `calls` are those that put the copy of `here`'s kalvont in place in
    // `place`, in order: dated as the original and synced, named (`named`: it
    // had its name from the start), renamed into place, and then its
    // directory synced where it can be (`dir_synced`).
    void expect_placed_in_order(const Strings &calls, const fs::path &place, bool named,
                                bool dir_synced) const
    {
        std::string temp = "(no rename)";
        for (const std::string &call : calls)
            if (call.compare(0, 9, "renameat ") == 0)
                temp = call.substr(9, call.find(' ', 9) - 9);
        EXPECT_EQ(temp.compare(0, 9, ".kalvont."), 0) << temp;
        const std::string copy = file_id(place / "kalvont");
        Strings expected{"futimens " + copy + " " + time_of(here / "kalvont"),
                         "fsync file " + copy};
        if (!named)
            expected.push_back("linkat " + temp);
        expected.push_back("renameat " + temp + " kalvont");
        if (dir_synced)
            expected.push_back("fsync directory " + file_id(place));
        EXPECT_EQ(calls, expected);
    }

    // A new directory under the test's root.
    std::string dir(const std::string &name)
    {
        fs::create_directories(root / name);
        return (root / name).string();
    }

    // The calculator is intact where it was, and `place` holds no copy of it.
    void expect_no_copy_in(const fs::path &place)
    {
        EXPECT_EQ(contents(here / "kalvont"), CALCULATOR);
        if (place != here) {
            EXPECT_FALSE(fs::exists(place / "kalvont"));
        }
    }

    fs::path root, here;
};

// A test run for each way of making the copy, GetParam() its `named` flag:
// a way that cannot be tried here is skipped, and says why.
template <class Fixture>
class EachWay : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (const std::string why = Fixture::cannot_try(GetParam()); !why.empty())
            GTEST_SKIP() << why;
    }
};

std::string way_name(const ::testing::TestParamInfo<bool> &way)
{
    return way.param ? "Named" : "Unnamed";
}

class InstallWay : public EachWay<Install> {};
INSTANTIATE_TEST_SUITE_P(Each, InstallWay, ::testing::Bool(), way_name);

TEST_F(Install, CopiesIntoTheFirstEntryOfPath)
{
    const std::string a = dir("a"), b = dir("b");
    for (const char *key : {"y", "Y", "\r\ny"}) {
        fs::remove(fs::path(a) / "kalvont");
        Outcome o = install(a + ":" + b + ":/usr/bin", key);
        EXPECT_EQ(o.out, WELCOME + "1 file copied to " + a + "\n" + CLOSING);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(contents(fs::path(a) / "kalvont"), CALCULATOR);
        EXPECT_EQ(fs::status(fs::path(a) / "kalvont").permissions(), fs::perms(0755));
        EXPECT_FALSE(fs::exists(fs::path(b) / "kalvont"));
    }
}

TEST_F(Install, ReplacesAnOlderCopyWholeAndLeavesNothingElse)
{
    const std::string a = dir("a");
    write_file(fs::path(a) / "kalvont", "an older, longer calculator than the new one\n",
               fs::perms(0644));
    Outcome o = install(a, "y");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(contents(fs::path(a) / "kalvont"), CALCULATOR);
    EXPECT_EQ(fs::status(fs::path(a) / "kalvont").permissions(), fs::perms(0755));
    EXPECT_EQ(std::distance(fs::directory_iterator(a), fs::directory_iterator()), 1)
        << "a temporary file was left behind";
}

TEST_F(Install, DeclinesAnyOtherKeyAndTheEndOfInput)
{
    const std::string a = dir("a");
    for (const char *keys : {"n", "N", "\x1b", "\x03", "x", " ", "", "\r\n\r\n"}) {
        Outcome o = install(a, keys);
        EXPECT_EQ(o.out, WELCOME + DECLINE) << ::testing::PrintToString(keys);
        EXPECT_EQ(o.status, 255);
        expect_no_copy_in(a);
    }
    // A zero first code takes the next key with it: the y does not answer.
    Outcome o = run({INSTALL}, std::string("\0y", 2), {"PATH=" + a}, here.string());
    EXPECT_EQ(o.out, WELCOME + DECLINE);
    EXPECT_EQ(o.status, 255);
    expect_no_copy_in(a);
}

TEST_F(Install, AFailedCopyDeclinesAndHarmsNothing)
{
    const std::string missing = (root / "missing").string();
    const std::string file = (root / "a-file").string();
    write_file(file, "not a directory\n", fs::perms(0644));
    fs::create_directory_symlink(here, root / "link-here");
    const std::string link = (root / "link-here").string();
    struct Case {
        std::optional<std::string> path;
        std::string result;
        fs::path place;
    };
    const std::string onto_itself = "a file cannot be copied onto itself\n";
    const Case cases[] = {
        {missing, "Cannot copy kalvont to " + missing + ": no such directory\n", missing},
        {file, "Cannot copy kalvont to " + file + ": not a directory\n", file},
        {file + "/sub", "Cannot copy kalvont to " + file + "/sub: no such directory\n", file},
        {":/usr/bin", "Cannot copy kalvont to .: " + onto_itself, here},
        {"", "Cannot copy kalvont to .: " + onto_itself, here},
        {std::nullopt, "Cannot copy kalvont to .: " + onto_itself, here},
        {".", "Cannot copy kalvont to .: " + onto_itself, here},
        {link, "Cannot copy kalvont to " + link + ": " + onto_itself, here},
    };
    for (const Case &c : cases) {
        Outcome o = install(c.path, "y");
        EXPECT_EQ(o.out, WELCOME + c.result + DECLINE) << c.path.value_or("(unset)");
        EXPECT_EQ(o.status, 255);
        expect_no_copy_in(c.place);
    }
    EXPECT_EQ(contents(file), "not a directory\n");

    fs::remove(here / "kalvont");
    const std::string a = dir("a");
    Outcome o = install(a, "y");
    EXPECT_EQ(o.out, WELCOME + "File not found: kalvont\n" + DECLINE);
    EXPECT_EQ(o.status, 255);
    EXPECT_FALSE(fs::exists(fs::path(a) / "kalvont"));
}

TEST_F(Install, RefusesACalculatorThatIsNotARegularFileWithoutWaiting)
{
    const std::string a = dir("a");
    using Make = void (*)(const fs::path &);
    const Make makes[] = {
        [](const fs::path &p) { ASSERT_EQ(mkfifo(p.c_str(), 0755), 0); },  // no writer, ever
        [](const fs::path &p) { fs::create_directory(p); },
        [](const fs::path &p) { fs::create_symlink("/dev/null", p); },
    };
    for (Make make : makes) {
        fs::remove_all(here / "kalvont");
        make(here / "kalvont");
        Outcome o = install(a, "y");
        EXPECT_EQ(o.out,
                  WELCOME + "Cannot copy kalvont to " + a + ": not a regular file\n" + DECLINE);
        EXPECT_EQ(o.status, 255);
        EXPECT_FALSE(fs::exists(fs::path(a) / "kalvont"));
        EXPECT_EQ(std::distance(fs::directory_iterator(a), fs::directory_iterator()), 0);
    }
}

TEST_F(Install, TheCopysModeIsTheOriginalsLessTheUmask)
{
    struct Case {
        mode_t source, mask, copy;
    };
    const Case cases[] = {
        {0777, 022, 0755}, {0777, 077, 0700}, {0755, 0, 0755},
        {0750, 027, 0750}, {0640, 022, 0640}, {04755, 022, 0755},
    };
    const std::string a = dir("a");
    for (const Case &c : cases) {
        fs::remove(fs::path(a) / "kalvont");
        ASSERT_EQ(chmod((here / "kalvont").c_str(), c.source), 0);
        mode_t ours = umask(c.mask);  // the child inherits it
        Outcome o = install(a, "y");
        umask(ours);
        EXPECT_EQ(o.status, 0);
        struct stat st {};
        ASSERT_EQ(stat((fs::path(a) / "kalvont").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.copy) << std::oct << c.source << " under " << c.mask;
    }
}

TEST_P(InstallWay, TheCopyKeepsTheOriginalsModificationTime)
{
    // To the nanosecond, whenever it was: long ago, with a fraction, ahead of
    // the clock, and the older copy in place dated otherwise.
    const timespec times[] = {
        {315532800, 0},           // 1980-01-01, DOS's first date
        {1234567890, 123456789},  // 2009-02-13, its fraction kept
        {4102444800, 999999999},  // 2100-01-01, ahead of the clock
    };
    const std::string a = dir("a");
    const bool named = GetParam();
    for (const timespec &time : times) {
        SCOPED_TRACE(std::to_string(time.tv_sec) + "." + std::to_string(time.tv_nsec));
        write_file(fs::path(a) / "kalvont", "an older calculator\n", fs::perms(0755));
        const timespec set[2] = {{0, UTIME_OMIT}, time};
        ASSERT_EQ(utimensat(AT_FDCWD, (here / "kalvont").c_str(), set, 0), 0);
        Outcome o = run(install_command(named), "y", path_env(a, named), here.string());
        EXPECT_EQ(o.status, 0) << o.out << o.err;
        EXPECT_EQ(contents(fs::path(a) / "kalvont"), CALCULATOR);
        struct stat st {};
        ASSERT_EQ(stat((fs::path(a) / "kalvont").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, time.tv_sec);
        EXPECT_EQ(st.st_mtim.tv_nsec, time.tv_nsec);
    }
}

TEST_F(Install, ControlCharactersOfTheEntryAreShownEscaped)
{
    // As ls -b shows them; a backslash, letters and bytes from 160 up stay as they are.
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"\a\b\t\n\v\f\r", "\\a\\b\\t\\n\\v\\f\\r"},
        {"\x1b]0;owned\x07", "\\033]0;owned\\a"},
        {"\x1b[2J\x1b[8m", "\\033[2J\\033[8m"},
        {std::string("\x01\x06\x0e\x1f\x7f", 5), "\\001\\006\\016\\037\\177"},
        {"back\\slash \xc3\xa9 ~", "back\\slash \xc3\xa9 ~"},
        // C1 controls: bytes 128 to 159 outside a letter, and U+0080 to U+009F.
        {"\x9b"
         "2J \x80\x9f",
         "\\2332J \\200\\237"},
        {"\xc2\x9b"
         "2J \xc2\x80\xc2\x9f",
         "\\302\\2332J \\302\\200\\302\\237"},
        {"\xe2\x80", "\xe2\\200"},           // a letter cut short
        {"\xc3\xc2\x9b", "\xc3\\302\\233"},  // a lead byte, then a C1 control
        {"\xed\xa0\x80", "\xed\xa0\\200"},   // a surrogate's bytes are no letter
        {"\xe0\x9b\x80", "\xe0\\233\\200"},  // no letter: E0's second byte is A0 to BF
        // Letters of several bytes, and bytes from 160 up that are not UTF-8.
        {"\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd \xc3\x9b \xc2\xa0 \xe2\x80\x9b \xf0\x9f\x98\x80",
         "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd \xc3\x9b \xc2\xa0 \xe2\x80\x9b \xf0\x9f\x98\x80"},
        {"\xe9t\xe9 \xff", "\xe9t\xe9 \xff"},
    };
    for (const Case &c : cases) {
        const std::string place = dir("e/" + c.name), shown = (root / "e").string() + "/" + c.shown;
        Outcome o = install(place, "y");
        EXPECT_EQ(o.out, WELCOME + "1 file copied to " + shown + "\n" + CLOSING) << c.shown;
        EXPECT_EQ(contents(fs::path(place) / "kalvont"), CALCULATOR);
        const std::string missing = place + "\x1b";
        o = install(missing, "y");
        EXPECT_EQ(o.out, WELCOME + "Cannot copy kalvont to " + shown + "\\033: no such directory\n"
                             + DECLINE)
            << c.shown;
    }
}

TEST_F(Install, TakesTheLongestEntryThatFitsAndSaysWhyOneLongerDoesNot)
{
    // The command holds 255 characters: "COPY kalvont  " and 241 more.
    const std::string fits(241, 'd');
    fs::create_directory(here / fits);
    Outcome o = install(fits + ":/usr/bin", "y");
    EXPECT_EQ(o.out, WELCOME + "1 file copied to " + fits + "\n" + CLOSING);
    EXPECT_EQ(contents(here / fits / "kalvont"), CALCULATOR);
    // Longer still than a 16-bit count of them: nothing wraps round.
    for (std::size_t length : {242, 243, 5000, 70000}) {
        const std::string too_long(length, 'e');
        if (length < 256)
            fs::create_directory(here / too_long);
        o = install(too_long + ":/usr/bin", "y");
        EXPECT_EQ(o.out,
                  WELCOME + "Cannot copy kalvont: the directory name is too long\n" + DECLINE)
            << length;
        EXPECT_EQ(o.status, 255);
        if (length < 256) {
            EXPECT_FALSE(fs::exists(here / too_long / "kalvont"));
        }
    }
}

TEST_F(Install, AHostileEntryIsOnlyADirectoryName)
{
    const std::string mark = (root / "ran").string();
    const std::string touch = "/usr/bin/touch " + mark;
    const std::string entries[] = {
        "x$(" + touch + ")",      "x`" + touch + "`", "x;" + touch,
        "x && " + touch,          "x|" + touch,       "x' ; " + touch + " ; '",
        "x\"; " + touch + "; \"", "x\n" + touch,
    };
    for (const std::string &entry : entries) {
        const std::string place = dir("h/" + entry);
        Outcome o = install(place, "y");
        EXPECT_EQ(o.status, 0) << entry;
        EXPECT_EQ(contents(fs::path(place) / "kalvont"), CALCULATOR) << entry;
        EXPECT_FALSE(fs::exists(mark)) << "a command in PATH ran: " << entry;
    }
}

TEST_F(Install, AtATerminalTheKeyIsRawAndTheTerminalComesBack)
{
    const std::string a = dir("a");
    const std::string clear = "\033[H\033[2J";
    {
        Terminal t({INSTALL}, {"PATH=" + a, "TERM=xterm"}, here.string());
        ASSERT_TRUE(t.awaits_key());
        t.type("y");
        ASSERT_TRUE(t.shows("Press any key to exit.\r\n\r\n"));
        ASSERT_TRUE(t.awaits_key());
        t.type("q");
        EXPECT_EQ(t.finish(), 0);
        EXPECT_EQ(t.screen, crlf(clear + WELCOME + "1 file copied to " + a + "\n" + CLOSING));
        EXPECT_TRUE(same_settings(t.settings(), t.initial));
        EXPECT_EQ(contents(fs::path(a) / "kalvont"), CALCULATOR);
    }
    fs::remove(fs::path(a) / "kalvont");
    // A cursor key declines with both its codes: the report still waits for a key.
    for (const char *key : {"\x1b[A", "\x1bOP", "\r", "\x03", "\x1b"}) {
        Terminal t({INSTALL}, {"PATH=" + a, "TERM=xterm"}, here.string());
        ASSERT_TRUE(t.awaits_key());
        const unsigned long long start = t.bytes_read();
        t.type(key);
        ASSERT_TRUE(t.shows("Press any key to abort.\r\n\r\n\r\n"));
        // All of the key read, and the report's own key awaited: the q.
        ASSERT_TRUE(t.awaits_key());
        EXPECT_TRUE(t.has_read_and_sleeps(start + std::strlen(key))) << int(key[1]);
        t.type("q");
        EXPECT_EQ(t.finish(), 255);
        EXPECT_EQ(t.screen, crlf(clear + WELCOME + DECLINE));
        EXPECT_TRUE(same_settings(t.settings(), t.initial));
        EXPECT_EQ(t.leftover(), "");
        expect_no_copy_in(a);
    }
}

TEST_P(InstallWay, ADirectoryThatCanBeWrittenButNotReadTakesTheCopy)
{
    // Mode 0300, its owner an ordinary user: the copy is renamed into place,
    // though the directory cannot be opened to put its entry on disk.
    // cppcheck-suppress getpwnamCalled ; one thread, one call
    const passwd *nobody = getpwnam("nobody");
    const bool as_root = geteuid() == 0;
    if (as_root && !nobody)
        GTEST_SKIP() << "no user nobody to run the installer as";
    const std::string a = dir("a");
    for (const fs::path &reached : {root, here})
        fs::permissions(reached, fs::perms(0755));
    if (as_root) {
        ASSERT_EQ(chown(a.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_EQ(chmod(a.c_str(), 0300), 0);
    const fs::path log = root / "calls.log";
    // The build may lie where nobody cannot reach it (a clone in root's home,
    // of mode 0700): the installer and its preload run as copies in the root.
    std::vector<std::pair<std::string, std::string>> copies;
    for (const char *program :
         {PROGRAM_EMULATED ? EMULATED_INSTALL : INSTALL, NO_TMPFILE, RECORDED_CALLS}) {
        if (*program == '\0')
            continue;
        const fs::path copy = root / fs::path(program).filename();
        fs::copy_file(program, copy);
        fs::permissions(copy, fs::perms(0755));
        copies.emplace_back(program, copy.string());
    }
    // Emulated, INSTALL is a script that starts the program where it was
    // built: one in the root starts the copy.
    if (PROGRAM_EMULATED) {
        const fs::path script = root / "emulated";
        write_file(script,
                   std::string("#!/bin/sh\nexec '") + EMULATOR + "' '" + copies.front().second
                       + "' \"$@\"\n",
                   fs::perms(0755));
        copies.front() = {INSTALL, script.string()};
    }
    auto in_reach = [&copies](Strings words) {
        for (std::string &word : words)
            for (const auto &[from, to] : copies)
                if (std::size_t at = word.find(from); at != std::string::npos)
                    word.replace(at, from.size(), to);
        return words;
    };
    const bool named = GetParam();
    Strings command{AS_USER};
    for (const std::string &word : in_reach(install_command(named)))
        command.push_back(word);
    // Its calls logged where the user running it may write: the copy is
    // synced, the directory, which it could not open to read, is not.
    Strings env = path_env(a, named);
    if (*RECORDED_CALLS != '\0') {
        preload(env, RECORDED_CALLS);
        env.push_back("CALL_LOG=" + log.string());
        write_file(log, "", fs::perms(0666));
    }
    Outcome o = run(command, "y", in_reach(env), here.string());
    chmod(a.c_str(), 0700);  // for TearDown, when not root
    if (o.status == 125)
        GTEST_SKIP() << o.err;
    const std::string said = "status " + std::to_string(o.status) + ", it said:\n" + o.out + o.err;
    EXPECT_EQ(o.out, WELCOME + "1 file copied to " + a + "\n" + CLOSING) << said;
    EXPECT_EQ(o.status, 0) << said;
    EXPECT_EQ(contents(fs::path(a) / "kalvont"), CALCULATOR) << said;
}

TEST_F(Install, ADirectorySyncThatFailsAfterTheRenameIsNoFailure)
{
    if (*FAILING_DISK == '\0')
        GTEST_SKIP() << "the static installer takes no preload";
    const std::string a = dir("a");
    Strings env = path_env(a, false);
    preload(env, FAILING_DISK);
    env.push_back("FAILING_DISK=directory sync");
    Outcome o = run({INSTALL}, "y", env, here.string());
    EXPECT_EQ(o.out, WELCOME + "1 file copied to " + a + "\n" + CLOSING);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(contents(fs::path(a) / "kalvont"), CALCULATOR);
}

TEST_P(InstallWay, TheCopyIsSyncedBeforeItsRenameAndItsDirectoryAfter)
{
    if (*RECORDED_CALLS == '\0')
        GTEST_SKIP() << "the static installer takes no preload";
    const bool named = GetParam();
    const std::string a = dir("a");
    const fs::path log = root / "calls.log";
    write_file(fs::path(a) / "kalvont", "an older calculator\n", fs::perms(0755));
    Strings env = path_env(a, named);
    preload(env, RECORDED_CALLS);
    env.push_back("CALL_LOG=" + log.string());
    Outcome o = run(install_command(named), "y", env, here.string());
    EXPECT_EQ(o.out, WELCOME + "1 file copied to " + a + "\n" + CLOSING) << o.err;
    EXPECT_EQ(o.status, 0);
    expect_placed_in_order(calls_in(log), a, named, true);
}

TEST_P(InstallWay, KilledOnceItIsNamedTheCopyStaysWholeBesideTheOlderOne)
{
    // SIGKILL, which nothing catches: until the unnamed copy is named
    // (linkat) it goes with the process; from then until the rename it
    // stays, whole and synced, under its own name, as a named copy does.
    if (*RECORDED_CALLS == '\0')
        GTEST_SKIP() << "the static installer takes no preload";
    struct Case {
        bool named;
        const char *kill_at;
        bool stays;
    };
    const Case cases[] = {
        {false, "linkat", false}, {false, "renameat", true}, {true, "renameat", true}};
    const std::string a = dir("a"), older = "an older calculator\n";
    for (const Case &c : cases) {
        if (c.named != GetParam())
            continue;  // the other way's case, in its own run
        SCOPED_TRACE(std::string("killed at ") + c.kill_at + (c.named ? ", named" : ", unnamed"));
        fs::remove_all(a);
        fs::create_directory(a);
        write_file(fs::path(a) / "kalvont", older, fs::perms(0644));
        Strings env = path_env(a, c.named);
        preload(env, RECORDED_CALLS);
        env.push_back(std::string("KILL_AT=") + c.kill_at);
        Outcome o = run(install_command(c.named), "y", env, here.string());
        EXPECT_EQ(o.status, 128 + SIGKILL);
        EXPECT_EQ(contents(fs::path(a) / "kalvont"), older);
        const Strings names = names_in(a);
        ASSERT_EQ(names.size(), c.stays ? 2U : 1U) << ::testing::PrintToString(names);
        if (c.stays) {
            const fs::path kept = fs::path(a) / names.front();
            EXPECT_EQ(names.front().compare(0, 9, ".kalvont."), 0) << names.front();
            EXPECT_EQ(names.front().size(), 15U) << names.front();
            EXPECT_EQ(contents(kept), CALCULATOR);
            EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0755));
            EXPECT_EQ(time_of(kept), time_of(here / "kalvont"));
        }
    }
}

TEST_P(InstallWay, ACopyThatFailsOnceMadeLeavesNothingBeside)
{
    // Longer than the file size limit below.
    write_file(here / "kalvont", std::string(std::size_t{64} << 10, 'k'), fs::perms(0755));
    struct Case {
        const char *what;
        bool dir_in_place;  // a directory where the copy goes: the rename fails
        bool size_limited;  // a write cut short by the limit, SIGXFSZ ignored: the next fails
        const char *reason;
    };
    const Case cases[] = {
        {"a directory in the copy's place", true, false, "Is a directory"},
        {"a file size limit", false, true, "File too large"},
    };
    const std::string a = dir("a");
    const bool named = GetParam();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(a);
        fs::create_directories(c.dir_in_place ? fs::path(a) / "kalvont" / "inside" : fs::path(a));
        // The child inherits the limit and SIGXFSZ ignored; this process
        // writes no file of its own meanwhile.
        rlimit ours{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &ours), 0);
        const rlimit limited{4096, ours.rlim_max};  // bytes
        if (c.size_limited) {
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
            signal(SIGXFSZ, SIG_IGN);
        }
        Outcome o = run(install_command(named), "y", path_env(a, named), here.string());
        if (c.size_limited) {
            signal(SIGXFSZ, SIG_DFL);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &ours), 0);
        }
        EXPECT_EQ(o.out, WELCOME + "Cannot copy kalvont to " + a + ": " + c.reason + "\n" + DECLINE)
            << o.err;
        EXPECT_EQ(o.status, 255);
        EXPECT_EQ(names_in(a), c.dir_in_place ? Strings{"kalvont"} : Strings{});
        EXPECT_EQ(fs::is_directory(fs::path(a) / "kalvont" / "inside"), c.dir_in_place);
    }
}

TEST_F(Install, ADiskThatFailsTheCopyKeepsTheOlderOne)
{
    if (*FAILING_DISK == '\0')
        GTEST_SKIP() << "the static installer takes no preload";
    // The sync of the copy's data; a write that writes nothing, which another
    // try would not mend.
    const char *const faults[] = {"file sync", "empty write"};
    const std::string a = dir("a"), older = "an older calculator\n";
    for (const char *fault : faults) {
        for (bool named : ways()) {
            SCOPED_TRACE(std::string(fault) + (named ? ", named" : ", unnamed"));
            write_file(fs::path(a) / "kalvont", older, fs::perms(0755));
            Strings env = path_env(a, named);
            preload(env, FAILING_DISK);
            env.push_back(std::string("FAILING_DISK=") + fault);
            Outcome o = run(install_command(named), "y", env, here.string());
            EXPECT_EQ(o.out,
                      WELCOME + "Cannot copy kalvont to " + a + ": Input/output error\n" + DECLINE);
            EXPECT_EQ(o.status, 255);
            EXPECT_EQ(names_in(a), Strings{"kalvont"});
            EXPECT_EQ(contents(fs::path(a) / "kalvont"), older);
        }
    }
}

TEST_F(Install, APathChangedDuringTheCopyLeavesItInTheDirectoryChecked)
{
    if (*SWAPPED_PATH == '\0')
        GTEST_SKIP() << "the static installer takes no preload";
    const std::string a = dir("a"), b = dir("b"), link = (root / "link").string();
    for (bool named : ways()) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        fs::remove(fs::path(a) / "kalvont");
        fs::remove(link);
        fs::create_directory_symlink(a, link);
        Strings env = path_env(link, named);
        preload(env, SWAPPED_PATH);
        env.push_back("SWAP_LINK=" + link);
        env.push_back("SWAP_TO=" + b);
        Outcome o = run(install_command(named), "y", env, here.string());
        EXPECT_EQ(o.out, WELCOME + "1 file copied to " + link + "\n" + CLOSING);
        EXPECT_EQ(fs::read_symlink(link), b) << "the path was not changed";
        EXPECT_EQ(names_in(a), Strings{"kalvont"});
        EXPECT_EQ(contents(fs::path(a) / "kalvont"), CALCULATOR);
        EXPECT_EQ(names_in(b), Strings{});
    }
}

TEST_F(Install, ATerminalThatCannotClearIsNotSentTheSequence)
{
    struct Case {
        Strings term;  // TERM as given, if at all
        bool clears;
    };
    const Case cases[] = {
        {{}, false},
        {{"TERM="}, false},
        {{"TERM=dumb"}, false},
        {{"TERM=vt100"}, true},
        {{"TERM=linux"}, true},
        {{"TERM=xterm-256color"}, true},
    };
    for (const Case &c : cases) {
        Strings env{"PATH=" + dir("a")};
        env.insert(env.end(), c.term.begin(), c.term.end());
        Terminal t({INSTALL}, env, here.string());
        ASSERT_TRUE(t.awaits_key());
        t.type("n");
        ASSERT_TRUE(t.shows("Press any key to abort."));
        ASSERT_TRUE(t.awaits_key());  // typed before, the key would be echoed
        t.type("q");
        EXPECT_EQ(t.finish(), 255);
        EXPECT_EQ(t.screen, crlf((c.clears ? "\033[H\033[2J" : "") + WELCOME + DECLINE))
            << ::testing::PrintToString(c.term);
    }
}

// The copy of a calculator big enough to be caught in the middle, into a
// directory that holds an older copy. A sparse file of 256 MiB: the copy
// lasts about 0.2 s where the temporary directory is in memory, long enough
// for a busy machine to signal it, and takes no more disk than that.
class InterruptedInstall : public Install {
protected:
    void SetUp() override
    {
        Install::SetUp();
        fs::resize_file(here / "kalvont", std::uintmax_t{256} << 20);
        dest = dir("dest");
        write_file(fs::path(dest) / "kalvont", OLDER, fs::perms(0755));
        std::ofstream(root / "keys") << "y";
    }

    // Starts install, its input the key y from a file, its output thrown away.
    pid_t start(bool named, bool hangup_ignored)
    {
        const std::string keys = (root / "keys").string(), where = here.string();
        const Strings vars = path_env(dest, named), command = install_command(named);
        std::vector<char *> argv, envp;
        for (const std::string &word : command)
            argv.push_back(const_cast<char *>(word.c_str()));
        argv.push_back(nullptr);
        for (const std::string &v : vars)
            envp.push_back(const_cast<char *>(v.c_str()));
        envp.push_back(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            int in = open(keys.c_str(), O_RDONLY), out = open("/dev/null", O_WRONLY);
            if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0
                || chdir(where.c_str()) != 0)
                _exit(127);
            if (hangup_ignored)
                signal(SIGHUP, SIG_IGN);  // as nohup leaves it
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        return pid;
    }

    // Waits until `pid` has a file in `dest` open: the copy is being
    // written. Its name as the process sees it; "" if that does not happen.
    std::string copy_underway(pid_t pid) const
    {
        const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
        for (int tries = 0; tries < 5000; ++tries) {
            std::error_code ec;
            for (const auto &fd : fs::directory_iterator(fds, ec)) {
                std::string to = fs::read_symlink(fd.path(), ec).string();
                if (!ec && to.compare(0, dest.size() + 1, dest + "/") == 0)
                    return to;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return "";
    }

    // The copy is underway, unnamed or under a name of its own as `named` says.
    void expect_copy_underway(pid_t pid, bool named) const
    {
        const std::string open = copy_underway(pid);
        ASSERT_NE(open, "") << "no copy began";
        if (named) {
            EXPECT_EQ(fs::path(open).filename().string().compare(0, 9, ".kalvont."), 0) << open;
            EXPECT_TRUE(fs::exists(open)) << open;
        } else {
            EXPECT_NE(open.find(" (deleted)"), std::string::npos) << open;
            EXPECT_EQ(entries(), 1) << "the unnamed copy has a name";
        }
    }

    long entries() const
    {
        return std::distance(fs::directory_iterator(dest), fs::directory_iterator());
    }

    // `dest` holds the older copy alone, as it was.
    void expect_as_it_was() const
    {
        EXPECT_EQ(entries(), 1) << "something was left beside the older copy";
        EXPECT_EQ(contents(fs::path(dest) / "kalvont"), OLDER);
    }

    static int status_of(pid_t pid)
    {
        int wstatus = 0;
        for (int tries = 0; tries < 1000; ++tries) {
            if (waitpid(pid, &wstatus, WNOHANG) == pid)
                return WIFSIGNALED(wstatus) ? 128 + WTERMSIG(wstatus) : WEXITSTATUS(wstatus);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        return -1;
    }

    const std::string OLDER = "an older calculator\n";
    std::string dest;
};

// A signal during the copy, to a named or an unnamed one.
struct SignalCase {
    int sig;
    bool named;
};

// SIGKILL cannot be caught: only an unnamed copy goes with the process then.
// Every other signal whose default ends the process removes the named one.
std::vector<SignalCase> signal_cases()
{
    // The first real-time signal that the installer's C library leaves to it.
    const int rtmin = PROGRAM_SIGRTMIN ? PROGRAM_SIGRTMIN : SIGRTMIN;
    return {
        {SIGINT, false}, {SIGTERM, false}, {SIGHUP, false},   {SIGKILL, false}, {SIGINT, true},
        {SIGTERM, true}, {SIGHUP, true},   {SIGQUIT, true},   {SIGPWR, true},   {SIGIO, true},
        {rtmin, true},   {SIGRTMAX, true}, {SIGSTKFLT, true}, {SIGSYS, true},   {SIGTRAP, true},
        {SIGSEGV, true}, {SIGBUS, true},   {SIGFPE, true},    {SIGILL, true},   {SIGVTALRM, true},
    };
}

void PrintTo(const SignalCase &c, std::ostream *out)
{
    *out << strsignal(c.sig) << (c.named ? ", named" : ", unnamed");
}

std::string signal_case_name(const ::testing::TestParamInfo<SignalCase> &c)
{
    const char *abbreviation = sigabbrev_np(c.param.sig);  // none for a real-time signal
    return (c.param.named ? "Named_" : "Unnamed_")
           + (abbreviation ? std::string(abbreviation) : "RT" + std::to_string(c.param.sig));
}

class InterruptedInstallBySignal : public InterruptedInstall,
                                   public ::testing::WithParamInterface<SignalCase> {};
INSTANTIATE_TEST_SUITE_P(Each, InterruptedInstallBySignal, ::testing::ValuesIn(signal_cases()),
                         signal_case_name);

TEST_P(InterruptedInstallBySignal, TheDestinationIsLeftAsItWas)
{
    const auto [sig, named] = GetParam();
    if (const std::string why = cannot_try(named); !why.empty())
        GTEST_SKIP() << why;
    // A signal that a sanitizer's runtime handles here (and so in the
    // installer, built as this suite is) is left to it.
    if (sig != SIGKILL && own_disposition(sig).sa_handler != SIG_DFL)
        GTEST_SKIP() << "left to the sanitizer, which handles it here";
    if (PROGRAM_EMULATED && is_fault_signal(sig))
        GTEST_SKIP() << "under qemu-user, which may take it for a fault";
    if (sig >= SIGRTMIN && *PROGRAM_SIGNAL_NOTE)
        std::cout << "skipped: " << PROGRAM_SIGNAL_NOTE << '\n';
    rlimit no_core{0, 0};  // SIGSEGV and the like would leave one
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
    pid_t pid = start(named, false);
    expect_copy_underway(pid, named);
    kill(pid, sig);
    EXPECT_EQ(status_of(pid), 128 + sig) << "it did not die of the signal";
    expect_as_it_was();
}

class InterruptedInstallWay : public EachWay<InterruptedInstall> {};
INSTANTIATE_TEST_SUITE_P(Each, InterruptedInstallWay, ::testing::Bool(), way_name);

TEST_P(InterruptedInstallWay, ASignalTheCLibraryKeepsLeavesTheNamedCopyAsSigkillDoes)
{
    // As doc/install.md says: these cannot be caught, and end the installer at
    // once; an unnamed copy goes with it all the same.
    const bool named = GetParam();
    for (int sig : {PROGRAM_KEPT_SIGNALS}) {
        SCOPED_TRACE("signal " + std::to_string(sig));
        pid_t pid = start(named, false);
        const std::string copy = copy_underway(pid);
        ASSERT_NE(copy, "") << "no copy began";
        kill(pid, sig);
        EXPECT_EQ(status_of(pid), 128 + sig);
        if (named) {
            EXPECT_EQ(names_in(dest), (Strings{fs::path(copy).filename().string(), "kalvont"}));
            fs::remove(copy);
        }
        expect_as_it_was();
    }
}

TEST_P(InterruptedInstallWay, ControlCAtATerminalLeavesTheDestinationAsItWas)
{
    const bool named = GetParam();
    Terminal t(install_command(named), path_env(dest, named), here.string());
    ASSERT_TRUE(t.awaits_key());
    t.type("y");
    expect_copy_underway(t.pid, named);
    t.type("\x03");
    EXPECT_EQ(t.finish(), 128 + SIGINT);
    EXPECT_TRUE(same_settings(t.settings(), t.initial));
    expect_as_it_was();
}

TEST_P(InterruptedInstallWay, AHangupIgnoredStaysIgnoredDuringTheCopy)
{
    const bool named = GetParam();
    pid_t pid = start(named, true);
    expect_copy_underway(pid, named);
    // Were SIGHUP not ignored, it would end the installer first: a fatal
    // signal at its default ends it as it is sent, and a caught one is
    // taken first, the lower number of the two pending, its handler
    // holding SIGTERM back.
    kill(pid, SIGHUP);
    kill(pid, SIGTERM);
    EXPECT_EQ(status_of(pid), 128 + SIGTERM) << "SIGHUP ended it";
    expect_as_it_was();
}

TEST_F(Install, AfterTheCopyTheSignalsRestoreTheTerminalAgain)
{
    // The copy's own handlers are gone once it is in place: a signal at the
    // closing key puts the terminal back, as at any key.
    const std::string a = dir("a");
    Terminal t({INSTALL}, {"PATH=" + a}, here.string());
    ASSERT_TRUE(t.awaits_key());
    t.type("y");
    ASSERT_TRUE(t.shows("Press any key to exit.\r\n\r\n"));
    ASSERT_TRUE(t.awaits_key());
    kill(t.pid, SIGTERM);
    EXPECT_EQ(t.finish(), 128 + SIGTERM);
    EXPECT_TRUE(same_settings(t.settings(), t.initial));
    EXPECT_EQ(contents(fs::path(a) / "kalvont"), CALCULATOR);
}

// The ways of writing the copy: unnamed, named, and without /proc, as in a
// chroot, where an unnamed copy could not be named.
struct Writing {
    const char *name;
    bool named, proc;
};
void PrintTo(const Writing &way, std::ostream *out)
{
    *out << way.name;
}
class InstallWriting : public Install, public ::testing::WithParamInterface<Writing> {};
INSTANTIATE_TEST_SUITE_P(Each, InstallWriting,
                         ::testing::Values(Writing{"Unnamed", false, true},
                                           Writing{"Named", true, true},
                                           Writing{"WithoutProc", false, false}),
                         [](const ::testing::TestParamInfo<Writing> &w) { return w.param.name; });

TEST_P(InstallWriting, PutsTheCopyInPlace)
{
    const std::string a = dir("a");
    const Writing way = GetParam();
    const Strings command = way.proc ? install_command(way.named) : without_proc(INSTALL);
    if (const std::string why = cannot_run(command); !why.empty())
        GTEST_SKIP() << why;
    write_file(fs::path(a) / "kalvont", "an older calculator\n", fs::perms(0644));
    Outcome o =
        run(command, "y", way.proc ? path_env(a, way.named) : Strings{"PATH=" + a}, here.string());
    EXPECT_EQ(o.out, WELCOME + "1 file copied to " + a + "\n" + CLOSING);
    EXPECT_EQ(contents(fs::path(a) / "kalvont"), CALCULATOR);
    EXPECT_EQ(fs::status(fs::path(a) / "kalvont").permissions(), fs::perms(0755));
    EXPECT_EQ(std::distance(fs::directory_iterator(a), fs::directory_iterator()), 1);
}

}  // namespace
