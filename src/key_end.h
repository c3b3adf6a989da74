// No key: standard input has ended or failed, or the keyboard has gone. It is
// none of the keys that answer a question ('N', 'n', 'y', 'Y'). The programs,
// the console and the platform give it alike.
#pragma once

constexpr int KEY_END = -1;
