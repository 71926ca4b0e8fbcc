#pragma once
// The chimora program run headless with its automation script fed line by line through a
// pipe, so a benchmark can act, wait for the app to settle and look at the process between
// steps (its memory, say) before deciding the next step.
#include <string>
#include <sys/types.h>
#include <vector>

class ScriptedChimora {
public:
    // `arguments` follow the program's name; "--script -" is added.
    ScriptedChimora(const std::string& program, std::vector<std::string> arguments);
    ~ScriptedChimora();
    ScriptedChimora(const ScriptedChimora&) = delete;
    ScriptedChimora& operator=(const ScriptedChimora&) = delete;

    bool running() const { return pid_ > 0; }
    // Sends the lines, then waits until the program has run them all; false when it ended.
    bool run(const std::string& lines);
    // The peak resident memory so far (VmHWM), in kilobytes; 0 when unknown.
    long peakResidentKB() const;
    // Sends "quit" and waits for the program; its exit status.
    int finish();

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    unsigned serial_ = 0;
    std::string pending_;
};
