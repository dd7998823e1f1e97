// The program's start as a user sees it: build/trivanta started without arguments on an
// X server of the benchmark's own (Xvfb), with a home and configuration folders of its
// own that every run shares (the warm-up run is the account's first start, which
// writes the settings and the bus service file; the counted runs are ordinary starts),
// timed from the fork to the MapNotify of its main window (a top-level window of
// the child's process id whose window type is "normal", so neither the splash nor a
// menu counts). At that moment the CPU time the child's threads have used so far is
// read from /proc; then the program is ended with SIGTERM (its orderly end) and its
// whole CPU time taken from wait4. One warm-up run, then the median of --runs runs.
//
// Usage: bench_startup [--runs N] [--program PATH] [--goal SECONDS]
// Prints one line per run and the medians; the exit code is 0 when every run mapped
// the window, whatever the figures.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// An X server on a display number it chooses itself; empty when none came up.
std::string StartXServer(pid_t& pid)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    pid = fork();
    if (pid == 0) {
        // The read end may itself be descriptor 3: closed before the write end goes there.
        close(pipeFds[0]);
        if (pipeFds[1] != 3) {
            dup2(pipeFds[1], 3);
            close(pipeFds[1]);
        }
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string number;
    char c = 0;
    // The server writes its number once it accepts connections.
    pollfd p{pipeFds[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline && poll(&p, 1, 1000) >= 0) {
        if (!(p.revents & (POLLIN | POLLHUP)))
            continue;
        const ssize_t n = read(pipeFds[0], &c, 1);
        if (n <= 0 || c == '\n')
            break;
        number += c;
    }
    close(pipeFds[0]);
    return number.empty() ? std::string() : ":" + number;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The first 32-bit values of a window's property (empty when it has none).
std::vector<uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    std::vector<uint32_t> values;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 32), nullptr);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// CPU time of every thread of the process so far, from the scheduler's own count
// (nanoseconds, unlike the clock ticks of /proc/PID/stat).
double ProcessCpuSeconds(pid_t pid)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return -1;
    double total = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        FILE* f = std::fopen((folder + "/" + entry->d_name + "/schedstat").c_str(), "r");
        if (!f)
            continue;
        unsigned long long ns = 0;
        if (std::fscanf(f, "%llu", &ns) == 1)
            total += double(ns) / 1e9;
        std::fclose(f);
    }
    closedir(dir);
    return total;
}

struct TRun {
    bool mapped = false;
    double wall = 0;       // fork to the main window's MapNotify
    double cpuToMap = 0;   // the child's CPU time at that moment
    double cpuTotal = 0;   // the whole run, its orderly end included
};

std::string MakeFolder(const std::string& path)
{
    mkdir(path.c_str(), 0700);
    return path;
}

void RemoveTree(const std::string& path)
{
    const std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", path.c_str());
}

class TStartupBench {
public:
    TStartupBench(xcb_connection_t* c, std::string display, std::string program)
        : m_c(c), m_display(std::move(display)), m_program(std::move(program))
    {
        m_pid = Atom(c, "_NET_WM_PID");
        m_type = Atom(c, "_NET_WM_WINDOW_TYPE");
        m_normal = Atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }

    ~TStartupBench()
    {
        if (!m_work.empty())
            RemoveTree(m_work);
    }

    TRun Run()
    {
        TRun run;
        if (m_work.empty()) {
            char tmpl[] = "/tmp/tv-startup-XXXXXX";
            m_work = mkdtemp(tmpl) ? tmpl : "";
        }
        const std::string work = m_work;
        if (work.empty())
            return run;
        const std::string home = MakeFolder(work + "/home");
        const std::string config = MakeFolder(work + "/config");
        const std::string machine = MakeFolder(work + "/machine");
        const std::string data = MakeFolder(work + "/data");
        const std::string runtime = MakeFolder(work + "/runtime");

        m_start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            setenv("XDG_CONFIG_DIRS", machine.c_str(), 1);
            setenv("XDG_DATA_HOME", data.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("DISPLAY", m_display.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
            if (chdir(work.c_str()) != 0)
                _exit(126);
            const int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, 0);
            dup2(devNull, 1);
            dup2(devNull, 2);
            execl(m_program.c_str(), m_program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (child > 0) {
            run.mapped = WaitForMainWindow(child, m_start + std::chrono::seconds(60), run);
            kill(child, SIGTERM);
            int status = 0;
            rusage usage{};
            // Ends by itself on SIGTERM; killed when it does not within the deadline.
            const auto deadline = Clock::now() + std::chrono::seconds(30);
            pid_t done = 0;
            while ((done = wait4(child, &status, WNOHANG, &usage)) == 0 && Clock::now() < deadline)
                poll(nullptr, 0, 10);
            if (done == 0) {
                kill(child, SIGKILL);
                wait4(child, &status, 0, &usage);
                run.mapped = false;
            }
            run.cpuTotal = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        }
        return run;
    }

private:
    bool WaitForMainWindow(pid_t child, Clock::time_point deadline, TRun& run)
    {
        const int fd = xcb_get_file_descriptor(m_c);
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
                const bool map = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const auto* notify = reinterpret_cast<xcb_map_notify_event_t*>(event);
                const bool candidate = map && !notify->override_redirect;
                const xcb_window_t window = candidate ? notify->window : 0;
                std::free(event);
                if (!candidate)
                    continue;
                const Clock::time_point mapped = Clock::now();
                const double cpu = ProcessCpuSeconds(child);
                const std::vector<uint32_t> pid = Cardinals(m_c, window, m_pid, XCB_ATOM_CARDINAL);
                const std::vector<uint32_t> types = Cardinals(m_c, window, m_type, XCB_ATOM_ATOM);
                if (pid.empty() || pid[0] != uint32_t(child) ||
                    std::find(types.begin(), types.end(), m_normal) == types.end())
                    continue;
                run.wall = Seconds(mapped - m_start);
                run.cpuToMap = cpu;
                return true;
            }
            if (xcb_connection_has_error(m_c))
                return false;
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child)
                return false;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
        }
        return false;
    }

    xcb_connection_t* m_c;
    std::string m_display;
    std::string m_program;
    xcb_atom_t m_pid;
    xcb_atom_t m_type;
    xcb_atom_t m_normal;
    Clock::time_point m_start;  // the fork of the current run
    std::string m_work;          // the folders every run shares
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 10;
    std::string program = TV_TRIVANTA_PATH;
    double goal = 0.06;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--program"))
            program = argv[i + 1];
        else if (!std::strcmp(argv[i], "--goal"))
            goal = std::atof(argv[i + 1]);
    }
    pid_t server = 0;
    const std::string display = StartXServer(server);
    if (display.empty()) {
        std::fprintf(stderr, "Xvfb did not start (package \"xvfb\")\n");
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        return 2;
    }
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    int rc = 0;
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot connect to %s\n", display.c_str());
        rc = 2;
    } else {
        TStartupBench bench(c, display, program);
        std::vector<double> walls, cpusToMap, cpusTotal;
        std::printf("program: %s, display %s\n", program.c_str(), display.c_str());
        for (int i = 0; i <= runs && rc == 0; ++i) {
            const TRun run = bench.Run();
            if (!run.mapped) {
                std::fprintf(stderr, "run %d: the main window was not mapped\n", i);
                rc = 1;
                break;
            }
            // The first run fills the page cache: not counted.
            const char* note = i == 0 ? " (warm-up)" : "";
            std::printf("run %2d: mapped after %.3f s wall, %.3f s CPU; whole run %.3f s CPU%s\n", i, run.wall,
                        run.cpuToMap, run.cpuTotal, note);
            if (i > 0) {
                walls.push_back(run.wall);
                cpusToMap.push_back(run.cpuToMap);
                cpusTotal.push_back(run.cpuTotal);
            }
        }
        if (rc == 0) {
            const double wall = Median(walls);
            std::printf("median of %d: main window mapped after %.3f s wall (goal %.3f s: %s), %.3f s CPU; whole run "
                        "%.3f s CPU\n",
                        runs, wall, goal, wall <= goal ? "met" : "over", Median(cpusToMap), Median(cpusTotal));
        }
    }
    xcb_disconnect(c);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return rc;
}
