/*
 * Runs a program as a child with "--script -" appended, feeding it script lines on stdin and
 * reading its stdout, both through pipes. run sends lines followed by an echo of a numbered marker
 * and reads until that marker returns, so each call waits until the child has handled its lines;
 * output before the marker is dropped. finish sends quit, closes the input and reaps the child,
 * and the destructor does the same if finish was not called. peakResidentKB reads the child's peak
 * resident size from /proc and gives 0 once finish has run.
 */
#include "bench/ScriptedChimora.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ScriptedChimora::ScriptedChimora(const std::string& program, std::vector<std::string> arguments) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) {
        std::perror("pipe");
        return;
    }
    // Ignored so that writing to a child that has exited returns an error instead of killing the
    // benchmark.
    std::signal(SIGPIPE, SIG_IGN);
    arguments.insert(arguments.begin(), program);
    arguments.push_back("--script");
    arguments.push_back("-");
    std::vector<char*> argv;
    for (auto& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the read end as stdin and the write end as stdout. Its copies of the parent's
    // ends are closed, so closing toChild_ in the parent gives the child end of input.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
}

ScriptedChimora::~ScriptedChimora() {
    if (pid_ > 0) {
        finish();
    }
    if (toChild_ >= 0) {
        ::close(toChild_);
    }
    if (fromChild_ >= 0) {
        ::close(fromChild_);
    }
}

bool ScriptedChimora::run(const std::string& lines) {
    if (pid_ <= 0) {
        return false;
    }
    // A fresh number for each call stops a marker from an earlier step from matching; the third
    // call waits for "step-done-3".
    const std::string marker = "step-done-" + std::to_string(++serial_);
    const std::string text = lines + "echo " + marker + "\n";
    if (::write(toChild_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        return false;
    }
    for (;;) {
        const size_t at = pending_.find(marker + "\n");
        if (at != std::string::npos) {
            // Drops everything up to and including the marker line; output after it stays for the
            // next call.
            pending_.erase(0, at + marker.size() + 1);
            return true;
        }
        char buffer[4096];
        const ssize_t n = ::read(fromChild_, buffer, sizeof buffer);
        // End of file or a read error means the child stopped before echoing the marker.
        if (n <= 0) {
            return false;
        }
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

long ScriptedChimora::peakResidentKB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // VmHWM is the peak resident set size in kB. atol skips the spaces after the colon and
        // stops at " kB".
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    // 0 when the file or line is missing, as after finish set pid_ to -1.
    return 0;
}

int ScriptedChimora::finish() {
    if (pid_ <= 0) {
        return -1;
    }
    const std::string quit = "quit\n";
    (void)!::write(toChild_, quit.data(), quit.size());
    ::close(toChild_);
    toChild_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // -1 when the child ended without exiting normally, for example by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
