#pragma once

// Runs a piece of the test in a forked child whose address space is capped at
// what it has at the fork plus a given amount and whose time is capped by an
// alarm (none for 0 seconds), so that a file taking the memory or the time ends the child, not the
// test; it says how high the child's memory rose while it worked. A test using it carries the CTest label memory_cap: the cap
// cannot run under the sanitizers' shadow memory.

#include <QByteArray>
#include <QString>
#include <QThreadPool>

#include <malloc.h>

#include <execinfo.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace belgeon::test {

struct CappedRun {
    bool finished = false;  // the child ended by itself, not by a signal or the cap
    QString end;            // how the child ended when it did not finish ("signal 14", "exit 5")
    QByteArray output;      // what the child's function returned
    // How far the child's resident memory rose above where it stood as its
    // work began, at the highest; -1 when the child did not finish.
    qint64 peakBytes = -1;
};

// A line of /proc/self/status in kB ("VmRSS:"), or -1.
inline qint64 statusKb(const char* field) {
    qint64 kb = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (kb < 0 && std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, length) == 0) kb = std::atoll(line + length);
        std::fclose(f);
    }
    return kb;
}

// A child out of time writes where it stood to the test's error output.
inline void childOutOfTime(int) {
    static const char says[] = "capped child: out of time, at:\n";
    if (write(STDERR_FILENO, says, sizeof says - 1) < 0) _exit(6);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    _exit(6);
}

inline CappedRun runCapped(qint64 extraBytes, unsigned seconds, const std::function<QByteArray()>& work) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        // Painting splits its work over the pool's threads, each with a stack
        // and a malloc arena of its own; a thread the cap refuses leaves its
        // part undone and the painter waiting for good. One pool thread on the
        // one arena stays within the cap.
        mallopt(M_ARENA_MAX, 1);
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(extraBytes);
        const rlimit limit{cap, cap};
        if (pages <= 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        void* warm[1];
        backtrace(warm, 1);  // loads what backtrace needs before the handler may run
        std::signal(SIGALRM, childOutOfTime);
        alarm(seconds);
        // The peak of the resident memory starts again from here.
        if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        const qint64 startKb = statusKb("VmRSS:");
        QByteArray bytes;
        try {
            bytes = work();
        } catch (...) {
            _exit(5);  // an allocation refused by the cap: the child's own end, never the test's
        }
        const qint64 peakKb = statusKb("VmHWM:");
        const qint64 peak = startKb < 0 || peakKb < 0 ? -1 : (peakKb - startKb) * 1024;
        bytes.prepend(reinterpret_cast<const char*>(&peak), sizeof peak);
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t n = write(ends[1], bytes.constData() + at, size_t(bytes.size() - at));
            if (n <= 0) _exit(4);
            at += n;
        }
        _exit(0);
    }
    close(ends[1]);
    CappedRun result;
    char buffer[4096];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, n);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!result.finished || result.output.size() < qsizetype(sizeof result.peakBytes)) {
        result.end = WIFSIGNALED(status) ? QStringLiteral("signal %1").arg(WTERMSIG(status))
                                         : QStringLiteral("exit %1, %2 bytes")
                                               .arg(WEXITSTATUS(status))
                                               .arg(result.output.size());
        result.finished = false;
        result.output.clear();
        return result;
    }
    std::memcpy(&result.peakBytes, result.output.constData(), sizeof result.peakBytes);
    result.output.remove(0, sizeof result.peakBytes);
    return result;
}

// Python for the test scripts: big_sheet(path, head, chunk, count, tail) saves a
// one-sheet .xlsx whose sheet part is head + chunk * count + tail, deflated as
// it is written (one block repeated), so that gigabytes of rows take a few
// megabytes and seconds.
inline const char* const kBigSheetPython = R"PY(
import struct, zlib, openpyxl

def big_sheet(path, head, chunk, count, tail):
    wb = openpyxl.Workbook()
    wb.active['A1'] = 0
    wb.save(path)
    import zipfile
    with zipfile.ZipFile(path) as z:
        parts = [(i.filename, z.read(i.filename)) for i in z.infolist()]
    def deflate(pieces):
        c = zlib.compressobj(6, zlib.DEFLATED, -15)
        out, crc, size = [], 0, 0
        for data, times in pieces:
            block = c.compress(data) + c.flush(zlib.Z_FULL_FLUSH)
            out.append(block * times)
            for _ in range(times):
                crc = zlib.crc32(data, crc)
            size += len(data) * times
        out.append(c.flush(zlib.Z_FINISH))
        return b''.join(out), crc, size
    entries, body = [], b''
    for name, data in parts:
        pieces = [(head.encode(), 1), (chunk.encode(), count), (tail.encode(), 1)] \
            if name == 'xl/worksheets/sheet1.xml' else [(data, 1)]
        packed, crc, size = deflate(pieces)
        entries.append((name.encode(), crc, len(packed), size, len(body)))
        body += struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0, crc, len(packed), size,
                            len(name.encode()), 0) + name.encode() + packed
    directory = b''.join(struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 8, 0, 0, crc, packed, size,
                                     len(name), 0, 0, 0, 0, 0, offset) + name
                         for name, crc, packed, size, offset in entries)
    with open(path, 'wb') as f:
        f.write(body + directory + struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, len(entries), len(entries),
                                               len(directory), len(body), 0))
)PY";

}  // namespace belgeon::test
