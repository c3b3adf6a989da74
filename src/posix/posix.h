// What the POSIX terminal and copy share: the signals that end or stop the
// process, and the name of a half-written copy that one of them must remove.
#pragma once

#include <climits>
#include <csignal>

namespace platform {

// The new copy's name in the directory open as temp_dir while it has one (see
// copy_create), which is while temp_named is set: a signal that ends us
// removes it.
extern volatile std::sig_atomic_t temp_dir;
extern char temp_name[PATH_MAX];
extern volatile std::sig_atomic_t temp_named;

// Catches, once, what can end or stop us while the terminal is in key mode
// or a copy is half written, and SIGCONT, after which key mode is set again.
void catch_signals();

// Blocks what we catch, so that the terminal's mode and the flag that says it
// change together; returns the mask to put back. SIGTTOU stays open if
// `but_ttou`: changing the mode in the background must stop us, as it does
// any program, and its handler finds the flag already set.
sigset_t block_caught(bool but_ttou);

void unblock(const sigset_t &old);

}  // namespace platform
