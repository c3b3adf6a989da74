// install: copies the calculator from the current directory into the first
// directory that PATH names, after asking. Exit status: 0 after the copy,
// 255 (-1) when the user declines or the copy fails.
#include "console.h"
#include "paths.h"  // the platform's: KALVONT_FILE, PATH_SEPARATOR and PATH_QUOTES

const char program_name[] = "install";

// The decline report: prints it, waits for a key, ends with status -1.
[[noreturn]] static void Reset()
{
    console_print("\n\n\nSorry, couldn't install properly.");
    console_print("\nThe EXECUTABLE file is called \"Kalvont.EXE\"");
    console_print("\nYou can run it from this directory or move it where you like.\n\n\n");
    console_print("Press any key to abort.\n\n\n");
    console_key();
    console_exit(-1);
}

int main()
{
    // The copy command; the first PATH entry goes straight after its two
    // blanks, and the zeros behind it end the command. An entry that leaves
    // no zero in it is too long, and the interpreter says so.
    char Command[256] = "COPY " KALVONT_FILE "  ";
    short n = sizeof "COPY " KALVONT_FILE "  " - 1;
    signed char ch;
    const char *Path = console_env("PATH");
    if (!Path)
        Path = "";  // as if PATH began with its separator: the current directory

    console_run("cls");
    console_print("\n\n\nHello, welcome to the Kalvont Installation program.\n");
    console_print("\n(I knew you would be impressed.)");
    console_print(
        "\n\nI'm installing just one, small file (about 26Kb) to the first place your PATH\n"
        "indicates.\n\n");
    console_print("Is that OK?   (Y/N)\n\n");

    ch = static_cast<signed char>(console_key());
    if (ch == 0)
        console_key();  // the second code of a cursor or function key
    if (ch != 'y' && ch != 'Y')
        Reset();

    // The first PATH entry, up to its separator or the end; `ch` still holds
    // the answer, so the loop runs at least once. Where quotes group, a
    // separator between them does not end the entry; they go into the command
    // with it, as a quoted name goes to the command interpreter.
    bool quoted = false;
    auto ends = [&ch, &quoted] { return (ch == PATH_SEPARATOR && !quoted) || ch == 0; };
    while (!ends()) {
        ch = *Path++;
        if (PATH_QUOTES && ch == '"')
            quoted = !quoted;
        if (!ends()) {
            if (n == sizeof Command)
                break;  // full to its last byte: the rest would not fit either
            Command[n] = ch;
        }
        ++n;
    }
    if (!console_run(Command, sizeof Command))
        Reset();

    console_print("\n\n\n:) :) :) :) :) :) :) :) :) :) :) :) :) :) :) :) :) :) :) :)\n\n\n");
    console_print(
        "You should now be able to type \n           \"Kalvont\"\nat the command prompt to "
        "run the program.");
    console_print("\n\nIf you are running Windows, you can create an icon for it and it should run "
                  "\nfine.\n\n");
    console_print("Read documentation for more information.\n\n\n");
    console_print("Hope you enjoy!  Press any key to exit.\n\n");
    console_key();
    console_exit(0);
}
