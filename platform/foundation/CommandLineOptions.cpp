/*
 * Splits a program's argument list into options and operands against two lists of names given at
 * construction: the options that take a value and the flags. parse reads the arguments once, in
 * order, and appends each one to a Result as an Argument. It stops with an error text at the first
 * argument it cannot read. The Result's lookups then search that list, which keeps every repeated
 * option.
 */
#include "platform/foundation/CommandLineOptions.h"

#include <algorithm>
#include <utility>

bool CommandLineOptions::Result::has(const std::string& name) const {
    return std::any_of(arguments.begin(), arguments.end(),
                       [&](const Argument& a) { return a.name == name; });
}

// Searches from the end, so "--port 1 --port 2" answers "2". A flag is stored with no value, so
// this answers nothing even when the flag was given; has() tells the two cases apart.
std::optional<std::string> CommandLineOptions::Result::value(const std::string& name) const {
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
        if (it->name == name) {
            return it->value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> CommandLineOptions::Result::operands() const {
    std::vector<std::string> out;
    for (const Argument& a : arguments) {
        if (a.name.empty()) {
            // parse stores every operand with its text as the value, so this dereference holds for
            // its results.
            out.push_back(*a.value);
        }
    }
    return out;
}

CommandLineOptions::CommandLineOptions(std::vector<std::string> valued,
                                       std::vector<std::string> flags)
    : valued_(std::move(valued)), flags_(std::move(flags)) {}

bool CommandLineOptions::isValued(const std::string& name) const {
    return std::find(valued_.begin(), valued_.end(), name) != valued_.end();
}

bool CommandLineOptions::isFlag(const std::string& name) const {
    return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

CommandLineOptions::Result CommandLineOptions::parse(const std::vector<std::string>& args) const {
    Result result;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only arguments longer than "--" count as long options. A bare "--", or "-v" that is not
        // declared, falls through to become an operand.
        const bool longOption = name.size() > 2 && name.compare(0, 2, "--") == 0;
        if (longOption) {
            // "--port=80" splits into "--port" and "80"; "--port=" gives a present but empty
            // value.
            if (const size_t eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
            }
        }
        if (isFlag(name)) {
            if (value) {
                result.error = name + " takes no value";
                return result;
            }
        } else if (isValued(name)) {
            if (!value) {
                if (i + 1 >= args.size()) {
                    result.error = name + " needs a value";
                    return result;
                }
                // Takes the next argument whatever it looks like, even "--other".
                value = args[++i];
            }
        } else if (longOption) {
            // Reports the argument as typed: "--x=1" gives "unknown option: --x=1".
            result.error = "unknown option: " + args[i];
            return result;
        } else {
            result.arguments.push_back({"", args[i]});
            continue;
        }
        result.arguments.push_back({std::move(name), std::move(value)});
    }
    return result;
}
