// tallyvane-cli as a separate process, the way scripts and bots run it:
// where its standard output goes, and whether an answer arrives before the
// next request is sent.
#include "cli/commandoptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

enum class Stdout { DevFull, Closed, BrokenPipe };

struct Finished {
    int status;
    std::string err;
};

std::string ReadAll(int descriptor) {
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(descriptor, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)) {
        text.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    }
    return text;
}

[[noreturn]] void Exec(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = TALLYVANE_CLI;
    argv.push_back(program.data());
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

int WaitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the program with the given stdin text and its stdout sent where
// asked, SIGPIPE ignored as a script's shell may have it unless told.
Finished RunWithStdout(const std::vector<std::string>& arguments, Stdout where,
                       const std::string& input, decltype(SIG_DFL) sigpipe = SIG_IGN) {
    int errPipe[2], inPipe[2], outPipe[2];
    EXPECT_EQ(pipe(errPipe), 0);
    EXPECT_EQ(pipe(inPipe), 0);
    EXPECT_EQ(pipe(outPipe), 0);
    // The reading end of a broken pipe is closed before the program writes.
    close(outPipe[0]);
    // The input waits in the pipe before the program starts: one that never
    // reads it may be gone before a later write, which would then fail.
    EXPECT_EQ(write(inPipe[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(inPipe[1]);
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGPIPE, sigpipe);
        dup2(inPipe[0], STDIN_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        if (where == Stdout::DevFull) {
            const int full = open("/dev/full", O_WRONLY);
            dup2(full, STDOUT_FILENO);
        } else if (where == Stdout::BrokenPipe) {
            dup2(outPipe[1], STDOUT_FILENO);
        } else {
            close(STDOUT_FILENO);
        }
        for (int fd : {errPipe[0], errPipe[1], inPipe[0], outPipe[1]}) {
            if (fd > STDERR_FILENO) {
                close(fd);
            }
        }
        Exec(arguments);
    }
    close(errPipe[1]);
    close(inPipe[0]);
    close(outPipe[1]);
    std::string err = ReadAll(errPipe[0]);
    close(errPipe[0]);
    return {WaitFor(child), err};
}

TEST(CliProgram, ExitsWithIoErrorWhenItsAnswerIsLost) {
    const std::vector<std::vector<std::string>> invocations = {
        {"--fist", "10:80"}, {"--json"},  {"--help"},
        {"--version"},       {"--batch"}, {"--json", "--bogus"},
    };
    const std::vector<std::pair<Stdout, std::string>> places = {
        {Stdout::DevFull, "No space left on device"},
        {Stdout::Closed, "Bad file descriptor"},
        {Stdout::BrokenPipe, "Broken pipe"},
    };
    for (const auto& arguments : invocations) {
        for (const auto& [where, reason] : places) {
            const auto finished = RunWithStdout(arguments, where, "{\"fist\":\"10:80\"}\n");
            std::string label = "tallyvane-cli";
            for (const auto& argument : arguments) {
                label += " " + argument;
            }
            EXPECT_EQ(finished.status, 74) << label << " to " << reason;
            EXPECT_EQ(finished.err, "tallyvane-cli: write error: " + reason + "\n")
                << label << " to " << reason;
        }
    }
}

// Reads one line within ten seconds, or gives what arrived by then.
std::string ReadLine(int descriptor, std::string& pending) {
    while (pending.find('\n') == std::string::npos) {
        pollfd ready{descriptor, POLLIN, 0};
        if (poll(&ready, 1, 10000) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(count));
    }
    const auto end = pending.find('\n');
    std::string line = pending.substr(0, end);
    pending.erase(0, end == std::string::npos ? pending.size() : end + 1);
    return line;
}

TEST(CliProgram, AnswersEachBatchLineBeforeTheNextArrives) {
    int inPipe[2], outPipe[2];
    ASSERT_EQ(pipe(inPipe), 0);
    ASSERT_EQ(pipe(outPipe), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(inPipe[0], STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]}) {
            close(fd);
        }
        Exec({"--batch"});
    }
    close(inPipe[0]);
    close(outPipe[1]);
    std::string pending;
    const std::vector<std::pair<std::string, std::string>> exchanges = {
        {"{\"id\":1,\"fist\":\"10:80\"}\n", "{\"id\":1,\"status\":\"ok\","},
        {"\n", ""},
        {"oops\n", "{\"status\":\"error\","},
        {"{\"id\":\"two\",\"magic\":\"0:13\"}\n", "{\"id\":\"two\",\"status\":\"warning\","},
    };
    for (const auto& [request, answer] : exchanges) {
        ASSERT_EQ(write(inPipe[1], request.data(), request.size()),
                  static_cast<ssize_t>(request.size()));
        if (!answer.empty()) {
            // Standard input is still open: the answer must come anyway.
            EXPECT_TRUE(ReadLine(outPipe[0], pending).starts_with(answer)) << request;
        }
    }
    close(inPipe[1]);
    EXPECT_EQ(ReadLine(outPipe[0], pending), "");
    close(outPipe[0]);
    EXPECT_EQ(WaitFor(child), 0);
}

void SetNonBlocking(int descriptor) {
    ASSERT_EQ(fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK), 0);
}

TEST(CliProgram, WaitsOnDescriptorsLeftNonBlocking) {
    // As an event loop leaves them: the program must wait where the
    // descriptor will not, and still answer every line.
    const std::vector<std::pair<bool, bool>> cases = {{true, false}, {false, true}, {true, true}};
    constexpr int kRequests = 3000;
    // A program that gives up early must fail the test, not end it.
    signal(SIGPIPE, SIG_IGN);
    for (const auto& [input, output] : cases) {
        const std::string label = std::string("non-blocking") + (input ? " input" : "") +
                                  (input && output ? " and" : "") + (output ? " output" : "");
        int inPipe[2], outPipe[2], errPipe[2];
        ASSERT_EQ(pipe(inPipe), 0);
        ASSERT_EQ(pipe(outPipe), 0);
        ASSERT_EQ(pipe(errPipe), 0);
#ifdef F_SETPIPE_SZ
        // A small pipe fills long before the answers are all written.
        fcntl(outPipe[1], F_SETPIPE_SZ, 4096);
#endif
        if (input) {
            SetNonBlocking(inPipe[0]);
        }
        if (output) {
            SetNonBlocking(outPipe[1]);
        }
        const pid_t child = fork();
        if (child == 0) {
            dup2(inPipe[0], STDIN_FILENO);
            dup2(outPipe[1], STDOUT_FILENO);
            dup2(errPipe[1], STDERR_FILENO);
            for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
                close(fd);
            }
            Exec({"--batch"});
        }
        close(inPipe[0]);
        close(outPipe[1]);
        close(errPipe[1]);
        // The requests come in bursts, with pauses the program must wait out.
        std::thread writer([fd = inPipe[1]] {
            for (int burst = 0; burst < kRequests / 100; ++burst) {
                std::string lines;
                for (int i = burst * 100; i < (burst + 1) * 100; ++i) {
                    lines += "{\"id\":" + std::to_string(i) + ",\"fist\":\"10:80\"}\n";
                }
                if (write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            close(fd);
        });
        // A full output is only met when the answers are read slowly; the
        // input is only ever found empty when they are not.
        std::string pending;
        int answered = 0;
        bool inOrder = true;
        for (std::string line; !(line = ReadLine(outPipe[0], pending)).empty(); ++answered) {
            inOrder = inOrder && line.starts_with("{\"id\":" + std::to_string(answered) + ",");
            if (output && answered % 16 == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        writer.join();
        close(outPipe[0]);
        EXPECT_EQ(answered, kRequests) << label;
        EXPECT_TRUE(inOrder) << label;
        EXPECT_EQ(ReadAll(errPipe[0]), "") << label;
        close(errPipe[0]);
        EXPECT_EQ(WaitFor(child), 0) << label;
    }
}

TEST(CliProgram, EndsLikeAFilterWhenItsReaderGoesAway) {
    // As in tallyvane-cli --batch < requests | head -1: by SIGPIPE, quietly,
    // or with a write error where SIGPIPE is ignored.
    const std::vector<std::tuple<decltype(SIG_DFL), int, std::string>> cases = {
        {SIG_DFL, 128 + SIGPIPE, ""},
        {SIG_IGN, 74, "tallyvane-cli: write error: Broken pipe\n"},
    };
    std::FILE* requests = std::tmpfile();
    ASSERT_NE(requests, nullptr);
    for (int i = 0; i < 20000; ++i) {
        std::fputs("{}\n", requests);
    }
    std::fflush(requests);
    for (const auto& [disposition, status, err] : cases) {
        int outPipe[2], errPipe[2];
        ASSERT_EQ(pipe(outPipe), 0);
        ASSERT_EQ(pipe(errPipe), 0);
        const pid_t child = fork();
        if (child == 0) {
            signal(SIGPIPE, disposition);
            dup2(fileno(requests), STDIN_FILENO);
            lseek(STDIN_FILENO, 0, SEEK_SET);
            dup2(outPipe[1], STDOUT_FILENO);
            dup2(errPipe[1], STDERR_FILENO);
            for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
                close(fd);
            }
            Exec({"--batch"});
        }
        close(outPipe[1]);
        close(errPipe[1]);
        std::string pending;
        EXPECT_TRUE(ReadLine(outPipe[0], pending).starts_with("{\"status\":\"ok\","));
        close(outPipe[0]);
        EXPECT_EQ(ReadAll(errPipe[0]), err);
        close(errPipe[0]);
        EXPECT_EQ(WaitFor(child), status);
    }
    std::fclose(requests);
}

struct Ran {
    int status;
    std::string out, err;
};

std::string Contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, count);
    }
    std::fclose(file);
    return text;
}

// The program on the given input, all three streams in files, so that
// anything may go in and come out.
Ran RunProgram(const std::vector<std::string>& arguments, const std::string& input = "") {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_TRUE(in && out && err);
    std::fwrite(input.data(), 1, input.size(), in);
    std::fflush(in);
    const pid_t child = fork();
    if (child == 0) {
        lseek(fileno(in), 0, SEEK_SET);
        dup2(fileno(in), STDIN_FILENO);
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        Exec(arguments);
    }
    const int status = WaitFor(child);
    std::fclose(in);
    return {status, Contents(out), Contents(err)};
}

std::string Section(const std::string& page, const std::string& name) {
    const auto start = page.find(".SH " + name + "\n");
    EXPECT_NE(start, std::string::npos) << name;
    return start == std::string::npos ? ""
                                      : page.substr(start, page.find("\n.SH ", start + 1) - start);
}

std::string ManPage() {
    std::ifstream page(TALLYVANE_CLI_MAN_PAGE);
    EXPECT_TRUE(page) << TALLYVANE_CLI_MAN_PAGE;
    std::string text((std::istreambuf_iterator<char>(page)), {});
    // The dashes as the reader sees them.
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// Each option a text names, and whether it says the option takes a value.
using Documented = std::map<std::string, bool>;

// The options of the man page, each on the line after a .TP in OPTIONS:
// ".BI --vocation " NAME"" takes a value, ".BR -h ", " --help" does not.
Documented ManPageOptions() {
    const std::string options = Section(ManPage(), "OPTIONS");
    Documented documented;
    const std::regex entry("\n\\.TP\n\\.B[IR]? ([^\n]*)");
    const std::regex option("(^|[ \"])(--[a-z]*|-[a-z])( \" [A-Za-z])?");
    for (std::sregex_iterator it(options.begin(), options.end(), entry), end; it != end; ++it) {
        const std::string line = (*it)[1];
        for (std::sregex_iterator o(line.begin(), line.end(), option); o != end; ++o) {
            documented[(*o)[2]] = (*o)[3].matched;
        }
    }
    return documented;
}

// The options of --help, each on a line of its own: "  --vocation NAME  ..."
// takes a value, "  --help, -h  ..." does not.
Documented HelpOptions(const std::string& help) {
    Documented documented;
    std::istringstream lines(help);
    const std::regex row("  (-[^ ,]+(?: [^ ,]+)?(?:, -[^ ,]+(?: [^ ,]+)?)*)  .*");
    const std::regex spelling("(--?[a-z]*)( [^ ,]+)?");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, row)) {
            continue;
        }
        const std::string spellings = match[1];
        for (std::sregex_iterator s(spellings.begin(), spellings.end(), spelling), end; s != end;
             ++s) {
            documented[(*s)[1]] = (*s)[2].matched;
        }
    }
    return documented;
}

// What the program does with an option, by running it: a value-taking one
// alone asks for its value; one that takes none refuses a value after an
// equals sign, and alone is answered. Anything else it does not take.
enum class Taken { WithValue, WithoutValue, No };
Taken TakesOption(const std::string& option) {
    const std::string tryHelp = "tallyvane-cli: try 'tallyvane-cli --help' for more information\n";
    const auto alone = RunProgram({option});
    if (alone.status == 64 &&
        alone.err == "tallyvane-cli: " + option + " needs a value\n" + tryHelp) {
        return Taken::WithValue;
    }
    if (alone.status != 0 || !alone.err.empty()) {
        return Taken::No;
    }
    if (!option.starts_with("--")) {
        return Taken::WithoutValue;
    }
    const auto valued = RunProgram({option + "=1"});
    return valued.status == 64 &&
                   valued.err == "tallyvane-cli: " + option + " takes no value\n" + tryHelp
               ? Taken::WithoutValue
               : Taken::No;
}

// --help and the man page name the same options, each taken by the program
// as they say, and every option the program takes is in both.
TEST(CliProgram, PagesNameEveryOptionItTakesAsItTakesIt) {
    const auto help = RunProgram({"--help"});
    ASSERT_EQ(help.status, 0);
    const Documented inHelp = HelpOptions(help.out);
    const Documented inManPage = ManPageOptions();
    EXPECT_EQ(inHelp, inManPage);
    // "--" ends the options; it is no option of its own.
    EXPECT_TRUE(inHelp.contains("--"));
    for (const auto& [option, takesValue] : inManPage) {
        if (option == "--") {
            continue;
        }
        EXPECT_EQ(TakesOption(option), takesValue ? Taken::WithValue : Taken::WithoutValue)
            << option;
    }
    // The other way round: each option of the program's table, and each
    // one-letter option it answers, is in the pages.
    for (const auto& option : tallyvane::kCommandOptions) {
        EXPECT_TRUE(inManPage.contains("--" + std::string(option.name))) << option.name;
        if (!option.alias.empty()) {
            EXPECT_TRUE(inManPage.contains("-" + std::string(option.alias))) << option.alias;
        }
    }
    for (char letter = 'A'; letter <= 'z'; ++letter) {
        const std::string option = {'-', letter};
        if (std::isalpha(static_cast<unsigned char>(letter)) && TakesOption(option) != Taken::No) {
            EXPECT_TRUE(inManPage.contains(option)) << option;
        }
    }
    // No option is taken by an abbreviation of its name (--level is one of
    // its own, not an abbreviation of --levels).
    for (const auto& [option, takesValue] : inManPage) {
        const std::string shorter = option.substr(0, option.size() - 1);
        if (option.size() > 3 && option.starts_with("--") && !inManPage.contains(shorter)) {
            EXPECT_EQ(TakesOption(shorter), Taken::No) << option;
        }
    }
}

// Every exit status the man page lists, and every one --help names, is
// what the program returns when it ends that way.
TEST(CliProgram, EndsWithEveryStatusItsPagesList) {
    const std::string statuses = Section(ManPage(), "EXIT STATUS");
    std::set<int> inManPage;
    const std::regex entry("\n\\.TP\n\\.B ([0-9]+)\n");
    for (std::sregex_iterator it(statuses.begin(), statuses.end(), entry), end; it != end; ++it) {
        inManPage.insert(std::stoi((*it)[1]));
    }
    const std::string help = RunProgram({"--help"}).out;
    const auto sentence = help.find("Exit status:");
    ASSERT_NE(sentence, std::string::npos) << help;
    std::set<int> inHelp;
    const std::string listing = help.substr(sentence, help.find('.', sentence) - sentence);
    const std::regex named("([0-9]+)\\s+(on|for|when)\\s");
    for (std::sregex_iterator it(listing.begin(), listing.end(), named), end; it != end; ++it) {
        inHelp.insert(std::stoi((*it)[1]));
    }

    const std::map<int, int> produced = {
        {0, RunProgram({"--fist", "10:80"}).status},
        {1, RunProgram({"--magic", "0:13"}).status},
        {2, RunProgram({"--level", "1:508"}).status},
        {64, RunProgram({"--bogus"}).status},
        {74, RunWithStdout({"--version"}, Stdout::DevFull, "").status},
        // 128 + SIGPIPE, as a shell gives it.
        {141, RunWithStdout({"--help"}, Stdout::BrokenPipe, "", SIG_DFL).status},
    };
    std::set<int> listed;
    for (const auto& [status, got] : produced) {
        EXPECT_EQ(got, status) << "the way to end with " << status;
        listed.insert(status);
    }
    EXPECT_EQ(inManPage, listed);
    EXPECT_TRUE(std::includes(listed.begin(), listed.end(), inHelp.begin(), inHelp.end()))
        << listing;
    EXPECT_EQ(inHelp, (std::set<int>{0, 1, 2, 64, 74})) << listing;
}

// The longest batch line the man page gives is answered, and one byte more
// is refused, with either line end.
TEST(CliProgram, TakesTheLongestBatchLineItsManPageGives) {
    const std::string batch = Section(ManPage(), "BATCH MODE");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(batch, match, std::regex("longer than\\s+([0-9]+)\\s+bytes")));
    const std::size_t limit = std::stoul(match[1]);
    EXPECT_EQ(limit, 65536u);
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        for (const std::size_t size : {limit, limit + 1}) {
            const std::string opening = "{\"id\":1";
            const std::string line = opening + std::string(size - opening.size() - 1, ' ') + "}";
            // After another line: the first may have a byte-order mark.
            const auto run = RunProgram({"--batch"}, "{}\n" + line + lineEnd);
            EXPECT_EQ(run.status, 0);
            const std::string answer = run.out.substr(run.out.find('\n') + 1);
            EXPECT_TRUE(answer.starts_with(size == limit ? "{\"id\":1,\"status\":\"ok\","
                                                         : "{\"status\":\"error\","))
                << size << " bytes: " << answer.substr(0, 200);
        }
    }
}

} // namespace
