#pragma once
// Our programs' options, read alike: "--name value" and "--name=value" give a value, a flag
// stands alone. Each program names the options that take a value and the flags; anything
// else beginning with "--" is refused. The other arguments are operands, kept in place.
#include <optional>
#include <string>
#include <vector>

class CommandLineOptions {
public:
    struct Argument {
        std::string name;                 // "--port"; empty for an operand
        std::optional<std::string> value; // the option's value, or the operand; none for a flag
    };

    struct Result {
        std::vector<Argument> arguments; // in the order given
        std::string error;               // empty when every argument was understood

        bool ok() const { return error.empty(); }
        bool has(const std::string& name) const;
        // The value given last, as the last of repeated options wins.
        std::optional<std::string> value(const std::string& name) const;
        std::vector<std::string> operands() const;
    };

    CommandLineOptions(std::vector<std::string> valued, std::vector<std::string> flags);

    // Stops at the first argument it cannot read: "unknown option: --x", "--x needs a value",
    // "--x takes no value".
    Result parse(const std::vector<std::string>& args) const;

private:
    bool isValued(const std::string& name) const;
    bool isFlag(const std::string& name) const;

    std::vector<std::string> valued_;
    std::vector<std::string> flags_;
};
