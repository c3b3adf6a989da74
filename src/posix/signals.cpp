// The signals that end or stop the process on a POSIX system: caught, and
// blocked around what their handler looks at; the handler runs what each
// owner registered, then lets the signal do what it would have done.
#include "signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

using platform::SignalHooks;

// Those that stop the process; every other signal we catch ends it. We catch
// those that are at their default when the first key is awaited or the first
// copy begins.
constexpr int STOPPING[] = {SIGTSTP, SIGTTIN, SIGTTOU};
sigset_t caught;  // all we catch, SIGCONT too: blocked in each handler and around each change
sigset_t caught_but_ttou;  // the same but SIGTTOU (built, not taken out: one call fewer to link)

bool stops(int sig)
{
    for (int s : STOPPING)
        if (s == sig)
            return true;
    return false;
}

// The owners' hooks: the terminal's and the copy's. An entry is whole before
// `owners` counts it, so that a handler sees only whole ones.
SignalHooks hooks[2];
volatile std::sig_atomic_t owners;

// Calls `each` for every signal whose default is to end the process, with or
// without a core: the list that doc/console.md and the manual give.
template <typename Each> void for_each_ending(Each each)
{
    static const int fixed[] = {
        SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ,
        SIGVTALRM, SIGPROF, SIGABRT, SIGSYS,  SIGTRAP, SIGBUS,  SIGSEGV, SIGFPE,  SIGILL,
#ifdef SIGIO
        SIGIO,  // SIGPOLL, where both exist
#endif
#ifdef SIGPWR
        SIGPWR,
#endif
#ifdef SIGSTKFLT
        SIGSTKFLT,
#endif
#ifdef SIGEMT
        SIGEMT,
#endif
#ifdef SIGLOST
        SIGLOST,
#endif
    };
    for (int sig : fixed)
        each(sig);
#ifdef SIGRTMIN
    // The real-time signals, but for those the C library keeps for itself.
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        each(sig);
#endif
}

// Runs every owner's hook that `which` picks.
void run_hooks(void (*SignalHooks::*which)())
{
    int n = owners;
    std::atomic_signal_fence(std::memory_order_acquire);  // the entries counted are whole
    for (int k = 0; k < n; ++k)
        if (void (*hook)() = hooks[k].*which)
            hook();
}

// Lets the signal do what it would have done: end the process, once the
// owners have put right what they must, or stop it and, once continued, have
// them take back what they had.
void on_signal(int sig)
{
    int saved_errno = errno;
    run_hooks(&SignalHooks::leaving);
    struct sigaction ours {};
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigaction(sig, &dfl, &ours);
    sigset_t just_sig;
    sigemptyset(&just_sig);
    sigaddset(&just_sig, sig);
    if (!stops(sig)) {
        run_hooks(&SignalHooks::ending);
        // Dies of the signal as soon as the handler returns and unblocks it.
        raise(sig);
        return;
    }
    sigprocmask(SIG_UNBLOCK, &just_sig, nullptr);
    raise(sig);  // stops here until SIGCONT
    // cppcheck-suppress unreachableCode ; raise() returns, here once continued
    sigprocmask(SIG_BLOCK, &just_sig, nullptr);
    sigaction(sig, &ours, nullptr);
    run_hooks(&SignalHooks::back);
    errno = saved_errno;
}

// Continued after any stop (SIGSTOP too), the shell has put its own settings back.
void on_continue(int)
{
    int saved_errno = errno;
    run_hooks(&SignalHooks::back);
    errno = saved_errno;
}

// Catches `sig` with `handler` if it is at its default: one ignored (as under
// nohup) or already handled (a sanitizer's) is left as it is.
void catch_signal(int sig, void (*handler)(int))
{
    struct sigaction old {};
    // sigaction fails only for a signal that cannot be caught; these can.
    if (sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO)
        || old.sa_handler != SIG_DFL)
        return;
    struct sigaction act {};
    act.sa_handler = handler;
    act.sa_flags = SA_RESTART;
    act.sa_mask = caught;
    sigaction(sig, &act, nullptr);
}

void catch_all()
{
    sigemptyset(&caught);
    for_each_ending([](int sig) { sigaddset(&caught, sig); });
    for (int sig : STOPPING)
        if (sig != SIGTTOU)
            sigaddset(&caught, sig);
    sigaddset(&caught, SIGCONT);
    caught_but_ttou = caught;
    sigaddset(&caught, SIGTTOU);
    for_each_ending([](int sig) { catch_signal(sig, on_signal); });
    for (int sig : STOPPING)
        catch_signal(sig, on_signal);
    catch_signal(SIGCONT, on_continue);
}

}  // namespace

namespace platform {

void catch_signals(const SignalHooks &owner)
{
    int n = owners;
    for (int k = 0; k < n; ++k)
        if (hooks[k].leaving == owner.leaving && hooks[k].back == owner.back
            && hooks[k].ending == owner.ending)
            return;
    if (n == sizeof hooks / sizeof hooks[0])
        __builtin_trap();  // an owner more than the table holds: a fault of the build
    hooks[n] = owner;
    std::atomic_signal_fence(std::memory_order_release);  // whole before a handler counts it
    owners = n + 1;
    if (n == 0)
        catch_all();
}

sigset_t block_caught(bool but_ttou)
{
    sigset_t old;
    sigprocmask(SIG_BLOCK, but_ttou ? &caught_but_ttou : &caught, &old);
    return old;
}

void unblock(const sigset_t &old)
{
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace platform
