/* The guard's own check: "alone" changes the environment with one thread, "beside"
 * with a second thread waiting. */
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int release[2];

static void* Wait(void* unused) {
    char byte;
    (void)unused;
    return read(release[0], &byte, 1) >= 0 ? NULL : NULL;
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (strcmp(argv[1], "alone") == 0) return setenv("ZELVAN_PROBE", "1", 1) == 0 ? 0 : 3;
    if (pipe(release) != 0) return 3;
    pthread_t thread;
    if (pthread_create(&thread, NULL, Wait, NULL) != 0) return 3;
    const int result = setenv("ZELVAN_PROBE", "1", 1);
    const ssize_t written = write(release[1], "x", 1);
    pthread_join(thread, NULL);
    return result == 0 && written == 1 ? 0 : 3;
}
