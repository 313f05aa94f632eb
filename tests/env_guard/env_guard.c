/* Preloaded into the game and the test programs (LD_PRELOAD): a change of the
 * environment while another thread runs may move `environ` under a reader on that
 * thread (getenv inside tzset, localtime, setlocale...), which crashes at random. Every
 * setenv, unsetenv, putenv and clearenv made while the process has more than one
 * thread is reported on standard error and ends the process with abort(), so the test
 * that got there fails. ZELVAN_ENV_GUARD=report only reports. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int ThreadCount(void) {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return 1;
    int count = 0;
    struct dirent* entry;
    while ((entry = readdir(tasks)) != NULL)
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
}

static void Check(const char* call, const char* name) {
    const int threads = ThreadCount();
    if (threads <= 1) return;
    char line[512];
    const int length =
        snprintf(line, sizeof line, "zelvan-env-guard: %s(%.*s) while %d threads run\n", call,
                 (int)strcspn(name ? name : "", "="), name ? name : "", threads);
    if (length > 0) {
        const ssize_t written =
            write(2, line, (size_t)length < sizeof line ? (size_t)length : sizeof line - 1);
        (void)written;
    }
    const char* mode = getenv("ZELVAN_ENV_GUARD");
    if (!mode || strcmp(mode, "report") != 0) abort();
}

#define REAL(type, name, args) ((type(*) args)dlsym(RTLD_NEXT, name))

int setenv(const char* name, const char* value, int overwrite) {
    Check("setenv", name);
    return REAL(int, "setenv", (const char*, const char*, int))(name, value, overwrite);
}

int unsetenv(const char* name) {
    Check("unsetenv", name);
    return REAL(int, "unsetenv", (const char*))(name);
}

int putenv(char* assignment) {
    Check("putenv", assignment);
    return REAL(int, "putenv", (char*))(assignment);
}

int clearenv(void) {
    Check("clearenv", "");
    return REAL(int, "clearenv", (void))();
}
