// The installer's texts, byte for byte as it prints them, for every suite
// that compares them (line ends LF; crlf() gives the terminal's and Windows').
#pragma once

#include <string>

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
