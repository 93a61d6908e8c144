/* What the first touch of a fresh page of memory costs on this machine, which decides how much
 * a small search pays for every page of memory it has not used before:
 *   cc -O2 bench/machine/pagefaults.c -o /tmp/pagefaults && /tmp/pagefaults
 */
#include <stdio.h>
#include <sys/mman.h>
#include <time.h>

static double Microseconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

// Microseconds a page to touch pages of fresh memory mapped with flags, once each.
static double TouchCost(int flags, double *mapCost)
{
    const size_t pages = 2000, pageBytes = 4096;
    const double start = Microseconds();
    char *memory = mmap(NULL, pages * pageBytes, PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
    if (memory == MAP_FAILED)
        return -1;
    const double mapped = Microseconds();
    for (size_t page = 0; page < pages; ++page)
        memory[page * pageBytes] = 1;
    const double touched = Microseconds();
    munmap(memory, pages * pageBytes);
    *mapCost = (mapped - start) / pages;
    return (touched - mapped) / pages;
}

int main(void)
{
    for (int round = 0; round < 3; ++round) {
        double mapCost = 0, populateCost = 0;
        const double fresh = TouchCost(0, &mapCost);
        const double populated = TouchCost(MAP_POPULATE, &populateCost);
        printf("fresh page: %.2f us to touch; populated page: %.2f us to map, %.2f us to touch\n",
            fresh, populateCost, populated);
    }
    return 0;
}
