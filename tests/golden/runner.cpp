// Golden-script runner.
//
//   golden_runner [-v] <rakupo> <scripts-folder> [filter]
//
// Runs every <scripts-folder>/**/*.rkp (sorted by path; names starting with "_" are helpers, not
// tests) with `rakupo -console <file>` and compares what it prints with the expectations written as
// comments in the script:
//
//   // expect: <line>         one line of standard output, in order; the output must be exactly these
//   // expect error: <line>   a line of standard error; all of them must appear, in order (other lines
//                             may stand between them). Without any, standard error must stay empty.
//   // stdin: <line>          a line fed to standard input, in order
//   // status: <n>            the exit status (default 1 when an error is expected, else 0)
//   // args: <a> <b>          extra arguments after the script path (split at blanks; ${NAME} is
//                             the environment variable NAME)
//   // copy: <path>           a file beside the script copied into the run folder too
//   // encoding: utf-8        run the script as UTF-8 (otherwise it is converted to CP932 first)
//   // events: <line>          a line of the user actions (--events) done while the script waits, in
//                             order; the runner writes them to a file and names it before the script
//
// One blank after the colon is part of the marker; anything after it belongs to the value.
// Each script runs in a fresh temporary folder that holds a converted copy under its own file name,
// so error messages name the file as written. A run that takes longer than 10 seconds fails.
// XDG_DATA_HOME is set to the run folder's .local/share, so the user's trash that a script deletes
// files into (ファイル削除) is one of its own, inside the run folder, where the script can look.
// XDG_CONFIG_HOME and XDG_RUNTIME_DIR point into the run folder too, so the settings store, shared
// channels and sockets of a script are its own and never the user's.
// The closing line is "N passed, N failed"; the exit status is 1 when anything failed.

#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds kTimeout{10};
constexpr std::size_t kOutputCap = 8u << 20;   // bytes kept of each output stream
constexpr std::size_t kShownLines = 200;       // lines of a diff or of stderr shown for one failure

struct Expectations {
    std::vector<std::string> out;
    std::vector<std::string> err;
    std::vector<std::string> input;
    std::optional<int> status;
    std::vector<std::string> args;
    std::vector<std::string> copies;
    std::vector<std::string> events;
    bool utf8 = false;
    std::vector<std::string> problems;   // mistakes in the script's own markers
};

struct RunResult {
    std::string out;
    std::string err;
    int exitStatus = -1;
    int signal = 0;
    bool timedOut = false;
    bool capped = false;
    std::string launchError;
};

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> SplitBlanks(std::string_view s) {
    std::vector<std::string> words;
    std::istringstream in{std::string(s)};
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// "${NAME}" in an argument stands for the environment variable NAME (the network tests' driver
// exports the ports of its peers so). `missing` receives a name that is not set.
std::string ExpandEnvironment(std::string_view word, std::string& missing) {
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        std::size_t close = std::string_view::npos;
        if (word.compare(i, 2, "${") == 0) close = word.find('}', i + 2);
        if (close == std::string_view::npos) {
            out += word[i];
            continue;
        }
        std::string name(word.substr(i + 2, close - i - 2));
        if (const char* value = std::getenv(name.c_str())) {
            out += value;
        } else {
            missing = name;
        }
        i = close;
    }
    return out;
}

// Reads the markers of one script (its UTF-8 text).
Expectations ParseExpectations(std::string_view text) {
    static const char* const kKeys[] = {"expect error", "expect", "stdin", "status", "args", "copy",
                                        "encoding", "events"};
    Expectations ex;
    std::vector<std::string> lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const int lineNo = static_cast<int>(i) + 1;
        // Find the first "//" that is followed by a known key and a colon.
        std::size_t at = 0;
        std::string key;
        std::string value;
        while ((at = line.find("//", at)) != std::string::npos) {
            std::size_t p = at + 2;
            while (p < line.size() && line[p] == ' ') ++p;
            for (const char* k : kKeys) {
                std::size_t n = std::strlen(k);
                if (line.compare(p, n, k) == 0 && p + n < line.size() && line[p + n] == ':') {
                    key = k;
                    std::size_t v = p + n + 1;
                    if (v < line.size() && line[v] == ' ') ++v;
                    value = line.substr(v);
                    break;
                }
            }
            if (!key.empty()) break;
            at += 2;
        }
        if (key.empty()) continue;
        if (line.find("/*", at) != std::string::npos) {
            ex.problems.push_back("line " + std::to_string(lineNo) +
                                  ": \"/*\" in a line comment opens a block comment");
        }
        if (key == "expect") {
            ex.out.push_back(value);
        } else if (key == "expect error") {
            ex.err.push_back(value);
        } else if (key == "stdin") {
            ex.input.push_back(value);
        } else if (key == "status") {
            std::string t = Trim(value);
            char* end = nullptr;
            errno = 0;
            long n = std::strtol(t.c_str(), &end, 10);
            if (t.empty() || *end != '\0' || errno != 0 || n < 0 || n > 255) {
                ex.problems.push_back("line " + std::to_string(lineNo) + ": bad status \"" + t + "\"");
            } else if (ex.status) {
                ex.problems.push_back("line " + std::to_string(lineNo) + ": second status marker");
            } else {
                ex.status = static_cast<int>(n);
            }
        } else if (key == "args") {
            for (std::string& w : SplitBlanks(value)) {
                std::string missing;
                ex.args.push_back(ExpandEnvironment(w, missing));
                if (!missing.empty())
                    ex.problems.push_back("line " + std::to_string(lineNo) + ": ${" + missing + "} is not set");
            }
        } else if (key == "events") {
            ex.events.push_back(value);
        } else if (key == "copy") {
            std::string t = Trim(value);
            if (t.empty()) {
                ex.problems.push_back("line " + std::to_string(lineNo) + ": empty copy marker");
            } else {
                ex.copies.push_back(t);
            }
        } else if (key == "encoding") {
            std::string t = Trim(value);
            std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
            if (t == "utf-8" || t == "utf8") {
                ex.utf8 = true;
            } else if (t != "cp932" && t != "shift_jis" && t != "shift-jis") {
                ex.problems.push_back("line " + std::to_string(lineNo) + ": unknown encoding \"" + t + "\"");
            }
        }
    }
    if (ex.out.empty() && ex.err.empty() && !ex.status) {
        ex.problems.push_back("no expectation: a script must have an expect, expect error or status marker");
    }
    return ex;
}

// UTF-8 to CP932. On failure returns nothing and describes where the text could not be converted.
std::optional<std::string> ToCp932(std::string_view utf8, std::string& problem) {
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        problem = std::string("iconv cannot convert UTF-8 to CP932: ") + std::strerror(errno);
        return std::nullopt;
    }
    std::string out;
    out.resize(utf8.size() + 16);
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    std::optional<std::string> result;
    for (;;) {
        std::size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        if (r != static_cast<std::size_t>(-1)) {
            out.resize(out.size() - dstLeft);
            result = std::move(out);
            break;
        }
        if (errno == E2BIG) {   // cannot happen (CP932 is never longer than UTF-8), but stay safe
            std::size_t used = out.size() - dstLeft;
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
            continue;
        }
        std::size_t offset = static_cast<std::size_t>(in - utf8.data());
        int line = 1 + static_cast<int>(std::count(utf8.begin(), utf8.begin() + offset, '\n'));
        problem = "line " + std::to_string(line) + ": text that has no CP932 form (use \"// encoding: utf-8\"?)";
        break;
    }
    iconv_close(cd);
    return result;
}

bool ReadFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    text = buf.str();
    return !in.bad();
}

bool WriteFile(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

void SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Runs exe with argv in folder dir, feeding input, until it ends or the time limit passes.
RunResult RunProcess(const std::string& exe, const fs::path& dir, const std::vector<std::string>& args,
                     const std::string& input) {
    RunResult result;
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0) {
        result.launchError = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        result.launchError = std::string("pipe: ") + std::strerror(errno);
        close(inPipe[0]);
        close(inPipe[1]);
        return result;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        result.launchError = std::string("pipe: ") + std::strerror(errno);
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]}) close(fd);
        return result;
    }

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string dirText = dir.string();

    pid_t pid = fork();
    if (pid < 0) {
        result.launchError = std::string("fork: ") + std::strerror(errno);
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        return result;
    }
    if (pid == 0) {
        // Child: only async-signal-safe calls from here on.
        setpgid(0, 0);
        signal(SIGPIPE, SIG_DFL);
        dup2(inPipe[0], STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        if (chdir(dirText.c_str()) != 0) {
            static const char msg[] = "golden_runner: cannot enter the run folder\n";
            ssize_t ignored = write(STDERR_FILENO, msg, sizeof msg - 1);
            (void)ignored;
            _exit(127);
        }
        execv(exe.c_str(), argv.data());
        static const char msg[] = "golden_runner: cannot start the interpreter\n";
        ssize_t ignored = write(STDERR_FILENO, msg, sizeof msg - 1);
        (void)ignored;
        _exit(127);
    }
    setpgid(pid, pid);
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    int inFd = inPipe[1], outFd = outPipe[0], errFd = errPipe[0];
    SetNonBlocking(inFd);
    SetNonBlocking(outFd);
    SetNonBlocking(errFd);
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kTimeout;
    auto msUntil = [](Clock::time_point t) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now());
        return static_cast<int>(std::max<long long>(0, left.count()));
    };
    auto killGroup = [&]() {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
    };
    std::size_t written = 0;
    char buffer[65536];
    auto drain = [&](int& fd, std::string& sink) {
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                std::size_t room = sink.size() < kOutputCap ? kOutputCap - sink.size() : 0;
                std::size_t keep = std::min(room, static_cast<std::size_t>(n));
                sink.append(buffer, keep);
                if (keep < static_cast<std::size_t>(n)) result.capped = true;
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
            close(fd);   // end of stream or a read error
            fd = -1;
            return;
        }
    };

    // Read both streams until they close. Once the program itself has ended, whatever it started
    // and left holding the streams gets a short grace and is then cut off.
    int status = 0;
    bool exited = false;
    Clock::time_point graceEnd;
    while (outFd >= 0 || errFd >= 0) {
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            graceEnd = Clock::now() + std::chrono::milliseconds(500);
        }
        int ms = msUntil(exited ? graceEnd : deadline);
        if (ms == 0) {
            if (!exited) result.timedOut = true;
            break;
        }
        pollfd fds[3];
        int count = 0;
        int outIdx = -1, errIdx = -1, inIdx = -1;
        if (outFd >= 0) { fds[count] = {outFd, POLLIN, 0}; outIdx = count++; }
        if (errFd >= 0) { fds[count] = {errFd, POLLIN, 0}; errIdx = count++; }
        if (inFd >= 0) { fds[count] = {inFd, POLLOUT, 0}; inIdx = count++; }
        int ready = poll(fds, static_cast<nfds_t>(count), std::min(ms, 50));
        if (ready < 0) {
            if (errno == EINTR) continue;
            result.launchError = std::string("poll: ") + std::strerror(errno);
            break;
        }
        if (outIdx >= 0 && fds[outIdx].revents) drain(outFd, result.out);
        if (errIdx >= 0 && fds[errIdx].revents) drain(errFd, result.err);
        if (result.capped) break;   // runaway output: the run has failed already
        if (inIdx >= 0 && fds[inIdx].revents) {
            ssize_t n = write(inFd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                close(inFd);   // all given, or the program stopped reading
                inFd = -1;
            }
        }
    }
    for (int fd : {inFd, outFd, errFd}) {
        if (fd >= 0) close(fd);
    }

    // The streams are closed; the program may still be finishing.
    if (!exited) {
        if (result.timedOut || result.capped || !result.launchError.empty()) killGroup();
        for (;;) {
            pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) break;
            if (r < 0) {
                if (errno == EINTR) continue;
                result.launchError = std::string("waitpid: ") + std::strerror(errno);
                return result;
            }
            if (!result.timedOut && msUntil(deadline) == 0) {
                result.timedOut = true;
                killGroup();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    kill(-pid, SIGKILL);   // whatever the program left running in its group
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// Shows a line so that invisible differences are visible: control characters and bytes that are not
// UTF-8 are written as escapes.
std::string Visible(std::string_view s) {
    std::string out;
    char hex[8];
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\r') { out += "\\r"; ++i; continue; }
        if (c == '\t') { out += "\\t"; ++i; continue; }
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            ++i;
            continue;
        }
        if (c < 0x80) { out += static_cast<char>(c); ++i; continue; }
        std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        bool ok = n > 0 && i + n <= s.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        }
        if (ok) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            ++i;
        }
    }
    if (!out.empty() && out.back() == ' ') out += "\u23CE";   // mark a trailing blank
    return out;
}

// Line diff of expected against actual: "  " same, "- " expected only, "+ " actual only.
std::vector<std::string> DiffLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> out;
    const std::size_t n = a.size(), m = b.size();
    if (n * m > 4'000'000) {   // too large for the table: compare position by position
        for (std::size_t i = 0; i < std::max(n, m); ++i) {
            if (i < n && i < m && a[i] == b[i]) {
                out.push_back("  " + Visible(a[i]));
                continue;
            }
            if (i < n) out.push_back("- " + Visible(a[i]));
            if (i < m) out.push_back("+ " + Visible(b[i]));
        }
        return out;
    }
    // Longest common subsequence, suffix table.
    std::vector<std::vector<unsigned>> lcs(n + 1, std::vector<unsigned>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        }
    }
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            out.push_back("  " + Visible(a[i]));
            ++i;
            ++j;
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            out.push_back("- " + Visible(a[i]));
            ++i;
        } else {
            out.push_back("+ " + Visible(b[j]));
            ++j;
        }
    }
    return out;
}

void PrintBlock(std::ostream& os, const std::vector<std::string>& lines, const std::string& indent) {
    std::size_t shown = std::min(lines.size(), kShownLines);
    for (std::size_t i = 0; i < shown; ++i) os << indent << lines[i] << '\n';
    if (lines.size() > shown) os << indent << "... " << (lines.size() - shown) << " more lines\n";
}

// The first lines of an AddressSanitizer or LeakSanitizer report, its summary, or an
// UndefinedBehaviorSanitizer diagnostic ("file.cpp:12:5: runtime error: ...").
bool IsSanitizerReport(const std::string& line) {
    return (line.rfind("SUMMARY: ", 0) == 0 && line.find("Sanitizer") != std::string::npos) ||
           line.find("==ERROR: ") != std::string::npos ||
           (line.rfind("[", 0) != 0 && line.find(": runtime error: ") != std::string::npos);
}

std::string SignalName(int sig) {
    const char* name = strsignal(sig);
    return std::to_string(sig) + (name ? std::string(" (") + name + ")" : std::string());
}

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "rakupo-golden-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        if (path.empty()) return;
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// Runs one script; returns true when it passed. Failures are described on `report`.
bool RunScript(const std::string& rakupo, const fs::path& script, std::ostream& report) {
    std::vector<std::string> failures;
    std::string source;
    if (!ReadFile(script, source)) {
        report << "  cannot read the script\n";
        return false;
    }
    Expectations ex = ParseExpectations(source);
    if (!ex.problems.empty()) {
        for (const std::string& p : ex.problems) report << "  script: " << p << '\n';
        return false;
    }

    TempFolder folder;
    if (folder.path.empty()) {
        report << "  cannot create a temporary folder: " << std::strerror(errno) << '\n';
        return false;
    }
    auto place = [&](const fs::path& from, const std::string& text) {
        std::string problem;
        std::string bytes = text;
        if (!ex.utf8 && from.extension() == ".rkp") {
            std::optional<std::string> converted = ToCp932(text, problem);
            if (!converted) {
                report << "  " << from.filename().string() << ": " << problem << '\n';
                return false;
            }
            bytes = std::move(*converted);
        }
        if (!WriteFile(folder.path / from.filename(), bytes)) {
            report << "  cannot write " << (folder.path / from.filename()).string() << '\n';
            return false;
        }
        return true;
    };
    if (!place(script, source)) return false;
    for (const std::string& name : ex.copies) {
        fs::path from = script.parent_path() / name;
        std::string text;
        if (!ReadFile(from, text)) {
            report << "  script: cannot read the file to copy " << from.string() << '\n';
            return false;
        }
        if (!place(from, text)) return false;
    }

    std::vector<std::string> args = {"-console"};
    if (!ex.events.empty()) {
        std::string lines;
        for (const std::string& e : ex.events) lines += e + "\n";
        if (!WriteFile(folder.path / ".events", lines)) {
            report << "  cannot write the events file\n";
            return false;
        }
        args.push_back("--events");
        args.push_back(".events");
    }
    args.push_back(script.filename().string());
    args.insert(args.end(), ex.args.begin(), ex.args.end());
    std::string input;
    for (const std::string& line : ex.input) input += line + "\n";

    setenv("XDG_DATA_HOME", (folder.path / ".local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder.path / ".config").c_str(), 1);
    // The runtime folder must exist and belong to the user alone.
    fs::path runtime = folder.path / ".runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    RunResult run = RunProcess(rakupo, folder.path, args, input);
    std::string commandLine = "rakupo";
    for (const std::string& a : args) commandLine += " " + a;

    bool ok = true;
    bool stderrShown = false;
    std::vector<std::string> errLines = SplitLines(run.err);
    auto showStderr = [&]() {
        if (stderrShown || errLines.empty()) return;
        report << "  stderr was:\n";
        std::vector<std::string> shown;
        for (const std::string& l : errLines) shown.push_back(Visible(l));
        PrintBlock(report, shown, "    | ");
        stderrShown = true;
    };

    if (!run.launchError.empty()) {
        report << "  could not run: " << run.launchError << '\n';
        return false;
    }
    if (run.timedOut) {
        report << "  timed out after " << kTimeout.count() << " s (killed)\n";
        ok = false;
    } else if (run.signal != 0 && !run.capped) {
        report << "  killed by signal " << SignalName(run.signal) << '\n';
        ok = false;
    }
    if (run.capped) {
        report << "  output exceeded " << (kOutputCap >> 20) << " MiB (the rest was dropped)\n";
        ok = false;
    }

    std::vector<std::string> outLines = SplitLines(run.out);
    if (outLines != ex.out) {
        report << "  stdout differs (- expected, + actual):\n";
        PrintBlock(report, DiffLines(ex.out, outLines), "    ");
        ok = false;
    } else if (!run.out.empty() && run.out.back() != '\n') {
        report << "  stdout does not end with a line break\n";
        ok = false;
    }

    bool sanitizer = std::any_of(errLines.begin(), errLines.end(), IsSanitizerReport);
    if (sanitizer) {
        report << "  a sanitizer reported a fault\n";
        showStderr();
        ok = false;
    }
    if (ex.err.empty()) {
        if (!run.err.empty() && !sanitizer) {
            report << "  unexpected output on stderr\n";
            showStderr();
            ok = false;
        }
    } else {
        std::size_t next = 0;
        for (const std::string& line : errLines) {
            if (next < ex.err.size() && line == ex.err[next]) ++next;
        }
        if (next < ex.err.size()) {
            report << "  stderr lacks expected line " << (next + 1) << " of " << ex.err.size() << ":\n"
                   << "    " << Visible(ex.err[next]) << '\n';
            if (errLines.empty()) report << "  stderr was empty\n";
            showStderr();
            ok = false;
        }
    }

    if (!run.timedOut && !run.capped && run.signal == 0) {
        int expected = ex.status.value_or(ex.err.empty() ? 0 : 1);
        if (run.exitStatus != expected) {
            report << "  exit status: expected " << expected << ", got " << run.exitStatus << '\n';
            showStderr();
            ok = false;
        }
    } else {
        showStderr();
    }
    if (!ok) report << "  command (in a temporary folder): " << commandLine << '\n';
    return ok;
}

int Usage() {
    std::cerr << "usage: golden_runner [-v] <rakupo> <scripts-folder> [filter]\n"
                 "  Runs every .rkp script under the folder (or those whose path contains filter)\n"
                 "  and compares its output with the // expect: comments in it.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool verbose = false;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-v" || a == "--verbose") {
            verbose = true;
        } else if (a == "-h" || a == "--help") {
            Usage();
            return 0;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() < 2 || positional.size() > 3) return Usage();

    std::error_code ec;
    const std::string rakupo = fs::absolute(positional[0], ec).string();
    const fs::path root = positional[1];
    const std::string filter = positional.size() == 3 ? positional[2] : std::string();
    if (access(rakupo.c_str(), X_OK) != 0) {
        std::cerr << "golden_runner: " << rakupo << " is not an executable\n";
        return 2;
    }
    if (!fs::is_directory(root, ec)) {
        std::cerr << "golden_runner: no folder " << root.string() << '\n';
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);   // a program that stops reading its input must not end the runner

    std::vector<fs::path> scripts;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        if (!it->is_regular_file(ec) || p.extension() != ".rkp") continue;
        if (p.filename().string().rfind('_', 0) == 0) continue;   // helper file, used through "copy"
        if (!filter.empty() && p.string().find(filter) == std::string::npos &&
            p.lexically_relative(root).string().find(filter) == std::string::npos) {
            continue;
        }
        scripts.push_back(p);
    }
    if (ec) {
        std::cerr << "golden_runner: cannot list " << root.string() << ": " << ec.message() << '\n';
        return 2;
    }
    std::sort(scripts.begin(), scripts.end(),
              [](const fs::path& a, const fs::path& b) { return a.generic_string() < b.generic_string(); });
    if (scripts.empty()) {
        std::cerr << "golden_runner: no scripts" << (filter.empty() ? "" : " match \"" + filter + "\"")
                  << " under " << root.string() << '\n';
        return 1;
    }

    int passed = 0, failed = 0;
    for (const fs::path& script : scripts) {
        std::ostringstream report;
        if (RunScript(rakupo, script, report)) {
            ++passed;
            if (verbose) std::cout << "PASS " << script.generic_string() << '\n';
        } else {
            ++failed;
            std::cout << "FAIL " << script.generic_string() << '\n' << report.str();
        }
        std::cout.flush();
    }
    std::cout << passed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}
