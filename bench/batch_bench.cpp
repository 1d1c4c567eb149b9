// tallyvane-cli --batch as a co-process against Calculate in this process,
// and against one tallyvane-cli process per request, on the desktop bench's
// mix of requests. The three take turns, so that a busy moment of the
// machine falls on all alike. Prints the time per request and the ratios.
#include "bench/benchrequests.h"
#include "calculator/calculation.h"
#include "calculator/json/jsonstring.h"
#include "calculator/json/requestjson.h"
#include "calculator/json/requestoptions.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Appends the text for errno to what, so it must run straight after the call that failed. It ends
// the whole benchmark rather than one case.
void Fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

// A pipe may accept only part of the text, so done moves on by what each write took and the loop
// sends the rest. An interrupted write counts as zero bytes and is tried again.
void WriteAll(int descriptor, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(descriptor, text.data() + done, text.size() - done);
        if (written < 0 && errno != EINTR) {
            Fail("write");
        }
        done += written > 0 ? static_cast<std::size_t>(written) : 0;
    }
}

// Keeps one child alive for the whole run, so its start is paid once. Ask and Stream can be mixed
// freely because each reads exactly as many answers as it sent requests, and bytes read too far
// wait in m_pending.
class CoProcess {
public:
    explicit CoProcess(const char* program) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            Fail("pipe");
        }
        m_child = fork();
        if (m_child == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            // The child must also drop its copy of in[1]: while it held a write end of its own
            // input, it would never see that input end.
            for (int fd : {in[0], in[1], out[0], out[1]}) {
                close(fd);
            }
            execl(program, program, "--batch", static_cast<char*>(nullptr));
            // Reached when execl fails. _exit skips the exit handlers and the unflushed stdio
            // buffers that fork copied from the parent.
            _exit(127);
        }
        // With out[1] still open here, a read after the child's death would block instead of
        // returning 0 and reaching Fail.
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    // The input is closed before the wait, since a child still blocked on reading it would keep
    // waitpid from returning.
    ~CoProcess() {
        close(m_in);
        close(m_out);
        waitpid(m_child, nullptr, 0);
    }

    // Sends count copies of the request from another thread while the
    // answers are read here, as a bot with many players to answer keeps the
    // pipe full.
    void Stream(const std::string& line, int count) {
        // Writing everything before reading could lock both sides up: the child stuck on a full
        // answer pipe, this process on a full request pipe.
        std::thread writer([&] {
            std::string lines;
            lines.reserve(line.size() * static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                lines += line;
            }
            WriteAll(m_in, lines);
        });
        // Answers are counted where they end and the buffer is cut once a
        // read, so that reading them costs this side no more than a scan.
        for (int answered = 0; answered < count;) {
            std::size_t from = 0;
            // With "a\nb\nc" pending, from moves to 2 and then 4, two answers are counted, and the
            // erase leaves "c" as the start of the next one.
            for (auto end = m_pending.find('\n'); end != std::string::npos && answered < count;
                 end = m_pending.find('\n', from)) {
                from = end + 1;
                ++answered;
            }
            m_pending.erase(0, from);
            // Leaves before another read, which would block because no further answer is due.
            if (answered == count) {
                break;
            }
            char buffer[65536];
            // From here to the end of the loop body, count is the bytes of this read and hides the
            // parameter.
            const ssize_t count = read(m_out, buffer, sizeof buffer);
            if (count <= 0) {
                Fail("read from tallyvane-cli --batch");
            }
            m_pending.append(buffer, static_cast<std::size_t>(count));
        }
        // The writer uses line and count by reference, so it has to finish before Stream returns.
        writer.join();
    }

    // Sends one request and waits for its answer.
    const std::string& Ask(const std::string& line) {
        WriteAll(m_in, line);
        m_answer.clear();
        while (true) {
            const auto end = m_pending.find('\n');
            if (end != std::string::npos) {
                // The answer is stored without its newline. The caller gets a reference to
                // m_answer, which holds this text only until the next Ask.
                m_answer.assign(m_pending, 0, end);
                m_pending.erase(0, end + 1);
                return m_answer;
            }
            char buffer[4096];
            const ssize_t count = read(m_out, buffer, sizeof buffer);
            if (count <= 0) {
                Fail("read from tallyvane-cli --batch");
            }
            m_pending.append(buffer, static_cast<std::size_t>(count));
        }
    }

private:
    pid_t m_child = -1;
    int m_in = -1, m_out = -1;
    std::string m_pending, m_answer;
};

// One tallyvane-cli --json process for the request, its output read to the end.
void RunProcess(const char* program, const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe(out) != 0) {
        Fail("pipe");
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // The pointers refer to the caller's strings, which fork has copied along with the rest of
        // memory. execv needs the closing null to find the end of the list.
        std::vector<char*> argv = {const_cast<char*>(program)};
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    // The loop below ends when the last write end is closed, so this process must give up its own
    // first.
    close(out[1]);
    char buffer[4096];
    // The output is thrown away, but it has to be drained, or a child with more than a pipeful to
    // say would never exit.
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
    waitpid(child, nullptr, 0);
}

// Reads the clock once before and once after the whole batch, so its cost is spread over all
// calls.
template <typename F>
double NanosecondsPerCall(F&& call, int calls) {
    const auto begin = Clock::now();
    for (int i = 0; i < calls; ++i) {
        call();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - begin).count() / calls;
}

// Takes a copy because nth_element reorders it. The 11 rounds give index 5, the sixth smallest; v
// must not be empty.
double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    const char* program = TALLYVANE_CLI;
    // A write to a dead child now fails with EPIPE and is reported by Fail, where the signal would
    // have ended the benchmark silently. Children inherit the setting through exec.
    std::signal(SIGPIPE, SIG_IGN);
    CoProcess batch(program);
    const auto cases = tallyvane::BenchRequests();

    double calculateSum = 0.0, batchSum = 0.0, roundTripSum = 0.0, processSum = 0.0;
    std::printf("Per request; --batch with the pipe kept full, round trip with one request\n"
                "at a time (the pipe's wake-ups included), process: one tallyvane-cli --json\n"
                "per request.\n");
    std::printf("%-50s %10s %10s %10s %11s %7s %8s\n", "case", "Calculate", "--batch", "round trip",
                "process", "batch/C", "proc/bat");
    for (const auto& c : cases) {
        const std::string line = tallyvane::RequestJson(c.request) + '\n';
        std::vector<std::string> arguments = {"--json"};
        for (const auto& [option, value] : tallyvane::RequestOptions(c.request)) {
            arguments.push_back("--" + std::string(option));
            arguments.push_back(value);
        }
        // The same figures both ways, or the comparison means nothing.
        const auto outcome = tallyvane::Calculate(c.request);
        // Refers to the buffer inside batch, so the comparison has to be done before the next Ask.
        const auto& answer = batch.Ask(line);
        for (const auto& output : tallyvane::kOutputs) {
            if (const auto& text = outcome.result.texts[output.output]) {
                // Looks for each text in its quoted JSON form anywhere in the answer. A difference
                // is printed and the case is still timed.
                if (answer.find(tallyvane::JsonString(*text)) == std::string::npos) {
                    std::printf("  (--batch answers %s differently)\n", c.name.c_str());
                }
            }
        }

        auto calculate = [&] {
            auto result = tallyvane::Calculate(c.request);
            // Makes the compiler assume the result is read, so it cannot drop the calculation as
            // unused.
            asm volatile("" : : "g"(&result) : "memory");
        };
        auto ask = [&] {
            batch.Ask(line);
        };
        const double probe = NanosecondsPerCall(calculate, 10);
        // Aims at about 2 ms a batch: a probe of 5,000 ns gives 400 calls, 500 ns would give 4,000
        // and is cut to 2,000, and 1 ms would give 2 and is raised to 20.
        const int calls = std::clamp(static_cast<int>(2e6 / std::max(probe, 1.0)), 20, 2000);
        std::vector<double> a, b, t, p;
        for (int round = 0; round < 11; ++round) {
            a.push_back(NanosecondsPerCall(calculate, calls));
            const auto begin = Clock::now();
            batch.Stream(line, calls);
            b.push_back(std::chrono::duration<double, std::nano>(Clock::now() - begin).count() /
                        calls);
            // Round trips and processes have fixed counts, whatever calls is: 11 rounds of 3 start
            // 33 processes a case.
            t.push_back(NanosecondsPerCall(ask, 20));
            p.push_back(NanosecondsPerCall([&] { RunProcess(program, arguments); }, 3));
        }
        const double calculateNs = Median(a), batchNs = Median(b), roundTripNs = Median(t),
                     processNs = Median(p);
        calculateSum += calculateNs;
        batchSum += batchNs;
        roundTripSum += roundTripNs;
        processSum += processNs;
        std::printf("%-50s %7.0f ns %7.0f ns %7.0f ns %8.0f ns %7.2f %8.0f\n", c.name.c_str(),
                    calculateNs, batchNs, roundTripNs, processNs, batchNs / calculateNs,
                    processNs / batchNs);
    }
    // The ratios of the mix divide sums, so slow cases weigh more. Times of 1 and 9 against 2 and
    // 9 give 11/10 = 1.1, while the mean of the two ratios would be 1.5.
    const double n = static_cast<double>(cases.size());
    std::printf("%-50s %7.0f ns %7.0f ns %7.0f ns %8.0f ns %7.2f %8.0f\n", "the mix",
                calculateSum / n, batchSum / n, roundTripSum / n, processSum / n,
                batchSum / calculateSum, processSum / batchSum);
    // The targets are printed for the reader and not checked, so the exit status stays 0 either
    // way.
    std::printf("--batch against Calculate alone: %.2fx (target at most 3x)\n",
                batchSum / calculateSum);
    std::printf("one process per request against --batch: %.0fx (target at least 300x)\n",
                processSum / batchSum);
    std::printf("one request at a time: --batch round trip against Calculate %.2fx, one\n"
                "process per request against the round trip %.0fx\n",
                roundTripSum / calculateSum, processSum / roundTripSum);
    return 0;
}
