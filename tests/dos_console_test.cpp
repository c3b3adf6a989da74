// The DOS console's file errors as the installer words them, its copy.cpp
// built for the host over a DOS that refuses every call: the texts that DOS's
// code alone would get wrong.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "file_error.h"
#include "libc/dos.h"
#include "platform.h"

// The DOS the copy calls: none of it is reached by the texts.
bool dos_call(Regs &r)
{
    r.ax = 1;  // invalid function
    return true;
}
unsigned short device_info(unsigned short)
{
    return 0;
}
unsigned short dos_write(unsigned short, const char *, __SIZE_TYPE__)
{
    return 1;
}
namespace {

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
