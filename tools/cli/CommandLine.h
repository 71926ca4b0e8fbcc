#pragma once
// Reads the command lines of the programs around the app (`chimora`, `chimora-catalogue`):
// `--name value` and `--name=value` alike, flags that take no value, `--` ending the
// options, and errors that name the option at fault. What a value means is the program's
// business; this only says which option got which value.
//
//   auto line = cli::parseCommandLine(args, {{"port", cli::Arity::Value},
//                                            {"log", cli::Arity::Flag},
//                                            {"help", cli::Arity::Flag, 'h'}});
//   if (!line.ok()) { std::cerr << line.error; ... }
//   if (auto port = line.value("port")) { ... }
//
// The device's own code never sees this: it is not a facility of the phone.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cli {

enum class Arity { Flag, Value };

struct Option {
    std::string name; // without the leading "--"
    Arity arity = Arity::Flag;
    char shortName = 0; // `-h` for 'h'; 0 for none
};

struct CommandLine {
    // Arguments that are not options, in order. A lone "-" (standard input), a negative
    // number and everything after "--" are positional.
    std::vector<std::string> positional;
    // By option name without "--"; the last one given wins.
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    // Empty when the line was read; else why not, naming the option ("unknown option: --x",
    // "--port needs a value", "--log takes no value").
    std::string error;

    bool ok() const { return error.empty(); }
    bool has(const std::string& flag) const { return flags.count(flag) > 0; }
    std::optional<std::string> value(const std::string& name) const;
};

// Reads `args` (the arguments after the program and any sub-command name). Stops at the
// first error. A value option takes the next argument whatever it looks like, so that
// `--script -` and `--log "--verbose notes"` read as given.
CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::vector<Option>& options);

// "NAME VERSION\n": the project's version, the same for every program of the build.
std::string versionLine(const std::string& program);

} // namespace cli
