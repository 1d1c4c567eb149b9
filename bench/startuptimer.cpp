// Measures how long programs take from process start until their first
// window is on the screen, and their resident memory at that moment.
//
// It watches the X server itself: the first window mapped on the root, then
// the first drawing inside it (through the Damage extension). Programs are
// run alternately, so that a busy machine slows all of them alike.
//
//   startuptimer [--target=NAME:RATIO ...] ROUNDS NAME=PROGRAM [NAME=PROGRAM ...]
//
// The first program is the one measured; every other is compared with it,
// round by round: the figures are the medians of the per-round ratios, set
// against RATIO where a target names the program. A program that marks its
// start steps (bench/markedstartup.cpp) writes them to the file that
// STARTUP_MARKS names; their medians are printed step by step.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Mark {
    std::string step;
    double milliseconds = 0; // from the start of the process
};

struct Sample {
    double mappedMilliseconds = 0; // the window is on the screen, maybe still blank
    double milliseconds = 0;       // its first picture has been drawn
    long residentKiB = 0;
    std::vector<Mark> marks;
};

struct Program {
    std::string name;
    std::string path;
    std::vector<Sample> samples;
};

// The marks a program wrote, as times from start.
std::vector<Mark> ReadMarks(const std::string& path, Clock::time_point start) {
    std::vector<Mark> marks;
    std::ifstream file(path);
    long long nanoseconds = 0;
    std::string step;
    const auto origin =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch());
    while (file >> nanoseconds && std::getline(file >> std::ws, step)) {
        marks.push_back({step, static_cast<double>(nanoseconds - origin.count()) / 1e6});
    }
    return marks;
}

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// Other clients come and go while a program starts (D-Bus's autolaunch
// makes an input-only window, for one): a damage record asked for on such a
// window, or on one already gone, fails, and the default handler would end
// the timer. Those windows are not measured anyway.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// The process a window says it belongs to, or 0.
long WindowPid(Display* display, Window window) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1) {
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) {
        XFree(data);
    }
    return pid;
}

bool Measure(Display* display, int damageEvent, const std::string& path,
             const std::string& marksPath, Sample& sample) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True); // start with no stale events
    std::remove(marksPath.c_str());

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("STARTUP_MARKS", marksPath.c_str(), 1);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Drawing in a window does not damage the root, so every new top-level
    // window gets a damage record of its own as soon as it is created, which
    // is before it can be mapped, let alone drawn in.
    std::vector<Damage> damages;
    std::vector<Window> mapped;
    bool shown = false;
    const auto deadline = start + std::chrono::seconds(20);
    while (!shown && Clock::now() < deadline) {
        if (XPending(display) == 0) {
            usleep(100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            damages.push_back(
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty));
        } else if (event.type == MapNotify) {
            // Only the program's own windows: Qt names its process on every
            // window before mapping it.
            if (WindowPid(display, event.xmap.window) != pid) {
                continue;
            }
            if (mapped.empty()) {
                sample.mappedMilliseconds =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
            mapped.push_back(event.xmap.window);
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            shown = std::find(mapped.begin(), mapped.end(), notify.drawable) != mapped.end();
        }
    }
    if (shown) {
        sample.milliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        sample.residentKiB = ResidentKiB(pid);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    sample.marks = ReadMarks(marksPath, start);
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    return shown;
}

template <typename T>
double Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The marks' steps in the order the program took them, each with the
// median of its own length and of the time it ended at; then the way from
// the last mark to the picture on the screen.
void PrintMarks(const Program& program) {
    std::vector<std::string> steps;
    std::map<std::string, std::vector<double>> lengths;
    std::map<std::string, std::vector<double>> ends;
    for (const auto& sample : program.samples) {
        double previous = 0.0;
        auto add = [&](const std::string& step, double at) {
            if (std::find(steps.begin(), steps.end(), step) == steps.end()) {
                steps.push_back(step);
            }
            lengths[step].push_back(at - previous);
            ends[step].push_back(at);
            previous = at;
        };
        for (const auto& mark : sample.marks) {
            add(mark.step, mark.milliseconds);
        }
        add("on the screen (drawn)", sample.milliseconds);
    }
    if (steps.size() < 2) {
        return;
    }
    std::printf("start steps of %s (medians of %zu runs):\n", program.name.c_str(),
                program.samples.size());
    std::printf("  %-24s %8s %8s\n", "step", "ms", "ends at");
    for (const auto& step : steps) {
        std::printf("  %-24s %8.1f %8.1f\n", step.c_str(), Median(lengths[step]),
                    Median(ends[step]));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    std::map<std::string, double> targets;
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--target=", 9) == 0; ++first) {
        const std::string target = argv[first] + 9;
        const auto colon = target.rfind(':');
        targets[target.substr(0, colon)] = std::atof(target.c_str() + colon + 1);
    }
    if (argc - first < 2) {
        std::fprintf(stderr, "usage: startuptimer [--target=NAME:RATIO ...] ROUNDS NAME=PROGRAM "
                             "[NAME=PROGRAM ...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[first]);
    std::vector<Program> programs;
    for (int i = first + 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto equals = argument.find('=');
        programs.push_back({argument.substr(0, equals), argument.substr(equals + 1), {}});
    }
    char marksPath[] = "/tmp/startupmarks-XXXXXX";
    const int marksFile = mkstemp(marksPath);
    if (marksFile < 0) {
        std::perror("startuptimer: mkstemp");
        return 1;
    }
    close(marksFile);
    Display* display = XOpenDisplay(nullptr);
    XSetErrorHandler(IgnoreError);
    int damageEvent = 0;
    int damageError = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startuptimer: needs an X display with the Damage extension\n");
        return 1;
    }
    // One unmeasured round first, so that every program starts from a warm
    // file cache.
    for (int round = -1; round < runs; ++round) {
        for (auto& program : programs) {
            Sample sample;
            if (!Measure(display, damageEvent, program.path, marksPath, sample)) {
                std::fprintf(stderr, "startuptimer: %s showed no window\n", program.path.c_str());
                return 1;
            }
            if (round >= 0) {
                program.samples.push_back(sample);
            }
        }
    }
    std::printf("%-12s %10s %10s %12s   (medians of %d runs)\n", "program", "mapped ms", "drawn ms",
                "drawn KiB", runs);
    std::vector<double> mappedTimes;
    std::vector<double> times;
    std::vector<double> memory;
    for (const auto& program : programs) {
        std::vector<double> mappedMs;
        std::vector<double> ms;
        std::vector<double> kib;
        for (const auto& sample : program.samples) {
            mappedMs.push_back(sample.mappedMilliseconds);
            ms.push_back(sample.milliseconds);
            kib.push_back(static_cast<double>(sample.residentKiB));
        }
        mappedTimes.push_back(Median(mappedMs));
        times.push_back(Median(ms));
        memory.push_back(Median(kib));
        std::printf("%-12s %10.1f %10.1f %12.0f\n", program.name.c_str(), mappedTimes.back(),
                    times.back(), memory.back());
    }
    for (std::size_t i = 1; i < programs.size(); ++i) {
        std::vector<double> timeRatios;
        std::vector<double> memoryRatios;
        for (int round = 0; round < runs; ++round) {
            const Sample& measured = programs[0].samples[round];
            const Sample& peer = programs[i].samples[round];
            timeRatios.push_back(measured.milliseconds / peer.milliseconds);
            memoryRatios.push_back(static_cast<double>(measured.residentKiB) /
                                   static_cast<double>(peer.residentKiB));
        }
        const double timeRatio = Median(timeRatios);
        const double memoryRatio = Median(memoryRatios);
        std::printf("ratio %s / %s (median of %d rounds): drawn time %.2f, memory %.2f",
                    programs[0].name.c_str(), programs[i].name.c_str(), runs, timeRatio,
                    memoryRatio);
        if (const auto target = targets.find(programs[i].name); target != targets.end()) {
            std::printf("; target <= %.2f each: time %s, memory %s", target->second,
                        timeRatio <= target->second ? "met" : "MISSED",
                        memoryRatio <= target->second ? "met" : "MISSED");
        }
        std::printf("\n");
    }
    for (const auto& program : programs) {
        PrintMarks(program);
    }
    std::remove(marksPath);
    XCloseDisplay(display);
    return 0;
}
