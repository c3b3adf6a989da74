// The signals that end or stop the process, caught so that neither the
// terminal in key mode nor a half-written copy is left behind. What each
// owner must then do (terminal.cpp, copy.cpp) it registers here.
#pragma once

#include <csignal>

namespace platform {

// What a caught signal does for one owner, async-signal-safe, each null for
// nothing: `leaving` before the process stops or ends, `back` once it has
// been continued (after any stop, SIGSTOP too), `ending` before it ends.
struct SignalHooks {
    void (*leaving)();
    void (*back)();
    void (*ending)();
};

// Registers an owner's hooks, once each (a second call with the same hooks
// does nothing), and catches, once, what can end or stop us and SIGCONT: the
// signals at their default by then. Called before the owner first changes
// what its hooks put right, with the signals not blocked.
void catch_signals(const SignalHooks &owner);

// Blocks what we catch, so that what a hook looks at and the flag that says
// it is there change together; returns the mask to put back. SIGTTOU stays
// open if `but_ttou`: changing the terminal's mode in the background must
// stop us, as it does any program, and its handler finds the flag already set.
sigset_t block_caught(bool but_ttou);

void unblock(const sigset_t &old);

}  // namespace platform
