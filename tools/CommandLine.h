#pragma once
// The command-line conventions of the project's programs (the app, the content
// tool, the metadata writer), over CLI11: every option is described; --help
// prints the usage to stdout and ends with 0; an unknown, missing or bad
// argument prints the error and the usage (of the subcommand it concerns) to
// stderr and ends with 2.
#include <cstdio>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace CommandLine {

inline constexpr int kBadArguments = 2;

// Parses argv with `cli`. No value: the program goes on with what `cli` filled;
// otherwise the status to end with, its text already printed.
inline std::optional<int> Parse(CLI::App& cli, int argc, char** argv) {
    try {
        cli.parse(argc, argv);
        return std::nullopt;
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s: %s\n%s", cli.get_name().c_str(), e.what(), cli.help().c_str());
        return kBadArguments;
    }
}

}  // namespace CommandLine
