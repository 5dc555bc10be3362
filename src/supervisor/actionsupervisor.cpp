// The supervisor of one action run:
//
//   actionsupervisor KEEP PROGRAM [ARGUMENT...]
//
// The application starts it as the leader of a process group of its own; it runs PROGRAM with its
// arguments in that group and sees that nothing the program started outlives the run:
//
// - It is the child subreaper of everything below it, so a process that leaves the group (a
//   daemon's setsid) still comes back to it once its parent has gone.
// - When the program ends, what it left running is asked to end (SIGTERM) and killed (SIGKILL)
//   after a short grace; then the supervisor ends as the program did: the same exit status, or
//   the same signal.
// - When the supervisor is asked to end (SIGTERM, SIGINT, SIGHUP), or its parent dies (the
//   application, even a killed one: its parent-death signal), it does the same for everything,
//   the program too.
//
// Of each of the program's two streams it hands on at most KEEP bytes, cut at a character's edge
// and followed by "…" when there was more; the rest is read and dropped, so a program that prints
// without end costs the application no memory.
//
// Plain POSIX (and Linux's prctl and /proc), no Qt: it starts fast and holds almost nothing.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {
// How long what is left gets to end after SIGTERM before it is killed.
constexpr long kGraceMsecs = 1000;
// How often the supervisor looks again for what is left while it ends it.
constexpr int kSweepMsecs = 20;

int signalPipe[2] = {-1, -1};

void onSignal(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

long nowMsecs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

void setDefault(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// Signals every other process of the run that still runs: the members of its group and the
// supervisor's own children (the program, and whatever came back to it); returns how many there
// were. Signal 0 only counts them.
int signalTheRest(pid_t group, int signal) {
    const pid_t self = ::getpid();
    int found = 0;
#ifdef __linux__
    DIR* proc = ::opendir("/proc");
    if (!proc) {
        ::kill(-group, signal);
        return 1;
    }
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char stat[512];
        const ssize_t size = ::read(fd, stat, sizeof stat - 1);
        ::close(fd);
        if (size <= 0)
            continue;
        stat[size] = '\0';
        // "PID (NAME) STATE PPID PGRP ...": the name may hold anything, so read from its end.
        const char* afterName = std::strrchr(stat, ')');
        char state = 0;
        long parent = 0;
        long processGroup = 0;
        if (!afterName || std::sscanf(afterName + 1, " %c %ld %ld", &state, &parent, &processGroup) != 3)
            continue;
        if (state == 'Z' || state == 'X')
            continue;
        if (parent != self && processGroup != group)
            continue;
        ::kill(pid_t(pid), signal);
        ++found;
    }
    ::closedir(proc);
#else
    if (::kill(-group, signal) == 0)
        ++found;
#endif
    return found;
}

// The length of the UTF-8 sequence a byte begins (1 for anything that begins none).
size_t sequenceLength(unsigned char byte) {
    if ((byte & 0xE0) == 0xC0)
        return 2;
    if ((byte & 0xF0) == 0xE0)
        return 3;
    if ((byte & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// One of the program's streams, handed on up to the kept size.
struct Stream {
    int from = -1;
    int to = -1;
    size_t kept = 0;
    bool cut = false;
    // The start of a character whose last bytes have not come yet: handed on with them, so that
    // a cut never falls inside it, whatever pieces the stream comes in.
    std::string pending;

    void handOn(const char* piece, size_t pieceSize, size_t keep) {
        if (cut)
            return;
        pending.append(piece, pieceSize);
        const char* data = pending.data();
        size_t size = pending.size();
        // Where the last character begins; held back while it is incomplete.
        size_t last = size;
        while (last > 0 && size - last < 4 && (static_cast<unsigned char>(data[last - 1]) & 0xC0) == 0x80)
            --last;
        size_t complete = size;
        if (last > 0 && last - 1 + sequenceLength(static_cast<unsigned char>(data[last - 1])) > size)
            complete = last - 1;
        size_t take = complete;
        if (kept + complete > keep) {
            take = keep - kept;
            // Never inside a character: back to the start of the one the cut falls in.
            while (take > 0 && (static_cast<unsigned char>(data[take]) & 0xC0) == 0x80)
                --take;
            cut = true;
        }
        writeAll(data, take);
        kept += take;
        if (cut) {
            writeAll("\xE2\x80\xA6", 3);
            pending.clear();
            return;
        }
        pending.erase(0, complete);
    }
    // At the end of the stream: what was held back, as it is.
    void flush() {
        if (!cut && !pending.empty())
            writeAll(pending.data(), pending.size());
        pending.clear();
    }
    void writeAll(const char* data, size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(to, data, size);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return; // nobody reads any more: the rest is dropped
            }
            data += written;
            size -= size_t(written);
        }
    }
    // False at the end of the stream.
    bool read(size_t keep) {
        char buffer[65536];
        const ssize_t size = ::read(from, buffer, sizeof buffer);
        if (size < 0 && (errno == EINTR || errno == EAGAIN))
            return true;
        if (size <= 0) {
            flush();
            ::close(from);
            from = -1;
            return false;
        }
        handOn(buffer, size_t(size), keep);
        return true;
    }
};

[[noreturn]] void endAs(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The same death as the program's, without a core file of the supervisor's own.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        setDefault(signal);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::kill(::getpid(), signal);
        ::_exit(128 + signal);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}
} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: actionsupervisor KEEP PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const unsigned long long keepValue = std::strtoull(argv[1], &end, 10);
    if (*end != '\0' || keepValue == 0) {
        std::fputs("actionsupervisor: KEEP must be a number of bytes\n", stderr);
        return 2;
    }
    const size_t keep = size_t(keepValue);

#ifdef __linux__
    // The application's death reaches the supervisor as a request to end, which it can act on.
    // Until now its parent-death signal was SIGKILL, so there is no moment without one.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
    const pid_t group = ::getpgrp();

    int output[2];
    int error[2];
    if (::pipe(signalPipe) != 0 || ::pipe(output) != 0 || ::pipe(error) != 0) {
        std::perror("actionsupervisor: pipe");
        return 127;
    }
    for (const int fd : {signalPipe[0], signalPipe[1], output[0], error[0]})
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP})
        setHandler(signal, onSignal);
    // Nobody reading its output any more must not end the supervisor before it has ended the rest.
    setHandler(SIGPIPE, SIG_IGN);

    const pid_t program = ::fork();
    if (program < 0) {
        std::perror("actionsupervisor: fork");
        return 127;
    }
    if (program == 0) {
        for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGPIPE})
            setDefault(signal);
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(error[1], STDERR_FILENO);
        ::close(output[1]);
        ::close(error[1]);
        ::execv(argv[2], argv + 2);
        std::fprintf(stderr, "actionsupervisor: %s: %s\n", argv[2], std::strerror(errno));
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(error[1]);

    Stream streams[2];
    streams[0].from = output[0];
    streams[0].to = STDOUT_FILENO;
    streams[1].from = error[0];
    streams[1].to = STDERR_FILENO;

    int programStatus = 0;
    bool programEnded = false;
    bool ending = false;
    bool killed = false;
    long deadline = 0;
    long lastSweep = 0;
    const auto beginEnding = [&] {
        if (ending)
            return;
        ending = true;
        deadline = nowMsecs() + kGraceMsecs;
        signalTheRest(group, SIGTERM);
    };
    for (;;) {
        if (programEnded)
            beginEnding();
        // Looking through /proc costs more than reading a stream: once per sweep at most.
        if (ending && nowMsecs() - lastSweep >= kSweepMsecs) {
            lastSweep = nowMsecs();
            if (!killed && nowMsecs() >= deadline)
                killed = true;
            // After the grace everything still there is killed, also what came back since.
            const int left = signalTheRest(group, killed ? SIGKILL : 0);
            if (left == 0 && programEnded &&
                ((streams[0].from < 0 && streams[1].from < 0) || nowMsecs() >= deadline + kGraceMsecs))
                endAs(programStatus);
        }

        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {signalPipe[0], POLLIN, 0};
        for (const Stream& stream : streams)
            if (stream.from >= 0)
                fds[count++] = {stream.from, POLLIN, 0};
        const int ready = ::poll(fds, count, ending ? kSweepMsecs : -1);
        if (ready < 0 && errno != EINTR)
            return 127;
        if (ready <= 0)
            continue;

        if (fds[0].revents & POLLIN) {
            unsigned char signals[64];
            const ssize_t size = ::read(signalPipe[0], signals, sizeof signals);
            for (ssize_t i = 0; i < size; ++i)
                if (signals[i] != SIGCHLD)
                    beginEnding();
            // Everything that ended so far, the program and what came back to the supervisor.
            int status = 0;
            pid_t done = 0;
            while ((done = ::waitpid(-1, &status, WNOHANG)) > 0)
                if (done == program) {
                    programStatus = status;
                    programEnded = true;
                }
        }
        for (nfds_t i = 1; i < count; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            for (Stream& stream : streams)
                if (stream.from == fds[i].fd) {
                    stream.read(keep);
                    break;
                }
        }
    }
}
