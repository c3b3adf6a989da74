// The DOS console's copy (src/dos/copy.cpp) and the command that drives it
// (src/command.cpp), built for the host over a DOS of the test's own: drive
// C: as a few files in memory, as strict as DOS's path rules (no name has an
// empty part between two separators), keeping a file's date and time as DOS
// does. What DOSBox cannot show: the texts that DOS's code alone would get
// wrong, the names the copy hands to DOS, and the date the copy keeps.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console.h"
#include "file_error.h"
#include "libc/dos.h"
#include "platform.h"

namespace {

// A file's date and time as functions 5700h and 5701h give and take them.
struct Stamp {
    unsigned short time, date;
    bool operator==(const Stamp &o) const { return time == o.time && date == o.date; }
};

std::ostream &operator<<(std::ostream &os, const Stamp &s)
{
    return os << (s.date >> 9) + 1980 << '-' << (s.date >> 5 & 15) << '-' << (s.date & 31) << ' '
              << (s.time >> 11) << ':' << (s.time >> 5 & 63) << ':' << (s.time & 31) * 2;
}

Stamp stamp(int year, int month, int day, int hour, int minute, int second)
{
    return {static_cast<unsigned short>(hour << 11 | minute << 5 | second / 2),
            static_cast<unsigned short>((year - 1980) << 9 | month << 5 | day)};
}

// The clock of the DOS below: the date a file written now gets.
const Stamp NOW = stamp(2024, 5, 6, 7, 8, 10);

struct Node {
    bool dir = false;
    std::string data = {};
    Stamp stamp = NOW;
};

struct Handle {
    std::string name;  // full
    std::size_t at = 0;
    // Written since its date was last set: DOS dates it now when it commits
    // or closes it.
    bool written;
};

// Drive C:, by full names ("C:\BIN\KALVONT.EXE", "C:\" the root), its
// current directory C:\WORK.
struct Dos {
    std::map<std::string, Node> files{{"C:\\", {true, "", NOW}}};
    std::map<unsigned short, Handle> handles;
    std::vector<std::string> names;     // every name handed to DOS, in order
    std::vector<const void *> objects;  // by their numbers (near())
    unsigned short next_handle = 5, made = 0;

    const char *text(unsigned short number) const
    {
        return static_cast<const char *>(objects.at(number));
    }

    // The full name of `path` (as handed to DOS, and kept in `names`), or
    // "" for one that DOS refuses. A separator at its end is dropped, as
    // function 60h drops it.
    std::string full(const char *path)
    {
        names.emplace_back(path);
        std::string p = path;
        if (p.size() >= 2 && p[1] == ':') {
            if (std::toupper(static_cast<unsigned char>(p[0])) != 'C')
                return "";
            p.erase(0, 2);
        }
        std::vector<std::string> parts;
        if (p.empty() || p[0] != '\\')
            parts.emplace_back("WORK");
        else
            p.erase(0, 1);
        for (std::size_t k = 0; k < p.size();) {
            std::size_t end = p.find('\\', k);
            if (end == std::string::npos)
                end = p.size();
            std::string part = p.substr(k, end - k);
            if (part.empty())
                return "";
            for (char &c : part)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (part == "..") {
                if (parts.empty())
                    return "";
                parts.pop_back();
            } else if (part != ".") {
                parts.push_back(part);
            }
            k = end + 1;
        }
        std::string name = "C:\\";
        for (std::size_t k = 0; k < parts.size(); ++k)
            name += (k ? "\\" : "") + parts[k];
        return name;
    }

    static std::string parent(const std::string &name)
    {
        std::size_t at = name.rfind('\\');
        return at == 2 ? "C:\\" : name.substr(0, at);
    }

    // DOS's error for a name that is not there: "file not found" in an
    // existing directory, "path not found" elsewhere.
    unsigned short missing(const std::string &name) const
    {
        auto dir = files.find(parent(name));
        return dir != files.end() && dir->second.dir ? 2 : 3;
    }

    // What `path` names, its full name in *name; DOS's error when it names
    // nothing.
    unsigned short named(const char *path, std::string *name)
    {
        *name = full(path);
        if (name->empty())
            return 3;
        return files.count(*name) ? 0 : missing(*name);
    }

    unsigned short opened(const std::string &name)
    {
        handles[next_handle] = {name, 0, false};
        return next_handle++;
    }

    void settle(Handle &h)
    {
        if (h.written)
            files[h.name].stamp = NOW;
        h.written = false;
    }

    // Function AH of INT 21h: carry and the error in AX, or its results.
    bool call(Regs &r)
    {
        auto fail = [&r](unsigned short code) {
            r.ax = code;
            return true;
        };
        switch (r.ax >> 8) {
        case 0x3D: {  // open
            std::string name;
            if (unsigned short error = named(text(r.dx), &name))
                return fail(error);
            if (files[name].dir)
                return fail(5);
            r.ax = opened(name);
            return false;
        }
        case 0x3E:    // close
        case 0x68: {  // commit
            auto it = handles.find(r.bx);
            if (it == handles.end())
                return fail(6);
            settle(it->second);
            if ((r.ax >> 8) == 0x3E)
                handles.erase(it);
            return false;
        }
        case 0x3F: {  // read
            auto it = handles.find(r.bx);
            if (it == handles.end())
                return fail(6);
            const std::string &data = files[it->second.name].data;
            std::size_t n = std::min<std::size_t>(r.cx, data.size() - it->second.at);
            std::memcpy(const_cast<char *>(text(r.dx)), data.data() + it->second.at, n);
            it->second.at += n;
            r.ax = static_cast<unsigned short>(n);
            return false;
        }
        case 0x41: {  // delete
            std::string name;
            if (unsigned short error = named(text(r.dx), &name))
                return fail(error);
            if (files[name].dir)
                return fail(5);
            files.erase(name);
            return false;
        }
        case 0x43: {  // attributes
            std::string name;
            if (unsigned short error = named(text(r.dx), &name))
                return fail(error);
            r.cx = files[name].dir ? 0x10 : 0x20;
            return false;
        }
        case 0x56: {  // rename
            std::string from, to = full(text(r.di));
            if (unsigned short error = named(text(r.dx), &from))
                return fail(error);
            if (to.empty())
                return fail(3);
            if (files.count(to))
                return fail(5);
            files[to] = files[from];
            files.erase(from);
            for (auto &h : handles)
                if (h.second.name == from)
                    h.second.name = to;
            return false;
        }
        case 0x57: {  // a file's date and time: 0 gets them, 1 sets them
            auto it = handles.find(r.bx);
            if (it == handles.end())
                return fail(6);
            Node &file = files[it->second.name];
            if ((r.ax & 0xFF) == 0) {
                r.cx = file.stamp.time;
                r.dx = file.stamp.date;
            } else {
                file.stamp = {r.cx, r.dx};
                it->second.written = false;
            }
            return false;
        }
        case 0x5A: {  // a file of a name of DOS's own, in the directory named (its separator too)
            char *dir = const_cast<char *>(text(r.dx));
            std::size_t length = std::strlen(dir);
            std::string name = full(dir);
            auto it = files.find(name);
            if (length == 0 || dir[length - 1] != '\\' || name.empty() || it == files.end()
                || !it->second.dir)
                return fail(3);
            std::string made_name = "TMP" + std::to_string(++made);
            std::strcpy(dir + length, made_name.c_str());
            name += (name.size() > 3 ? "\\" : "") + made_name;
            files[name] = {false, "", NOW};
            r.ax = opened(name);
            return false;
        }
        case 0x60: {  // the canonical name
            std::string name = full(text(r.si));
            if (name.empty())
                return fail(3);
            std::strcpy(const_cast<char *>(text(r.di)), name.c_str());
            return false;
        }
        default: return fail(1);
        }
    }

    unsigned short write(unsigned short handle, const char *data, std::size_t n)
    {
        auto it = handles.find(handle);
        if (it == handles.end())
            return 6;
        std::string &file = files[it->second.name].data;
        file.replace(it->second.at, n, data, n);
        it->second.at += n;
        it->second.written = true;
        return 0;
    }
};

Dos *dos;         // the DOS that the calls reach
std::string out;  // standard output

}  // namespace

// The DOS that copy.cpp calls.
bool dos_call(Regs &r)
{
    return dos->call(r);
}
unsigned short near(const void *p)
{
    dos->objects.push_back(p);
    return static_cast<unsigned short>(dos->objects.size() - 1);
}
unsigned short device_info(unsigned short)
{
    return 0;  // a file
}
unsigned short dos_write(unsigned short handle, const char *data, __SIZE_TYPE__ n)
{
    return dos->write(handle, data, n);
}

// The rest of the platform that command.cpp and output.cpp call.
const char program_name[] = "install";
int output_write(const char *data, std::size_t size)
{
    out.append(data, size);
    return 0;
}
void process_end(int)
{
    std::abort();  // no test ends the process
}
bool screen_clears()
{
    return false;
}
const char *clear_screen()
{
    return nullptr;
}
const char *environment_value(const char *)
{
    return nullptr;
}
bool print_utf8_direct()
{
    return false;
}
std::size_t print_utf8(const char *, std::size_t)
{
    return 0;
}

namespace {

const std::string CALCULATOR = "the calculator's bytes\n";
const Stamp MADE = stamp(2001, 2, 3, 4, 5, 6);

// Drive C: with C:\WORK\KALVONT.EXE dated MADE, and C:\BIN.
class DosCopy : public ::testing::Test {
protected:
    DosCopy()
    {
        dos = &drive;
        out.clear();
        drive.files["C:\\WORK"] = {true, "", NOW};
        drive.files["C:\\WORK\\KALVONT.EXE"] = {false, CALCULATOR, MADE};
        drive.files["C:\\BIN"] = {true, "", NOW};
    }
    ~DosCopy() override { dos = nullptr; }

    // Runs COPY KALVONT.EXE into `dir`: its line of result.
    std::string copy(const std::string &dir)
    {
        console_run(("COPY KALVONT.EXE  " + dir).c_str());
        return out;
    }

    Dos drive;
};

TEST_F(DosCopy, AnEntryEndingInItsSeparatorIsJoinedWithNoSecond)
{
    // DOSBox takes "C:\BIN\\KALVONT.EXE"; DOS's path rules need not.
    struct Case {
        const char *dir, *target;
    };
    const Case cases[] = {
        {"C:\\BIN", "C:\\BIN\\KALVONT.EXE"},   {"C:\\BIN\\", "C:\\BIN\\KALVONT.EXE"},
        {"c:\\bin\\", "C:\\BIN\\KALVONT.EXE"}, {"C:..\\BIN\\", "C:\\BIN\\KALVONT.EXE"},
        {"C:\\", "C:\\KALVONT.EXE"},           {"\\", "C:\\KALVONT.EXE"},
    };
    const Dos before = drive;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dir);
        drive = before;
        out.clear();
        EXPECT_EQ(copy(c.dir), std::string("1 file copied to ") + c.dir + "\n");
        auto copied = drive.files.find(c.target);
        EXPECT_TRUE(copied != drive.files.end() && copied->second.data == CALCULATOR)
            << "nothing copied to " << c.target;
        EXPECT_EQ(drive.files.size(), before.files.size() + 1)
            << "a copy left beside it, or none made";
        for (const std::string &name : drive.names)
            EXPECT_EQ(name.find("\\\\"), std::string::npos) << "DOS was handed " << name;
        EXPECT_TRUE(drive.handles.empty()) << "a file left open";
    }
}

TEST_F(DosCopy, TheCopyKeepsTheOriginalsDateAndTime)
{
    // As COPY's copies do, whether or not it replaces an older one.
    EXPECT_EQ(copy("C:\\BIN"), "1 file copied to C:\\BIN\n");
    EXPECT_EQ(drive.files["C:\\BIN\\KALVONT.EXE"].stamp, MADE);
    drive.files["C:\\BIN\\KALVONT.EXE"] = {false, "an older calculator\n",
                                           stamp(1999, 1, 1, 0, 0, 0)};
    drive.files["C:\\WORK\\KALVONT.EXE"].stamp = stamp(2010, 12, 31, 23, 59, 58);
    out.clear();
    EXPECT_EQ(copy("C:\\BIN"), "1 file copied to C:\\BIN\n");
    EXPECT_EQ(drive.files["C:\\BIN\\KALVONT.EXE"].data, CALCULATOR);
    EXPECT_EQ(drive.files["C:\\BIN\\KALVONT.EXE"].stamp, stamp(2010, 12, 31, 23, 59, 58));
    EXPECT_EQ(drive.files["C:\\WORK\\KALVONT.EXE"].stamp, stamp(2010, 12, 31, 23, 59, 58));
}

TEST(DosConsole, AFileNotCreatedIsToldFromAMissingOneByDosCode)
{
    // DOS says "file not found" (2) or "path not found" (3) of a directory that
    // takes no file: those words are kept for a missing KALVONT.EXE.
    EXPECT_TRUE(file_missing(2));
    EXPECT_TRUE(file_missing(3));
    EXPECT_STREQ(file_error_text(NOT_CREATED | 2), "cannot create a file there (DOS error 2)");
    EXPECT_STREQ(file_error_text(NOT_CREATED | 3), "cannot create a file there (DOS error 3)");
    // Any other code in the C library's words (DOS's own in the DOS build).
    for (int code : {1, 4, 5, 21, 82}) {
        EXPECT_FALSE(file_missing(code)) << code;
        EXPECT_EQ(std::string(file_error_text(NOT_CREATED | code)),
                  std::string("cannot create a file there (") + std::strerror(code) + ")")
            << code;
        EXPECT_STREQ(file_error_text(code), std::strerror(code)) << code;
    }
}

}  // namespace
