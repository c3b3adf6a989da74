// The key prompt at the keyboard (a terminal, or a console window): one key,
// without echo and without Enter, read in key mode from the prompt's showing
// to its key.
#pragma once

// One key. A key with two codes (a cursor or function key, Alt and a key,
// Control-Space) gives 0 and then, at the next call, its second code (the
// PC's). What input already holds comes first, as a pipe gives it: the rest
// of the answer's line dropped, line ends skipped, the next byte the key.
// Then, in key mode, the rest of the answer's line still coming is dropped
// unseen, up to its end, and the key is the next one pressed; a LF is a line
// end skipped there too (a paste's CR LF split across two reads, or
// Control-J), and an Enter pressed (CR) is a key. KEY_END once the keyboard
// has gone.
int key_prompt();
