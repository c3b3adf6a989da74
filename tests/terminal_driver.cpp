// A program at a pseudo-terminal, driven line by line from standard input,
// for the web page's suite (tests/web/), which types the same at the page
// and compares the two. The terminal is in a UTF-8 locale's settings (IUTF8
// beside `stty sane`'s), as the page's is.
//   terminal_driver PROGRAM [ARGUMENT...]
// Each line asks one thing, its bytes in hexadecimal; each gets one line back:
//   type HEX   the bytes typed, at once            -> ok
//   shows HEX  the output so far holds them, within 5 s  -> yes | no
//   screen     its output so far                   -> HEX
//   finish     the program's end, within 5 s       -> STATUS HEX (all its output)
#include <iostream>
#include <string>

#include <termios.h>

#include "process.h"

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: terminal_driver PROGRAM [ARGUMENT...]\n";
        return 2;
    }
    TerminalStart start;
    start.settings = [](termios &t) { t.c_iflag |= IUTF8; };
    Terminal t(Strings(argv + 1, argv + argc), {"TERM=xterm"}, "", start);
    std::string command, hex;
    while (std::cin >> command) {
        if (command == "type" && std::cin >> hex) {
            t.type(from_hex(hex));
            std::cout << "ok" << std::endl;
        } else if (command == "shows" && std::cin >> hex) {
            std::cout << (t.shows(from_hex(hex)) ? "yes" : "no") << std::endl;
        } else if (command == "screen") {
            std::cout << to_hex(t.screen) << std::endl;
        } else if (command == "finish") {
            const int status = t.finish();
            std::cout << status << " " << to_hex(t.screen) << std::endl;
            return 0;
        } else {
            std::cerr << "terminal_driver: not understood: " << command << "\n";
            return 2;
        }
    }
    return 0;
}
