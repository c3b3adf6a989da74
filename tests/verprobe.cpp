// Prints what Windows reads of a program's version resource, one NAME=VALUE
// a line in UTF-8: the fixed file and product versions, then each string of
// its first translation. The Windows suite's window on the resource.
#include <cstdio>
#include <cwchar>
#include <vector>

#include <windows.h>

namespace {

// The length -1 has the terminating null converted too, so fputs can take the buffer as it is.
// Text that needs more than 1024 bytes in UTF-8, the null included, fails to convert, and the
// error number is printed in its place.
void print_utf8(const wchar_t *text)
{
    char out[1024];
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, nullptr, nullptr) == 0)
        std::snprintf(out, sizeof out, "(error %lu)", GetLastError());
    std::fputs(out, stdout);
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fputs("usage: verprobe PROGRAM\n", stderr);
        return 2;
    }
    DWORD size = GetFileVersionInfoSizeW(argv[1], nullptr);
    std::vector<char> info(size);
    if (size == 0 || !GetFileVersionInfoW(argv[1], 0, size, info.data())) {
        std::fprintf(stderr, "no version resource: error %lu\n", GetLastError());
        return 1;
    }
    // VerQueryValueW sets this, and the pointers below, to places inside `info`, which must stay
    // alive and unresized while they are used.
    VS_FIXEDFILEINFO *fixed;
    UINT length;
    if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length)) {
        std::fputs("no fixed file information\n", stderr);
        return 1;
    }
    // Each DWORD packs two 16-bit parts, the high one first: 0x00010002 in the MS half prints as
    // 1.2.
    std::printf("file=%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
                LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                LOWORD(fixed->dwFileVersionLS));
    std::printf("product=%u.%u.%u.%u\n", HIWORD(fixed->dwProductVersionMS),
                LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                LOWORD(fixed->dwProductVersionLS));
    WORD *translation;
    // The length is in bytes: 4 is one pair of WORDs, language then code page. Further pairs are
    // not looked at.
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translation), &length)
        || length < 4) {
        std::fputs("no translation\n", stderr);
        return 1;
    }
    std::printf("translation=%04x %u\n", translation[0], translation[1]);
    for (const wchar_t *name :
         {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
          L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        wchar_t query[128];
        // The strings' table is named by the pair in hexadecimal, though the code page is printed
        // above in decimal: 0x0409 and 1200 give 040904b0.
        std::swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0],
                      translation[1], name);
        wchar_t *value;
        print_utf8(name);
        // A string the table lacks leaves its name alone on the line, with no "=", and does not
        // change the exit status.
        if (VerQueryValueW(info.data(), query, reinterpret_cast<void **>(&value), &length)) {
            std::fputs("=", stdout);
            print_utf8(value);
        }
        std::fputs("\n", stdout);
    }
    return 0;
}
