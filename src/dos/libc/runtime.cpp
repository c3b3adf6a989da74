// The DOS build's start, end and standard streams, and strerror: the part of
// its small C library that calls DOS.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos.h"

extern "C" {

int errno;

// Extended error codes to text; the ones file calls give.
char *strerror(int error)
{
    static const struct {
        unsigned char code;
        const char *text;
    } texts[] = {
        {1, "invalid function"},     {2, "file not found"},
        {3, "path not found"},       {4, "too many open files"},
        {5, "access denied"},        {6, "invalid handle"},
        {8, "insufficient memory"},  {15, "invalid drive"},
        {17, "not the same device"}, {19, "disk write-protected"},
        {21, "drive not ready"},     {29, "write fault"},
        {30, "read fault"},          {31, "general failure"},
        {32, "sharing violation"},   {39, "insufficient disk space"},
        {80, "file exists"},         {82, "cannot make directory entry"},
    };
    for (const auto &t : texts)
        if (t.code == error)
            return const_cast<char *>(t.text);
    static char text[] = "DOS error ...";
    char *p = text + sizeof "DOS error " - 1;
    for (int divisor = 100; divisor > 0; divisor /= 10)  // DOS's codes are below 256
        *p++ = static_cast<char>('0' + error / divisor % 10);
    return text;
}

struct dos_stream {
    unsigned short handle;
    bool error;
    char buf[1024];  // used when redirected
    size_t length;
    signed char buffered;  // -1 until the first write asks what the handle is
};
}

namespace {

// The two streams themselves, reached only through stdout and stderr.
// NOLINTBEGIN(cert-fio38-c,misc-non-copyable-objects): defined, never copied
FILE out{1, false, {}, 0, -1};
FILE err{2, false, {}, 0, 0};
// NOLINTEND(cert-fio38-c,misc-non-copyable-objects)

// Writes `n` bytes as they stand; a failed call or a short count (a full
// disk) marks the stream and sets errno.
void write_raw(FILE *file, const char *data, size_t n)
{
    if (file->error)
        return;
    if (unsigned short error = dos_write(file->handle, data, n)) {
        errno = error;
        file->error = true;
    }
}

void flush_buffer(FILE *file)
{
    write_raw(file, file->buf, file->length);
    file->length = 0;
}

// Text mode: each LF goes out as CR LF.
void put(FILE *file, const char *data, size_t n)
{
    if (file->buffered < 0) {
        file->buffered = is_console(file->handle, CONSOLE_OUT) ? 0 : 1;
    }
    static const char crlf[2] = {'\r', '\n'};
    while (n > 0) {
        const char *lf = static_cast<const char *>(memchr(data, '\n', n));
        size_t run = lf ? static_cast<size_t>(lf - data) : n;
        for (int part = 0; part < 2; ++part) {
            const char *p = part == 0 ? data : crlf;
            size_t k = part == 0 ? run : lf ? 2 : 0;
            if (!file->buffered) {
                write_raw(file, p, k);
                continue;
            }
            while (k > 0) {
                size_t room = sizeof file->buf - file->length, m = k < room ? k : room;
                memcpy(file->buf + file->length, p, m);
                file->length += m;
                p += m;
                k -= m;
                if (file->length == sizeof file->buf)
                    flush_buffer(file);
            }
        }
        run += lf ? 1 : 0;
        data += run;
        n -= run;
    }
}

}  // namespace

extern "C" {

FILE *const stdout = &out;
FILE *const stderr = &err;

int fputs(const char *text, FILE *file)
{
    put(file, text, strlen(text));
    return file->error ? EOF : 0;
}

int fputc(int c, FILE *file)
{
    char byte = static_cast<char>(c);
    put(file, &byte, 1);
    return file->error ? EOF : static_cast<unsigned char>(byte);
}

size_t fwrite(const void *data, size_t size, size_t count, FILE *file)
{
    put(file, static_cast<const char *>(data), size * count);
    return file->error ? 0 : count;
}

int fflush(FILE *file)
{
    flush_buffer(file);
    return file->error ? EOF : 0;
}

int ferror(FILE *file)
{
    return file->error;
}

void _Exit(int status)
{
    Regs r{static_cast<unsigned short>(0x4C00 | (status & 0xFF)), 0, 0, 0, 0, 0};
    dos_call(r);
    __builtin_unreachable();
}

void exit(int status)
{
    fflush(stdout);
    _Exit(status);
}
}

// ---- The start: the environment and the command line ------------------------

namespace {

// The command tail (at most 127 bytes) split into words, and room for
// argv[0] (a path of at most 128 bytes).
char tail[128], program_path[128];

// The environment's segment, from the program segment prefix.
unsigned short env_segment;

// The offset of what follows the environment block's end.
unsigned short environment_end()
{
    unsigned short k = 0;
    while (far_byte(env_segment, k) != 0) {
        while (far_byte(env_segment, k) != 0)
            ++k;
        ++k;
    }
    return static_cast<unsigned short>(k + 1);
}

}  // namespace

extern "C" {

extern const unsigned char psp[256];  // the program segment prefix, at offset 0 (dos.ld)

char *dos_argv[1 + 64 + 1];  // the name, the words of 127 bytes, a null

// Called by the start with the data zeroed: fills dos_argv, returns argc.
int dos_start()
{
    env_segment = static_cast<unsigned short>(psp[0x2C] | psp[0x2D] << 8);
    unsigned short after = environment_end();
    Regs version{0x3000, 0, 0, 0, 0, 0};
    dos_call(version);
    // From DOS 3 on, a count (1) and the program's path follow the block.
    if ((version.ax & 0xFF) >= 3 && far_byte(env_segment, after) == 1) {
        after = static_cast<unsigned short>(after + 2);
        for (unsigned short k = 0; k + 1 < sizeof program_path; ++k)
            if ((program_path[k] = static_cast<char>(far_byte(env_segment, after + k))) == 0)
                break;
    }
    dos_argv[0] = program_path;
    // The tail's length, then the tail, ended by a CR that the length leaves out.
    unsigned length = psp[0x80] < sizeof tail ? psp[0x80] : sizeof tail - 1;
    memcpy(tail, psp + 0x81, length);
    tail[length] = '\0';
    int argc = split_words(tail, dos_argv, 1, sizeof dos_argv / sizeof dos_argv[0] - 1);
    dos_argv[argc] = nullptr;
    return argc;
}

// Read where the variable lies in the environment's segment, however large
// that is (COMMAND.COM's /E makes it up to 32 KiB). A value is cut at 255
// bytes: PATH's first entry, all the installer reads of it, is too long for
// its command at 238 already.
char *getenv(const char *name)
{
    static char value[256];
    return const_cast<char *>(env_find(far_byte, env_segment, name, value, sizeof value));
}
}
