/* rounds N INPUT PROGRAM...: runs every PROGRAM once a round, N rounds, in
 * a fresh random order each round, each with standard input from the file
 * INPUT and standard output to /dev/null.  Prints a line a round: for each
 * PROGRAM in the order given, its wall time in microseconds and its peak
 * resident memory in KiB.  Fails if a program fails. */

#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static double now_us(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: rounds N INPUT PROGRAM...\n");
        return 2;
    }
    int rounds = atoi(argv[1]), n = argc - 3;
    const char *input = argv[2];
    char **progs = argv + 3;
    int *order = malloc(n * sizeof *order);
    double *us = malloc(n * sizeof *us);
    long *kib = malloc(n * sizeof *kib);
    srand((unsigned)time(NULL) ^ (unsigned)getpid());

    for (int r = 0; r < rounds; r++) {
        for (int i = 0; i < n; i++)
            order[i] = i;
        for (int i = n - 1; i > 0; i--) {
            int j = rand() % (i + 1), t = order[i];
            order[i] = order[j];
            order[j] = t;
        }
        for (int k = 0; k < n; k++) {
            int i = order[k];
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_addopen(&fa, 0, input, O_RDONLY, 0);
            posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
            char *args[] = {progs[i], NULL};
            pid_t pid;
            int status;
            struct rusage ru;
            double t0 = now_us();
            if (posix_spawn(&pid, progs[i], &fa, NULL, args, environ) != 0) {
                perror(progs[i]);
                return 1;
            }
            wait4(pid, &status, 0, &ru);
            us[i] = now_us() - t0;
            kib[i] = ru.ru_maxrss;
            posix_spawn_file_actions_destroy(&fa);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                fprintf(stderr, "%s failed: status %d\n", progs[i], status);
                return 1;
            }
        }
        for (int i = 0; i < n; i++)
            printf("%.1f %ld%c", us[i], kib[i], i + 1 < n ? ' ' : '\n');
    }
    return 0;
}
