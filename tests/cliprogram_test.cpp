// tallyvane-cli as a separate process, the way scripts and bots run it:
// where its standard output goes, and whether an answer arrives before the
// next request is sent.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <set>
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
// asked, SIGPIPE ignored as a script's shell may have it.
Finished RunWithStdout(const std::vector<std::string>& arguments, Stdout where,
                       const std::string& input) {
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
        signal(SIGPIPE, SIG_IGN);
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

TEST(CliProgram, ManPageNamesEveryWayItEnds) {
    std::ifstream page(TALLYVANE_CLI_MAN_PAGE);
    ASSERT_TRUE(page) << TALLYVANE_CLI_MAN_PAGE;
    const std::string text((std::istreambuf_iterator<char>(page)), {});
    const auto section = text.find(".SH EXIT STATUS\n");
    ASSERT_NE(section, std::string::npos);
    const std::string statuses = text.substr(section, text.find("\n.SH ", section + 1) - section);
    std::set<int> listed;
    const std::regex entry("\n\\.TP\n\\.B ([0-9]+)\n");
    for (std::sregex_iterator it(statuses.begin(), statuses.end(), entry), end; it != end; ++it) {
        listed.insert(std::stoi((*it)[1]));
    }
    // The statuses of the tests here and in cli_test, SIGPIPE's as a shell
    // gives it.
    EXPECT_EQ(listed, (std::set<int>{0, 1, 2, 64, 74, 128 + SIGPIPE}));
    EXPECT_NE(statuses.find("SIGPIPE"), std::string::npos);
}

} // namespace
