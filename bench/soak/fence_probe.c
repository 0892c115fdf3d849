// The fence probe: a library preloaded into the release player (player-soak --fence-probe) that makes
// one race of the software rasterizer loud. Its rasterizer threads ("llvmpipe-N") signal a scene's
// fence as: lock the fence's mutex, raise its count, broadcast its condition, unlock. The drawing
// thread looks at the count without the lock, may drop the fence's last reference and free its block
// before that unlock, and the unlock then writes into freed memory. The span between the broadcast and
// the unlock is a few instructions, so the race shows once in thousands of runs; here each broadcast
// of a rasterizer thread is followed by a sleep (300 us, or KALEVO_FENCE_PROBE_SPAN_US), with the
// condition's address marked meanwhile, and every free() of a block that holds a marked condition is
// counted and said on standard error as it happens ("fence probe: free in the span ...").
// At the end the total goes to standard error ("fence probe: N frees in the span") and, where
// KALEVO_FENCE_PROBE_OUT names a file, is appended there as a line.
//
// No dependencies but the C library: free() is taken over, so nothing here may allocate, and the real
// free and realloc are the C library's own entry points rather than dlsym's (which allocates). A
// sanitizer's allocator takes free() before any preloaded library: the probe says it cannot run there.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

extern void __libc_free(void* block);
extern void* __libc_realloc(void* block, size_t size);

enum { kMarks = 64 };

// The conditions a rasterizer thread is inside the widened span of (0: a free slot).
static _Atomic(uintptr_t) marks[kMarks];
static atomic_int marked;
static atomic_long freesInSpan;
static atomic_long broadcastsWidened;
static long spanMicroseconds = 300;
static int disabled;

typedef int (*BroadcastFunction)(pthread_cond_t*);
static _Atomic(BroadcastFunction) realBroadcast;

// Appends the decimal digits of `value` at `out`; returns the end.
static char* PutNumber(char* out, long value) {
    char digits[24];
    int n = 0;
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) {
        *out++ = digits[--n];
    }
    return out;
}

static char* PutText(char* out, const char* text) {
    const size_t length = strlen(text);
    memcpy(out, text, length);
    return out + length;
}

static void Say(const char* line, size_t length) {
    ssize_t written = write(2, line, length);
    (void)written;
}

static void ThreadName(char name[17]) {
    memset(name, 0, 17);
    if (prctl(PR_GET_NAME, name) != 0) {
        name[0] = '?';
    }
}

// A condition at `at` lies in the block freed at `block`, of `size` usable bytes, while its broadcast's
// span is open: counted and said at once.
static void CheckFreed(void* block, size_t size) {
    if (atomic_load_explicit(&marked, memory_order_acquire) == 0 || !block) {
        return;
    }
    const uintptr_t from = (uintptr_t)block;
    for (int i = 0; i < kMarks; ++i) {
        const uintptr_t at = atomic_load_explicit(&marks[i], memory_order_acquire);
        if (at != 0 && at >= from && at < from + size) {
            const long count = atomic_fetch_add(&freesInSpan, 1) + 1;
            char name[17];
            ThreadName(name);
            char line[160];
            char* end = PutText(line, "fence probe: free in the span (thread ");
            end = PutText(end, name);
            end = PutText(end, ", block of ");
            end = PutNumber(end, (long)size);
            end = PutText(end, " bytes, condition at +");
            end = PutNumber(end, (long)(at - from));
            end = PutText(end, "), ");
            end = PutNumber(end, count);
            end = PutText(end, " so far\n");
            Say(line, (size_t)(end - line));
            return;
        }
    }
}

void free(void* block) {
    if (block) {
        CheckFreed(block, malloc_usable_size(block));
    }
    __libc_free(block);
}

// A realloc that moves a block frees the old one (as one to size 0 does).
void* realloc(void* block, size_t size) {
    const size_t before = block ? malloc_usable_size(block) : 0;
    void* moved = __libc_realloc(block, size);
    if (block && moved != block && (moved || size == 0)) {
        CheckFreed(block, before);
    }
    return moved;
}

static BroadcastFunction RealBroadcast(void) {
    BroadcastFunction real = atomic_load(&realBroadcast);
    if (!real) {
        // The current version: the unversioned lookup finds the old one kept for old programs.
        real = (BroadcastFunction)dlvsym(RTLD_NEXT, "pthread_cond_broadcast", "GLIBC_2.3.2");
        if (!real) {
            real = (BroadcastFunction)dlsym(RTLD_NEXT, "pthread_cond_broadcast");
        }
        atomic_store(&realBroadcast, real);
    }
    return real;
}

int pthread_cond_broadcast(pthread_cond_t* condition) {
    const BroadcastFunction real = RealBroadcast();
    char name[17];
    ThreadName(name);
    if (disabled || strncmp(name, "llvmpipe", 8) != 0) {
        return real(condition);
    }
    int slot = -1;
    for (int i = 0; i < kMarks && slot < 0; ++i) {
        uintptr_t none = 0;
        if (atomic_compare_exchange_strong(&marks[i], &none, (uintptr_t)condition)) {
            slot = i;
        }
    }
    if (slot >= 0) {
        atomic_fetch_add(&marked, 1);
    }
    // The caller still holds the fence's mutex and unlocks it when this returns: the sleep widens
    // exactly the span between the broadcast and the unlock.
    const int result = real(condition);
    atomic_fetch_add(&broadcastsWidened, 1);
    const struct timespec span = {spanMicroseconds / 1000000, (spanMicroseconds % 1000000) * 1000};
    nanosleep(&span, NULL);
    if (slot >= 0) {
        atomic_store(&marks[slot], 0);
        atomic_fetch_sub(&marked, 1);
    }
    return result;
}

__attribute__((constructor)) static void Start(void) {
    if (dlsym(RTLD_DEFAULT, "__asan_init") || dlsym(RTLD_DEFAULT, "__tsan_init") ||
        dlsym(RTLD_DEFAULT, "__msan_init")) {
        disabled = 1;
        static const char why[] = "fence probe: cannot run in a sanitized program (its allocator takes "
                                  "free() before the probe): nothing is counted\n";
        Say(why, sizeof why - 1);
        return;
    }
    const char* span = getenv("KALEVO_FENCE_PROBE_SPAN_US");
    if (span && *span) {
        const long value = strtol(span, NULL, 10);
        spanMicroseconds = value < 0 ? 0 : value;
    }
    RealBroadcast();
}

__attribute__((destructor)) static void Finish(void) {
    if (disabled) {
        return;
    }
    const long count = atomic_load(&freesInSpan);
    char line[160];
    char* end = PutText(line, "fence probe: ");
    end = PutNumber(end, count);
    end = PutText(end, " frees in the span (");
    end = PutNumber(end, atomic_load(&broadcastsWidened));
    end = PutText(end, " rasterizer broadcasts widened by ");
    end = PutNumber(end, spanMicroseconds);
    end = PutText(end, " us)\n");
    Say(line, (size_t)(end - line));
    const char* out = getenv("KALEVO_FENCE_PROBE_OUT");
    if (out && *out) {
        const int fd = open(out, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char number[32];
            char* numberEnd = PutNumber(number, count);
            *numberEnd++ = '\n';
            ssize_t written = write(fd, number, (size_t)(numberEnd - number));
            (void)written;
            close(fd);
        }
    }
}
