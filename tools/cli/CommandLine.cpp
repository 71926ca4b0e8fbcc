/*
 * Parses arguments left to right against an option table into positional arguments, option values
 * and flags, stopping at the first error. Long options are found by name and short ones by their
 * single character. Once an option is known, its arity decides whether it refuses an inline value,
 * records a flag, or takes its value from after "=" or from the next argument.
 */
#include "tools/cli/CommandLine.h"

#include <algorithm>

namespace cli {

namespace {

const Option* findLong(const std::vector<Option>& options, const std::string& name) {
    auto it = std::find_if(options.begin(), options.end(),
                           [&](const Option& o) { return o.name == name; });
    return it == options.end() ? nullptr : &*it;
}

const Option* findShort(const std::vector<Option>& options, char name) {
    auto it = std::find_if(options.begin(), options.end(), [&](const Option& o) {
        return o.shortName != 0 && o.shortName == name;
    });
    return it == options.end() ? nullptr : &*it;
}

// "-" is standard input and "-3" a number; neither is an option.
bool isPositional(const std::string& arg) {
    // A size under 2 covers the empty string and "-"; "-.5" also counts as positional.
    return arg.size() < 2 || arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.';
}

} // namespace

std::optional<std::string> CommandLine::value(const std::string& name) const {
    auto it = values.find(name);
    if (it == values.end()) {
        return std::nullopt;
    }
    return it->second;
}

CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::vector<Option>& options) {
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // This check comes before isPositional, so "--" ends the options and is not treated as a
        // long option with an empty name.
        if (arg == "--") {
            line.positional.insert(line.positional.end(), args.begin() + i + 1, args.end());
            break;
        }
        if (isPositional(arg)) {
            line.positional.push_back(arg);
            continue;
        }

        const Option* option = nullptr;
        std::optional<std::string> inlineValue;
        if (arg[1] == '-') {
            const size_t eq = arg.find('=');
            // For "--port=8642", eq is 6, so the name is substr(2, 4) = "port". Without "=", npos
            // takes the rest of the argument.
            option = findLong(options, arg.substr(2, eq == std::string::npos ? eq : eq - 2));
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
            }
        } else if (arg.size() == 2) {
            option = findShort(options, arg[1]);
        }
        if (option == nullptr) {
            line.error = "unknown option: " + arg;
            return line;
        }

        // Errors use the long name even when the option was given as "-h".
        const std::string shown = "--" + option->name;
        if (option->arity == Arity::Flag) {
            if (inlineValue) {
                line.error = shown + " takes no value";
                return line;
            }
            line.flags.insert(option->name);
            continue;
        }
        if (inlineValue) {
            // Assigning into the map replaces any earlier value, so the last one given wins.
            line.values[option->name] = *inlineValue;
        } else if (i + 1 < args.size()) {
            // ++i consumes the value, so the loop does not read it again as an option or a
            // positional argument.
            line.values[option->name] = args[++i];
        } else {
            line.error = shown + " needs a value";
            return line;
        }
    }
    return line;
}

std::string versionLine(const std::string& program) {
    return program + " " + CHIMORA_VERSION + "\n";
}

} // namespace cli
