// The command interpreter: exactly the two command lines the installer gives.
// No shell is involved, so nothing in a PATH entry can run as a command.
#include <cstring>

#include "console.h"
#include "platform.h"

bool split_copy(const char *command, char *file, std::size_t size, const char **dir)
{
    static const char copy[] = "COPY ";
    if (std::strncmp(command, copy, sizeof copy - 1) != 0)
        return false;
    const char *name = command + sizeof copy - 1;
    const char *blank = std::strchr(name, ' ');
    if (!blank || blank == name || blank[1] != ' ')
        return false;
    std::size_t length = static_cast<std::size_t>(blank - name);
    if (length >= size)
        return false;
    std::memcpy(file, name, length);
    file[length] = '\0';
    *dir = blank + 2;
    return true;
}

bool console_run(const char *command)
{
    char file[256];
    const char *dir;
    bool ok;
    if (std::strcmp(command, "cls") == 0) {
        clear_screen();
        ok = true;
    } else if (split_copy(command, file, sizeof file, &dir)) {
        ok = copy_into(file, dir);
    } else {
        console_printf("Bad command: %s\n", command);
        ok = false;
    }
    console_flush();
    return ok;
}
