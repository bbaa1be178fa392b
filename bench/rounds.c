// SPDX-FileCopyrightText: 2026 The tiered developers
// SPDX-License-Identifier: MIT

/* rounds N INPUT PROGRAM...: runs every PROGRAM once a round, N rounds, in
 * a fresh random order each round, each with standard input from the file
 * INPUT and standard output to /dev/null, and prints a line a PROGRAM, in
 * the order given:
 *
 *     median_us  median_kib  ratio_p10  ratio_median  ratio_p90
 *
 * its wall time in microseconds and peak resident memory in KiB, medians
 * over the rounds, and the 10th, 50th and 90th percentile of its time over
 * the first PROGRAM's within the same round.  Fails if a program fails. */

#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now_us(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static int by_value(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

/* The q-th quantile, by the nearest rank, of column i of the table t of
 * rounds rows and n columns, sorted in the scratch space v. */
static double quantile(const double* t, int rounds, int n, int i, double q, double* v)
{
    for (int r = 0; r < rounds; r++)
        v[r] = t[r * n + i];
    qsort(v, rounds, sizeof *v, by_value);
    return v[(int)(q * (rounds - 1) + 0.5)];
}

int main(int argc, char** argv)
{
    if (argc < 4 || atoi(argv[1]) < 1) {
        fprintf(stderr, "usage: rounds N INPUT PROGRAM...\n");
        return 2;
    }
    int rounds = atoi(argv[1]), n = argc - 3;
    const char* input = argv[2];
    char** progs = argv + 3;
    int* order = malloc(n * sizeof *order);
    double* us = malloc((size_t)rounds * n * sizeof *us);
    double* kib = malloc((size_t)rounds * n * sizeof *kib);
    double* ratio = malloc((size_t)rounds * n * sizeof *ratio);
    double* v = malloc(rounds * sizeof *v);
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
            char* args[] = {progs[i], NULL};
            pid_t pid;
            int status;
            struct rusage ru;
            double t0 = now_us();
            if (posix_spawn(&pid, progs[i], &fa, NULL, args, environ) != 0) {
                perror(progs[i]);
                return 1;
            }
            wait4(pid, &status, 0, &ru);
            us[r * n + i] = now_us() - t0;
            kib[r * n + i] = ru.ru_maxrss;
            posix_spawn_file_actions_destroy(&fa);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                fprintf(stderr, "%s failed: status %d\n", progs[i], status);
                return 1;
            }
        }
        for (int i = 0; i < n; i++)
            ratio[r * n + i] = us[r * n + i] / us[r * n];
    }

    for (int i = 0; i < n; i++)
        printf("%.1f %.0f %.3f %.3f %.3f\n", quantile(us, rounds, n, i, 0.5, v),
               quantile(kib, rounds, n, i, 0.5, v), quantile(ratio, rounds, n, i, 0.1, v),
               quantile(ratio, rounds, n, i, 0.5, v), quantile(ratio, rounds, n, i, 0.9, v));
    return 0;
}
