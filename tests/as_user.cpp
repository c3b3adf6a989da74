// Runs a program as an ordinary user would: started as root, it becomes the
// user nobody first; started as anyone else, it runs the program as it is.
// Ends with 125 when root's rights cannot be dropped (as in a user namespace
// that maps no such user), 127 when the program cannot be started.
#include <cstdio>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs("usage: as_user PROGRAM [ARGUMENT...]\n", stderr);
        return 127;
    }
    if (geteuid() == 0) {
        // cppcheck-suppress getpwnamCalled ; one thread, one call
        const passwd *nobody = getpwnam("nobody");
        if (!nobody) {
            std::fputs("as_user: no user nobody\n", stderr);
            return 125;
        }
        if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0
            || setuid(nobody->pw_uid) != 0) {
            std::perror("as_user: cannot become nobody");
            return 125;
        }
    }
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
