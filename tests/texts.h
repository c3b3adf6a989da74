// The programs' texts, byte for byte as they print them, for every suite
// that compares them (line ends LF; crlf() gives the terminal's, Windows' and DOS').
#pragma once

#include <string>

// kalvont's
inline const std::string PROMPTS =
    "\n\n\nPlease enter month: \n\nPlease enter day: \n\nPlease enter year: ";
inline const std::string IMPROPER =
    "\n\n\nImproper Date.\n\nSyntax should be as follows:\nMM DD YYYY\n\nPress a key to abort.\n\n";
inline const std::string CREDIT =
    "Program by the Kalvont maintainers\nmaintainers@kalvont.example\n\n";

// The names in the answer, January and Monday first, spelled as printed.
inline const char *const MONTH_NAMES[12] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
inline const char *const WEEKDAY_NAMES[7] = {"Monday", "Tuesday",  "Wednessday", "Thursday",
                                             "Friday", "Saturday", "Sunday"};

// The answer for a date, up to and including the continue prompt.
inline std::string answer(const std::string &date_line)
{
    return "\n\n\n" + date_line + "\n\n\nPress Any Key To Exit Or \"N\" To Input A New Date.\n\n\n";
}

// The installer's
inline const std::string WELCOME =
    "\n\n\nHello, welcome to the Kalvont Installation program.\n"
    "\n(I knew you would be impressed.)"
    "\n\nI'm installing just one, small file (about 26Kb) to the first place your PATH\n"
    "indicates.\n\n"
    "Is that OK?   (Y/N)\n\n";
inline const std::string DECLINE =
    "\n\n\nSorry, couldn't install properly."
    "\nThe EXECUTABLE file is called \"Kalvont.EXE\""
    "\nYou can run it from this directory or move it where you like.\n\n\n"
    "Press any key to abort.\n\n\n";
inline const std::string CLOSING =
    "\n\n\n:) :) :) :) :) :) :) :) :) :) :) :) :) :) :) :) :) :) :) :)\n\n\n"
    "You should now be able to type \n           \"Kalvont\"\nat the command prompt to run the "
    "program."
    "\n\nIf you are running Windows, you can create an icon for it and it should run \nfine.\n\n"
    "Read documentation for more information.\n\n\n"
    "Hope you enjoy!  Press any key to exit.\n\n";
