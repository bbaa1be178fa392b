// SPDX-FileCopyrightText: 2026 The tiered developers
// SPDX-License-Identifier: MIT

/* rounds N INPUT PROGRAM...: runs every PROGRAM once a round, N rounds, in
 * a fresh random order each round, each with standard input from the file
 * INPUT and standard output to /dev/null, and prints a line a PROGRAM, in
 * the order given:
 *
 *     median_us  peak_kib  ratio_p10  ratio_median  ratio_p90
 *
 * its wall time in microseconds, the median over the rounds; its own peak
 * resident memory in KiB; and the 10th, 50th and 90th percentile of its
 * time over the first PROGRAM's within the same round.  Fails if a
 * program fails.
 *
 * The peak is read in a run of its own before the rounds, at the
 * program's exit, stopped there under ptrace: its VmHWM, the high-water
 * mark of its own memory.  The maxrss that wait4 gives keeps the mark of
 * the memory that the process had before exec, this harness's, whether
 * it was forked or spawned. */

#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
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

static int with_input(const char* input)
{
    int in = open(input, O_RDONLY), out = open("/dev/null", O_WRONLY);
    return in >= 0 && out >= 0 && dup2(in, 0) == 0 && dup2(out, 1) == 1 ? 0 : -1;
}

/* The VmHWM of PROGRAM, in KiB, read at its exit; -1 if it fails. */
static long peak_kib(const char* prog, const char* input)
{
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        char* args[] = {(char*)prog, NULL};
        if (with_input(input) == 0 && ptrace(PTRACE_TRACEME, 0, NULL, NULL) == 0)
            execve(prog, args, environ);
        _exit(127);
    }
    long kib = -1;
    int status;
    /* Stopped at its exec, then at its exit, where its memory is whole. */
    if (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status) &&
        ptrace(PTRACE_SETOPTIONS, pid, NULL, (void*)PTRACE_O_TRACEEXIT) == 0 &&
        ptrace(PTRACE_CONT, pid, NULL, NULL) == 0 && waitpid(pid, &status, 0) == pid &&
        status >> 8 == (SIGTRAP | PTRACE_EVENT_EXIT << 8)) {
        char path[64], line[256];
        snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
        FILE* f = fopen(path, "r");
        while (f && fgets(line, sizeof line, f))
            if (strncmp(line, "VmHWM:", 6) == 0)
                kib = atol(line + 6);
        if (f)
            fclose(f);
        ptrace(PTRACE_CONT, pid, NULL, NULL);
    } else {
        kill(pid, SIGKILL);
    }
    while (waitpid(pid, &status, 0) == pid && !WIFEXITED(status) && !WIFSIGNALED(status))
        ptrace(PTRACE_CONT, pid, NULL, NULL);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kib : -1;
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
    long* kib = malloc(n * sizeof *kib);
    double* ratio = malloc((size_t)rounds * n * sizeof *ratio);
    double* v = malloc(rounds * sizeof *v);
    srand((unsigned)time(NULL) ^ (unsigned)getpid());
    for (int i = 0; i < n; i++)
        if ((kib[i] = peak_kib(progs[i], input)) < 0) {
            fprintf(stderr, "%s failed, or its peak memory could not be read\n", progs[i]);
            return 1;
        }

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
            double t0 = now_us();
            if (posix_spawn(&pid, progs[i], &fa, NULL, args, environ) != 0) {
                perror(progs[i]);
                return 1;
            }
            waitpid(pid, &status, 0);
            us[r * n + i] = now_us() - t0;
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
        printf("%.1f %ld %.3f %.3f %.3f\n", quantile(us, rounds, n, i, 0.5, v), kib[i],
               quantile(ratio, rounds, n, i, 0.1, v), quantile(ratio, rounds, n, i, 0.5, v),
               quantile(ratio, rounds, n, i, 0.9, v));
    return 0;
}
